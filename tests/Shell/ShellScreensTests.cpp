/*
 * Drives the signed-in shell with taps, keys and a stepped clock, then reads the tab bar, settings
 * sheet, alerts, popovers and shared models to see what came of it. The fixture launches the
 * application, and its helpers sign in, open a screen or answer an alert. A typical test calls
 * showShell, acts through m_driver, advances the clock far enough for the animation or delayed
 * call, and checks. LoginMode, SyncModel, the stores and the user defaults are shared beyond one
 * shell, so tests set what they depend on before they sign in. Several tests sign in more than
 * once to compare configurations.
 */
#include "tests/Shell/ShellTestSupport.h"

#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Catalogue/CatalogViewDelegate.h"
#include "Classes/Catalogue/DetailCell.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/LinkLabel.h"
#include "Classes/Common/MessageBox.h"
#include "Config/ConfigManager.h"
#include "Classes/Library/LibraryDocumentOpener.h"
#include "Classes/Library/LibraryViewDelegate.h"
#include "Classes/Library/PagedPDFToolbar.h"
#include "Classes/Library/PagedPDFViewController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Classes/QuoteOrders/QuoteOrderViewController.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Classes/Shell/AboutViewController.h"
#include "Classes/Shell/HomeViewController.h"
#include "Classes/Shell/SettingsViewController.h"
#include "Classes/Shell/SwitchTableViewCell.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tests/Database/StoreTestSupport.h"
#include "tools/sample-catalogue/SampleCatalogue.h"

#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/PdfContext.h"
#include "Platform/Services/PrintInteractionController.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/DesktopServices.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

using testing::ElementsAre;

namespace {

// Counts the engine's requests to start, in place of the Sync screen that would run them.
struct SyncStarts : SyncModelDelegate {
    void startSyncData() override { ++count; }
    int count = 0;
};

// Replaces the delegate that the engine has at this moment. The tests therefore call it after the
// tap that selects the Sync tab and before the delayed start is due, and read the count through
// the returned pointer.
std::shared_ptr<SyncStarts> countSyncStarts()
{
    auto starts = std::make_shared<SyncStarts>();
    SyncModel::sharedInstance()->setDelegate(starts);
    return starts;
}

// One object plays both delegate roles, so catalogue and library calls land in a single list and
// their order relative to each other can be checked.
struct PanelLog : CatalogViewDelegate, LibraryViewDelegate {
    void addCatologView() override { calls.push_back("addCatologView"); }
    void removeCalogView() override { calls.push_back("removeCalogView"); }
    void addLibraryView() override { calls.push_back("addLibraryView"); }
    void removeLibraryView() override { calls.push_back("removeLibraryView"); }
    std::vector<std::string> calls;
};

// The driver works on the window that launch creates, so it is made after launch and released
// before the base class tears the application down.
class ShellScreens : public shell_testing::ShellFixture {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs. These tests need alerts as real views on the screen,
        // because they find them among the visible ones and tap their buttons.
        m_captureAlerts = false;
        ShellFixture::SetUp();
        launch();
        m_driver = std::make_unique<ui::TestDriver>(m_delegate->window());
        m_driver->settle();
    }
    void TearDown() override
    {
        // An alert that a test left open would still be visible to the next one and make onlyAlert
        // return null there. They are dismissed with button 0 and without animation.
        for (auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        m_driver.reset();
        ShellFixture::TearDown();
    }

    // Signs in (online, files synchronised once unless told otherwise) and shows the shell.
    std::shared_ptr<UITabBarControllerExt> showShell(const std::string& modules = "1,1,1,1,1,1,1", int loginType = 1,
                                                     bool filesSynced = true)
    {
        // Has to be set before signIn, because the home screen decides while it appears whether to
        // offer a synchronisation. The parameter just adds the mark: a caller that passes false
        // has to see to it that none is left from before.
        if (filesSynced)
            core::UserDefaults::standard().set("Acme-FileSynced", true);
        // The modules string holds seven flags, one for each of the first seven buttons in order.
        // The eighth button opens the settings and has no flag.
        signIn("Acme", "rep", modules, loginType);
        m_driver->settle();
        return m_delegate->tabBarController();
    }

    // Hidden buttons are left out, so the length of the result also tells how many buttons show.
    static std::vector<double> visibleButtonXs(const UITabBarControllerExt& shell)
    {
        std::vector<double> xs;
        for (const auto& button : shell.itmeButtonArray()) {
            if (!button->isHidden())
                xs.push_back(button->frame().origin.x);
        }
        return xs;
    }

    // Returns null for no alert and for several alike. A test that expects null from it therefore
    // shows just that there is not exactly one.
    std::shared_ptr<ui::AlertView> onlyAlert()
    {
        auto alerts = ui::AlertView::visibleAlerts();
        return alerts.size() == 1 ? alerts.front() : nullptr;
    }

    // A null alert is recorded as a failure, but ASSERT leaves this helper alone and the calling
    // test runs on. The second that passes lets the alert go and its delegate act.
    void answer(const std::shared_ptr<ui::AlertView>& alert, int index)
    {
        ASSERT_TRUE(alert);
        m_driver->tap(alert->buttonAtIndex(index));
        m_driver->advance(1);
    }

    // The screen pushed onto the Quote orders tab, as the order list pushes it.
    void pushOrderScreen(UITabBarControllerExt& shell, const std::shared_ptr<QuoteOrderViewController>& screen)
    {
        // The tab is selected first so that its navigation controller is on screen when the push
        // happens. The push is not animated, so settling is enough.
        shell.selectTab(UITabBarControllerExt::kTabQuoteOrder);
        m_driver->settle();
        auto orders = std::dynamic_pointer_cast<ui::NavigationController>(shell.viewControllers()[UITabBarControllerExt::kTabQuoteOrder]);
        ASSERT_TRUE(orders);
        orders->pushViewController(screen, false);
        m_driver->settle();
    }

    // The catalogue tab over the sample catalogue, filled into the store on first use.
    std::shared_ptr<CatalogViewController> showCatalogue(UITabBarControllerExt& shell)
    {
        auto data = DataAccessManager::sharedDataModel();
        // The check for an empty store lets a test call this twice, as the one with a stored order
        // does, without doubling the products.
        if (data->getAllProducts().empty())
            EXPECT_TRUE(sample_catalogue::fill(*data));
        shell.selectTab(UITabBarControllerExt::kTabCatalog);
        m_driver->advance(1);
        // Null when the tab's root is of another type, so callers check the result before they use
        // the grid.
        return std::dynamic_pointer_cast<CatalogViewController>(shell.rootOfTab(UITabBarControllerExt::kTabCatalog));
    }

    // Taps the add-to-order button of the catalogue's first tile and lets its toast go.
    void addFirstTile(CatalogViewController& catalog)
    {
        auto tile = catalog.grid()->tileAt(0);
        ASSERT_TRUE(tile);
        m_driver->tap(tile->addOrderBtn());
        m_driver->advance(3);
    }

    // Returns the top page of the sheet, or null when no sheet came up or its top page is of
    // another type. The sheet stays open for the caller to work on.
    std::shared_ptr<SettingsViewController> openSettings(UITabBarControllerExt& shell)
    {
        m_driver->tap(shell.itmeButtonArray()[7]->button());
        m_driver->advance(1);
        auto sheet = std::dynamic_pointer_cast<ui::NavigationController>(shell.presentedViewController());
        if (!sheet)
            return nullptr;
        return std::dynamic_pointer_cast<SettingsViewController>(sheet->topViewController());
    }

    std::unique_ptr<ui::TestDriver> m_driver;
};

}

TEST_F(ShellScreens, BottomBarTitlesAreReadableAndTheSelectedOneStandsOut)
{
    auto shell = showShell();
    // At scale 2 a window point is two pixels wide, so the half-point steps in darkest below read
    // the frame pixel by pixel.
    m_delegate->window()->setScale(2);
    m_driver->render();
    // Relative luminance: the channels are made linear first and then weighted, the weights adding
    // up to 1. White gives 1 and black 0, while a channel of 0.5 becomes about 0.214.
    auto luminance = [](gfx::Color c) {
        auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
    };
    // The darkest pixel of a rect, in window points, read from the rendered frame.
    auto darkest = [&](gfx::Rect r) {
        // Starts from white, so a rect with nothing darker in it gives white and then fails the
        // contrast checks.
        gfx::Color found{1, 1, 1, 1};
        for (double y = r.minY(); y < r.maxY(); y += 0.5)
            for (double x = r.minX(); x < r.maxX(); x += 0.5)
                if (gfx::Color c = m_driver->pixel({x, y}); luminance(c) < luminance(found))
                    found = c;
        return found;
    };
    int checked = 0;
    for (const auto& button : shell->itmeButtonArray()) {
        if (button->isHidden())
            continue;
        SCOPED_TRACE(button->title());
        auto label = button->titleLabel();
        gfx::Rect title = label->convertRectTo(label->bounds(), nullptr);
        // Samples the bar just inside the title's upper left corner, where no letter is expected
        // to reach.
        double bar = luminance(m_driver->pixel({title.minX() + 0.5, title.minY() + 0.5}));
        gfx::Color ink = darkest(title);
        // The formula puts the bar on top and so takes it to be lighter than the text. Black on
        // white would give 1.05 / 0.05 = 21.
        double contrast = (bar + 0.05) / (luminance(ink) + 0.05);
        if (button->isSelected()) {
            // The selected title may have less contrast than the 4.5 asked of the others, since
            // its colour sets it apart as well.
            EXPECT_GE(contrast, 3.0);
            EXPECT_GT(ink.blue - ink.red, 0.3) << "the selected title is blue";
            auto icon = button->button();
            gfx::Color mark = darkest(icon->convertRectTo(icon->bounds(), nullptr));
            gfx::Color selected = TabBarItemButton::kSelectedColor;
            // The darkest icon pixel stands for the icon's colour. The margin of 0.08 per channel
            // leaves room for softened edges.
            EXPECT_NEAR(mark.red, selected.red, 0.08) << "the selected icon is in the selected colour";
            EXPECT_NEAR(mark.green, selected.green, 0.08);
            EXPECT_NEAR(mark.blue, selected.blue, 0.08);
        } else {
            EXPECT_GE(contrast, 4.5);
        }
        ++checked;
    }
    // Seven flags plus the settings button make eight. Without this count the test would pass if
    // the loop skipped the buttons as hidden.
    EXPECT_EQ(checked, 8);
}

TEST_F(ShellScreens, BarPacksTheConfiguredButtonsFromTheLeft)
{
    struct Case { std::string modules; std::vector<double> xs; };
    // Visible buttons start at 320 and follow 90 apart, and a hidden one leaves no gap: the eighth
    // stands at 320 + 7 * 90 = 950. With the flags all off, the settings button moves to 320.
    for (const auto& [modules, xs] : std::vector<Case>{
             {"1,1,0,1,1,1,1", {320, 410, 500, 590, 680, 770, 860}},
             {"1,1,1,1,1,1,1", {320, 410, 500, 590, 680, 770, 860, 950}},
             {"0,0,0,0,0,0,0", {320}},
             {"0,1,0,0,1,0,0", {320, 410, 500}}}) {
        auto shell = showShell(modules);
        EXPECT_EQ(visibleButtonXs(*shell), xs) << modules;
        // Flags stand at the even places of the text, between commas, so button 2 has its flag at
        // index 4.
        EXPECT_EQ(shell->itmeButtonArray()[2]->isHidden(), modules[4] == '0') << modules;
        EXPECT_FALSE(shell->itmeButtonArray()[7]->isHidden());
        // The bar keeps its place whatever is switched off: 702 + 66 = 768, the lower edge of the
        // window.
        EXPECT_EQ(shell->backgroundImage()->frame(), (gfx::Rect{0, 702, 1024, 66}));
        EXPECT_TRUE(shell->tabBar()->isHidden());
        EXPECT_EQ(shell->selectedIndex(), 0) << "home is selected first even when switched off";
    }
}

TEST_F(ShellScreens, TheShellSpansTheWindowWhileEachTabBeginsBelowTheStatusBar)
{
    auto shell = showShell();
    auto window = m_delegate->window();
    // Passing nullptr converts to window coordinates, which makes frames from different depths of
    // the view tree comparable.
    auto inWindow = [&](const ui::View& view) { return view.convertRectTo(view.bounds(), nullptr); };
    EXPECT_EQ(inWindow(*shell->view()), (gfx::Rect{0, 0, 1024, 768}));
    EXPECT_EQ(inWindow(*shell->backgroundImage()), (gfx::Rect{0, 702, 1024, 66}));
    for (int tab = UITabBarControllerExt::kTabHome; tab <= UITabBarControllerExt::kTabSync; ++tab) {
        SCOPED_TRACE(tab);
        shell->selectTab(tab);
        m_driver->settle();
        auto selected = shell->selectedViewController();
        ASSERT_TRUE(selected);
        // The status bar takes the top 20 points, and 20 + 748 = 768 reaches the lower edge,
        // behind the shell's bar.
        EXPECT_EQ(inWindow(*selected->view()), (gfx::Rect{0, 20, 1024, 748}));
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(selected);
            navigation && !navigation->isNavigationBarHidden()) {
            EXPECT_EQ(inWindow(*navigation->navigationBar()).origin.y, 20) << "the tab's own bar under the status bar";
        }
        // A root view that kept its full height below a navigation bar would end lower than 768,
        // so the lower edge is checked and not the height.
        EXPECT_EQ(inWindow(*shell->rootOfTab(tab)->view()).maxY(), 768);
    }
    shell->selectTab(UITabBarControllerExt::kTabHome);
    auto home = std::dynamic_pointer_cast<HomeViewController>(shell->rootOfTab(UITabBarControllerExt::kTabHome));
    ASSERT_TRUE(home);
    // The height follows from the two bars: 702 - 20 = 682.
    EXPECT_EQ(inWindow(*home->homeBg()), (gfx::Rect{0, 20, 1024, 682})) << "the picture meets the bar";

    // A full-screen screen pushed above the shell begins below the status bar too.
    auto root = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    ASSERT_TRUE(root);
    auto pushed = std::make_shared<ui::ViewController>();
    // Goes onto the window's root navigation controller, not onto a tab's, and so covers the shell
    // with its bottom bar.
    root->pushViewController(pushed, true);
    m_driver->advance(1);
    EXPECT_EQ(inWindow(*pushed->view()), (gfx::Rect{0, 20, 1024, 748}));
    root->popViewController(false);
    m_driver->settle();
    // After the pop the shell must have the full 768 points back and not keep the 748 of the
    // screen that covered it.
    EXPECT_EQ(inWindow(*shell->view()), (gfx::Rect{0, 0, 1024, 768}));
}

// The side panel's spacing where it fits; where it would push the last tabs past the window's
// edge, the row begins after the logo and shares the rest, every button inside the window.
TEST_F(ShellScreens, AnOpenSidePanelMovesTheButtonsAndTheLogo)
{
    struct Case { std::string modules; std::vector<double> xs; double width; };
    // Three buttons fit at 540 with steps of 80. Seven would end at 540 + 480 + 68 = 1088, past
    // 1024, so they start at 495, five points after the logo's end at 490. The remaining 529
    // points give steps of 75 for seven buttons and 66 for eight, where the width has to shrink to
    // 66 too.
    for (const auto& [modules, xs, width] : std::vector<Case>{
             {"0,1,0,0,1,0,0", {540, 620, 700}, 68},
             {"1,1,0,1,1,1,1", {495, 570, 645, 720, 795, 870, 945}, 68},
             {"1,1,1,1,1,1,1", {495, 561, 627, 693, 759, 825, 891, 957}, 66}}) {
        auto shell = showShell(modules);
        shell->itemsMove(false);
        EXPECT_EQ(visibleButtonXs(*shell), xs) << modules;
        for (const auto& button : shell->itmeButtonArray()) {
            if (button->isHidden())
                continue;
            EXPECT_EQ(button->frame().width(), width) << modules;
            EXPECT_LE(button->frame().maxX(), 1024) << modules;
        }
    }
    auto shell = showShell("1,1,0,1,1,1,1");
    // The argument false stands for an open side panel: the logo moves right to 265 and the
    // buttons close up.
    shell->itemsMove(false);
    EXPECT_EQ(shell->btnLogo()->frame(), (gfx::Rect{265, 705, 225, 51}));
    // Home is already the selected tab here, yet selecting it again still puts the buttons and the
    // logo back to their places without a panel.
    shell->selectTab(UITabBarControllerExt::kTabHome);
    EXPECT_EQ(visibleButtonXs(*shell), (std::vector<double>{320, 410, 500, 590, 680, 770, 860}));
    EXPECT_EQ(shell->itmeButtonArray()[0]->frame(), (gfx::Rect{320, 8, 64, 50}));
    EXPECT_EQ(shell->btnLogo()->frame(), (gfx::Rect{15, 705, 225, 51}));
}

TEST_F(ShellScreens, SelectingATabMovesThePanelsAndTheSelection)
{
    auto shell = showShell();
    auto panels = std::make_shared<PanelLog>();
    // The log is both kinds of delegate, and the cast picks the one that is meant here.
    shell->setCatalogDelegate(std::static_pointer_cast<CatalogViewDelegate>(panels));
    shell->setLibraryDelegate(std::static_pointer_cast<LibraryViewDelegate>(panels));

    shell->selectTab(UITabBarControllerExt::kTabSalesLibrary);
    // The other tab's panel goes before the new one comes, so the two are not asked to be open
    // together.
    EXPECT_THAT(panels->calls, ElementsAre("removeCalogView", "addLibraryView"));
    panels->calls.clear();
    // Puts the bar into its open-panel layout by hand, since the log delegate shows no real panel
    // that would do it.
    shell->itemsMove(false);
    m_driver->tap(shell->itmeButtonArray()[1]->button());
    EXPECT_THAT(panels->calls, ElementsAre("removeLibraryView", "addCatologView"));
    EXPECT_EQ(shell->selectedIndex(), 1);
    EXPECT_EQ(shell->iCurSelectTab(), 1);
    // Going to the catalogue leaves the layout as it was, at 265. The inventory tab below has no
    // panel and sends the logo back to 15.
    EXPECT_EQ(shell->btnLogo()->frame().origin.x, 265) << "the catalogue's panel decides";
    panels->calls.clear();
    shell->selectTab(UITabBarControllerExt::kTabInventory);
    // A tab without a panel of its own has both removed, whichever was open.
    EXPECT_THAT(panels->calls, ElementsAre("removeCalogView", "removeLibraryView"));
    EXPECT_EQ(shell->btnLogo()->frame().origin.x, 15);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(shell->itmeButtonArray()[i]->isSelected(), i == 3) << i;
        EXPECT_EQ(shell->itmeButtonArray()[i]->titleLabel()->textColor(),
                  i == 3 ? TabBarItemButton::kSelectedColor : TabBarItemButton::kNormalColor);
    }

    // A delegate that is gone is skipped.
    panels.reset();
    // The reset above drops the test's last strong pointer, so the log dies. The shell must hold
    // its delegates weakly and test them before the call for this selection to get through.
    shell->selectTab(UITabBarControllerExt::kTabCatalog);
    EXPECT_EQ(shell->selectedIndex(), 1);
}

TEST_F(ShellScreens, ATabChangeClosesThePopoversOfTheScreenItLeaves)
{
    auto shell = showShell();
    shell->selectTab(UITabBarControllerExt::kTabSalesLibrary);
    m_driver->settle();
    auto library = std::dynamic_pointer_cast<SaleslibraryController>(shell->rootOfTab(UITabBarControllerExt::kTabSalesLibrary));
    ASSERT_TRUE(library);
    ASSERT_TRUE(m_driver->tap(library->searchBar()));
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("s"));
    // The search runs on the shared work queue. Draining waits for it, and settling afterwards
    // lets the main loop show the results. The other order could look for the popover too early.
    core::WorkQueue::shared()->drain();
    m_driver->settle();
    auto results = library->popresult();
    // Establishes that the popover is really up. Without it the check after the tab change would
    // pass for a search that found nothing.
    ASSERT_TRUE(results && results->isPopoverVisible());

    // The home's Sync Now changes tabs by code, with nothing in the way.
    shell->selectTab(UITabBarControllerExt::kTabQuoteOrder);
    m_driver->settle();
    EXPECT_FALSE(results->isPopoverVisible()) << "the library's results do not stay over the order list";
    // The list of visible popovers is checked too, in case another one than the results was left
    // standing.
    EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());
}

TEST_F(ShellScreens, ConfigurableTabRootsReloadWhenTheShellAppears)
{
    showShell("1,1,0,1,1,1,1");
    EXPECT_FALSE(QuoteOrderStore::sharedQuoteOrderStore()->isCustomerOnShow());
    // The store is shared and lives on past the first shell, so the next sign-in has to load the
    // setting anew rather than keep the false from before.
    m_delegate->showLoginPage();
    showShell("1,1,1,1,1,1,1");
    EXPECT_TRUE(QuoteOrderStore::sharedQuoteOrderStore()->isCustomerOnShow());
}

// The catalogue's searched texts are read while the home screen shows, so that its first
// search finds them; not when the catalogue is hidden.
TEST_F(ShellScreens, TheCataloguesSearchedTextsAreReadWhenTheShellAppears)
{
    // The second flag hides the catalogue. This case comes first, while no earlier shell of the
    // test has read the texts, because a null afterwards would prove nothing.
    showShell("1,0,1,1,1,1,1");
    EXPECT_EQ(DataAccessManager::sharedDataModel()->productSearchTexts(), nullptr);
    m_delegate->showLoginPage();
    showShell("1,1,1,1,1,1,1");
    EXPECT_NE(DataAccessManager::sharedDataModel()->productSearchTexts(), nullptr);
}

TEST_F(ShellScreens, SettingsRowsFollowTheCustomersModule)
{
    for (bool customers : {true, false}) {
        // The two strings differ in the third flag alone, so a difference in the rows comes from
        // the customers module.
        auto shell = showShell(customers ? "1,1,1,1,1,1,1" : "1,1,0,1,1,1,1");
        auto settings = openSettings(*shell);
        ASSERT_TRUE(settings);
        EXPECT_TRUE(shell->itmeButtonArray()[7]->isSelected());
        const auto& groups = settings->groups();
        ASSERT_EQ(groups.size(), 4u);
        std::vector<int> kinds;
        for (const auto& row : groups.at(1))
            kinds.push_back(row->cellType);
        // Without customers the row of type 1 disappears and the one of type 2 remains. The group
        // itself stays, which keeps the group count at 4 and the later groups at their indices.
        EXPECT_EQ(kinds, customers ? (std::vector<int>{1, 2}) : (std::vector<int>{2}));
        EXPECT_EQ(groups.at(2).size(), 3u);
        EXPECT_EQ(settings->title(), Language::stringWithName("SETTINGSTITLE"));
        auto version = m_driver->findByText(KalvoriaAppDelegate::runningVersion());
        EXPECT_TRUE(version) << "the version row shows the running version";

        m_driver->tap(m_driver->findByText(Language::stringWithName("DONE")));
        m_driver->advance(1);
        EXPECT_FALSE(shell->presentedViewController());
        // The settings button is lit while the sheet is open, so closing must clear it as well as
        // the sheet.
        EXPECT_FALSE(shell->itmeButtonArray()[7]->isSelected());
        // Back to the login page, so that the next round signs in with the other modules.
        m_delegate->showLoginPage();
    }
}

TEST_F(ShellScreens, LogoutAlertReturnsToTheWelcomeScreen)
{
    auto shell = showShell();
    openSettings(*shell);
    m_driver->tap(m_driver->findByText(Language::stringWithName("LOGOUTSETTINGS")));
    m_driver->advance(1);
    auto alert = onlyAlert();
    ASSERT_TRUE(alert);
    // The alerts of the settings pages are told apart by tag: 1000 for logging out, 1001 for the
    // full synchronisation and 1002 for the administration page.
    EXPECT_EQ(alert->tag(), 1000);
    EXPECT_EQ(alert->message(), Language::stringWithName("SURELOGOUT"));
    // Button 0 cancels. The sheet stays open behind the alert, which is why the logout row can be
    // tapped again right after.
    answer(alert, 0);
    EXPECT_TRUE(m_delegate->isSignedIn());
    m_driver->tap(m_driver->findByText(Language::stringWithName("LOGOUTSETTINGS")));
    m_driver->advance(1);
    answer(onlyAlert(), 1);
    EXPECT_FALSE(m_delegate->isSignedIn());
    EXPECT_TRUE(std::dynamic_pointer_cast<WeclomeViewController>(m_delegate->window()->rootViewController()));
    EXPECT_EQ(m_delegate->tabBarController(), shell) << "the last shell lives until the next login";
}

TEST_F(ShellScreens, FullSyncAlertStartsAFullSynchronisation)
{
    auto shell = showShell();
    openSettings(*shell);
    m_driver->tap(m_driver->findByText(Language::stringWithName("FULLSYNC")));
    m_driver->advance(1);
    auto alert = onlyAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 1001);
    // Cancelling leaves the sheet open and must not mark the next synchronisation as a full one.
    answer(alert, 0);
    EXPECT_TRUE(shell->presentedViewController());
    EXPECT_FALSE(SyncModel::sharedInstance()->isSyncAllData());

    m_driver->tap(m_driver->findByText(Language::stringWithName("FULLSYNC")));
    m_driver->settle();
    // Tapped directly instead of through answer, which advances a whole second. The delayed start
    // would then have happened before the counter below is in place.
    m_driver->tap(onlyAlert()->buttonAtIndex(1));
    auto starts = countSyncStarts();
    EXPECT_EQ(starts->count, 0);
    // A tenth of a second is enough for the delayed start but not for the sheet's closing, which
    // is checked after a further second.
    m_driver->advance(0.1);
    EXPECT_EQ(starts->count, 1);
    EXPECT_TRUE(SyncModel::sharedInstance()->isSyncAllData());
    EXPECT_TRUE(SyncModel::sharedInstance()->needUpdate());
    EXPECT_EQ(shell->selectedIndex(), UITabBarControllerExt::kTabSync);
    EXPECT_FALSE(shell->itmeButtonArray()[7]->isSelected());
    m_driver->advance(1);
    EXPECT_FALSE(shell->presentedViewController());
}

TEST_F(ShellScreens, AdministrationPageNeedsAccessOrAConfirmation)
{
    auto shell = showShell();
    // With access 1 the page asks first, and with 2, set further down, it opens at once.
    LoginMode::sharedInstance()->setUserAccess(1);
    openSettings(*shell);
    m_driver->tap(m_driver->findByText(Language::stringWithName("ACCOUNTMANAGEMENT")));
    m_driver->advance(1);
    EXPECT_TRUE(m_driver->findByText("rep"));
    m_driver->tap(m_driver->findByText(Language::stringWithName("OPENCMS")));
    m_driver->advance(1);
    auto alert = onlyAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 1002);
    EXPECT_EQ(alert->title(), Language::stringWithName("NOCMSACCESS"));
    // Asking must not already open the page: nothing may reach the opener before the confirmation.
    EXPECT_TRUE(m_opener->opened().empty());
    answer(alert, 1);
    ASSERT_EQ(m_opener->opened().size(), 1u);
    EXPECT_EQ(m_opener->opened()[0], SettingsViewController::administrationUrl());
    // The address carries the user, the client and the interface language of the current session,
    // each of which comes from the sign-in.
    EXPECT_THAT(m_opener->opened()[0], testing::HasSubstr(
        "/administrator/index.php?option=com_login&username=rep&client_id=Acme&lang=en-GB"));

    LoginMode::sharedInstance()->setUserAccess(2);
    m_driver->tap(m_driver->findByText(Language::stringWithName("OPENCMS")));
    m_driver->advance(1);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    // The count grows from 1 to 2, which shows that the second tap opened the page although no
    // question came up.
    EXPECT_EQ(m_opener->opened().size(), 2u);
}

TEST_F(ShellScreens, ShowAllCustomersSwitchIsStoredAndAnnounced)
{
    auto shell = showShell();
    openSettings(*shell);
    auto cell = m_driver->find<SwitchTableViewCell>();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->swichShowAll()->isOn());
    int posted = 0;
    // Serves as the identity under which the closure is registered. The number in it is not used.
    auto observer = std::make_shared<int>();
    core::NotificationCenter::defaultCenter().addObserver(observer, SwitchTableViewCell::kChangeNotification,
                                                          [&posted](const core::Notification&) { ++posted; });
    m_driver->tap(cell->swichShowAll());
    EXPECT_FALSE(ConfigManager::sharedInstance()->isShowAllCustomer());
    EXPECT_EQ(posted, 1);
    // The setting is kept per account. Another account ID finds no stored choice and gets the
    // default, true, although the first account has just switched it off.
    LoginMode::sharedInstance()->setAcountID("someone else");
    EXPECT_TRUE(ConfigManager::sharedInstance()->isShowAllCustomer());
}

TEST_F(ShellScreens, ShowAllCustomersSwitchSpeaksTheInterfaceLanguage)
{
    for (auto [language, on, off] : {std::tuple{1, "ON", "OFF"}, std::tuple{2, "开", "关"}}) {
        // Set before the shell and its sheet are built, so the switch is created with the words of
        // this language.
        LanguageManager::sharedInstance()->setCurrentLanguage(language);
        auto shell = showShell();
        openSettings(*shell);
        auto cell = m_driver->find<SwitchTableViewCell>();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->swichShowAll()->onText(), on);
        EXPECT_EQ(cell->swichShowAll()->offText(), off);
    }
    // The language manager is shared by the tests, so the language goes back to 1 for those that
    // follow.
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
}

TEST_F(ShellScreens, LanguagePageSwitchesAndReTitles)
{
    auto shell = showShell();
    auto settings = openSettings(*shell);
    m_driver->tap(m_driver->findByText(Language::stringWithName("SWITCHLANGUAGES")));
    m_driver->advance(1);
    // The languages are listed under their own names, so this row is found whatever the interface
    // language is.
    m_driver->tap(m_driver->findByText("中文"));
    m_driver->advance(1);
    EXPECT_EQ(LanguageManager::sharedInstance()->currentLanguage(), 2);
    auto sheet = std::dynamic_pointer_cast<ui::NavigationController>(shell->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->topViewController()->title(), Language::stringWithName("SWITCHLANGUAGES"));
    // The settings page lies beneath the language page in the same sheet and has to take its new
    // title although it is not showing.
    EXPECT_EQ(settings->title(), Language::stringWithName("SETTINGSTITLE"));
    // Both sides of the title checks above come from the same lookup. The literal text proves that
    // the lookup itself has changed language.
    EXPECT_EQ(Language::stringWithName("SETTINGSTITLE"), "设置");
    // The bar lies behind the sheet and is retitled at once, without waiting for the sheet to
    // close.
    EXPECT_EQ(shell->itmeButtonArray()[0]->title(), Language::stringWithName("HOME"));
    auto language = std::dynamic_pointer_cast<SettingsViewController>(sheet->topViewController());
    ASSERT_TRUE(language);
    // Row 0 is English and row 1 Chinese. The checkmark has to move, not just appear, so both rows
    // are checked.
    auto chinese = language->tableView()->cellForRowAtIndexPath({0, 1});
    auto english = language->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(chinese && english);
    EXPECT_EQ(chinese->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(english->accessoryType(), ui::TableViewCellAccessoryType::None);
    // Checks the way back and also leaves the shared language manager at 1 for the next test.
    m_driver->tap(m_driver->findByText("English"));
    m_driver->advance(1);
    EXPECT_EQ(LanguageManager::sharedInstance()->currentLanguage(), 1);
}

TEST_F(ShellScreens, AboutPageIsCentredInTheFormSheet)
{
    auto shell = showShell();
    openSettings(*shell);
    m_driver->tap(m_driver->findByText(Language::stringWithName("ABOUT")));
    m_driver->advance(1);
    auto sheet = std::dynamic_pointer_cast<ui::NavigationController>(shell->presentedViewController());
    ASSERT_TRUE(sheet);
    auto about = std::dynamic_pointer_cast<AboutViewController>(sheet->topViewController());
    ASSERT_TRUE(about);
    // The frames follow from centring in 540 points: the icon at (540 - 72) / 2 = 234, the name at
    // (540 - 200) / 2 = 170. Caption and version are centred as a pair: (540 - 60 - 40) / 2 = 220,
    // with the version right after it at 280.
    EXPECT_EQ(about->viewWidth(), 540);
    EXPECT_EQ(about->iconView()->frame(), (gfx::Rect{234, 90, 72, 72}));
    EXPECT_EQ(about->nameLabel()->frame(), (gfx::Rect{170, 230, 200, 30}));
    EXPECT_EQ(about->versionCaption()->frame(), (gfx::Rect{220, 260, 60, 30}));
    EXPECT_EQ(about->versionLabel()->frame(), (gfx::Rect{280, 260, 40, 30}));
    EXPECT_EQ(about->companyLabel()->frame(), (gfx::Rect{130, 430, 280, 30}));
    EXPECT_EQ(about->rightsLabel()->frame(), (gfx::Rect{130, 460, 280, 30}));
    EXPECT_EQ(about->nameLabel()->text(), "Kalvoria");
    EXPECT_EQ(about->versionLabel()->text(), KalvoriaAppDelegate::runningVersion());
    EXPECT_EQ(about->companyLabel()->text(), Language::stringWithName("COMPANYNAMEINFO"));
    EXPECT_TRUE(about->iconView()->image());
    // Done is tapped on a page below the first one and must close the whole sheet, not go back to
    // the settings list.
    m_driver->tap(m_driver->findByText(Language::stringWithName("DONE")));
    m_driver->advance(1);
    EXPECT_FALSE(shell->presentedViewController());
    EXPECT_FALSE(shell->itmeButtonArray()[7]->isSelected());
}

namespace {

// The library's part in the paged PDF viewer: its back pops the root navigation controller.
struct ViewerCloser : PagedPDFViewControllerDelegate {
    void dismissPagedPDFViewController(PagedPDFViewController&) override
    {
        if (auto navigation = LibraryDocumentOpener::rootNavigation())
            (void)navigation->popViewController(true);
    }
};

}

// The print options of a viewer, put away, then the viewer left by its back button: every tab of
// the bottom bar still answers a tap with its own screen.
TEST_F(ShellScreens, EveryTabAnswersAfterAViewersPrintOptions)
{
    // Takes the place of real printing before the viewer opens. The backend is a static setting,
    // so it is put back to null at the end.
    services::PrintInteractionController::setBackend(std::make_shared<testing_support::RecordingPrintBackend>());
    auto shell = showShell();
    testing_support::TempFolder folder;
    // The viewer needs a real file, so the test makes a PDF of one empty page, 612 by 792 points.
    gfx::PdfContext pdf;
    (void)pdf.beginPage({612, 792});
    auto bytes = pdf.finish();
    // The stream is a temporary that closes with this statement, so the file is complete when the
    // opener reads it.
    std::ofstream(folder.path() / "guide.pdf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Held by the test until the viewer is gone, because the back button works through it.
    auto closer = std::make_shared<ViewerCloser>();
    ASSERT_TRUE(LibraryDocumentOpener::openPdf(folder.path() / "guide.pdf", closer));
    m_driver->advance(1);
    auto viewer = std::dynamic_pointer_cast<PagedPDFViewController>(LibraryDocumentOpener::rootNavigation()->topViewController());
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(m_driver->tap(viewer->mainToolbar()->printButton()));
    m_driver->advance(1);
    ASSERT_EQ(ui::PopoverController::visiblePopovers().size(), 1u) << "the print options show";
    // Escape has to close the print options and leave the viewer standing, since the viewer's own
    // back button is tapped next.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Escape>"));
    m_driver->advance(1);
    EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());
    ASSERT_TRUE(m_driver->tap(viewer->mainToolbar()->backButton()));
    m_driver->advance(1);
    // Home is the selected tab at this point, so it comes last. That way each tap asks for a
    // change, and an ignored one would show in the index.
    for (int tab : {1, 2, 3, 4, 5, 6, 0}) {
        ASSERT_TRUE(m_driver->tap(shell->itmeButtonArray()[size_t(tab)]->button())) << tab;
        m_driver->advance(1);
        EXPECT_EQ(shell->selectedIndex(), tab);
    }
    services::PrintInteractionController::setBackend(nullptr);
}

TEST_F(ShellScreens, EscapeClosesTheSettingsSheetAsDoneDoes)
{
    auto shell = showShell();
    // The two named pages are pushed above the settings list. There Escape has to close the whole
    // sheet rather than go back one page.
    for (const char* page : {"", "ABOUT", "ACCOUNTMANAGEMENT"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(openSettings(*shell));
        if (*page) {
            m_driver->tap(m_driver->findByText(Language::stringWithName(page)));
            m_driver->advance(1);
        }
        // Makes sure the button was lit before, so that the check after Escape shows a change.
        ASSERT_TRUE(shell->itmeButtonArray()[7]->isSelected());
        ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Escape>"));
        m_driver->advance(1);
        EXPECT_FALSE(shell->presentedViewController());
        EXPECT_FALSE(shell->itmeButtonArray()[7]->isSelected());
    }
}

TEST_F(ShellScreens, HomeOffersASyncAfterAnOnlineLoginWhenFilesNeverSyncedOrDataWaits)
{
    struct Case { int loginType; bool synced; bool needUpdate; bool prompt; };
    // The prompt needs an online login, type 1, and either files that were not synchronised yet or
    // data that waits. {1, true, false} has neither reason and stays quiet, while {2, true, true}
    // has waiting data but is offline.
    for (const auto& [loginType, synced, needUpdate, prompt] : std::vector<Case>{
             {1, false, false, true}, {2, false, false, false}, {1, true, false, false}, {1, true, true, true},
             {2, true, true, false}}) {
        // showShell can set this mark but does not remove it, so one left from an earlier round
        // would make the files look synchronised.
        core::UserDefaults::standard().remove("Acme-FileSynced");
        // Set before signing in, because the home screen looks at it while the shell appears.
        LoginMode::sharedInstance()->setNeedUpdate(needUpdate);
        auto shell = showShell("1,1,1,1,1,1,1", loginType, synced);
        auto alert = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alert.size(), prompt ? 1u : 0u) << loginType << synced << needUpdate;
        EXPECT_EQ(SyncModel::sharedInstance()->showUpdate(), prompt);
        if (prompt) {
            EXPECT_EQ(alert[0]->tag(), 100);
            EXPECT_EQ(alert[0]->message(), Language::stringWithName("HAVEUPDATE"));
            EXPECT_EQ(alert[0]->buttonTitleAtIndex(0), Language::stringWithName("UPDATE_NOTNOW"));
            answer(alert[0], 0);
            EXPECT_TRUE(SyncModel::sharedInstance()->needUpdate()) << "not now leaves the update pending";
            EXPECT_EQ(shell->selectedIndex(), 0);
        }
        // Signs the round off, so that the next one gets a new shell and a new decision.
        m_delegate->showLoginPage();
        m_driver->settle();
    }
}

TEST_F(ShellScreens, HomeSyncNowSelectsTheSyncTabAndStartsSoonAfter)
{
    // The false leaves the files unsynchronised, which is what brings up the prompt after this
    // online login.
    auto shell = showShell("1,1,1,1,1,1,1", 1, false);
    // Weak pointers, so that the test itself does not keep the alert or its delegate alive and the
    // last two checks can tell whether something else does.
    std::weak_ptr<ui::AlertView> alert = onlyAlert();
    ASSERT_TRUE(alert.lock());
    std::weak_ptr<ui::AlertViewDelegate> answer = alert.lock()->delegate();
    // No time passes with this tap: the tab changes at once, while the start is still pending and
    // can be caught by the counter set below.
    m_driver->tap(alert.lock()->buttonAtIndex(1));
    EXPECT_EQ(shell->selectedIndex(), UITabBarControllerExt::kTabSync);
    EXPECT_TRUE(shell->itmeButtonArray()[6]->isSelected());
    auto starts = countSyncStarts();
    EXPECT_EQ(starts->count, 0);
    m_driver->advance(0.1);
    EXPECT_EQ(starts->count, 1);
    m_driver->advance(1);
    EXPECT_TRUE(alert.expired()) << "nothing keeps a dismissed alert";
    EXPECT_TRUE(answer.expired()) << "nor the object that answered it";
}

TEST(HomeLink, OnlyWebLinksOpen)
{
    struct Case { const char* text; std::optional<std::string> opened; };
    for (const auto& [text, opened] : std::vector<Case>{
             {"www.acme.example", "http://www.acme.example"},
             {"HTTP://Acme.example/x", "HTTP://Acme.example/x"},
             {"https://acme.example", "https://acme.example"},
             {"acme.example:8080/shop", "http://acme.example:8080/shop"},
             {"javascript:alert(1)", std::nullopt},
             {"file:///etc/passwd", std::nullopt},
             {"ftp://acme.example", std::nullopt},
             {"see http://acme.example", "http://see http://acme.example"}})
        EXPECT_EQ(HomeViewController::linkToOpen(text), opened) << text;
}

TEST_F(ShellScreens, HomeShowsTheCompanyLinkAndOpensIt)
{
    LoginMode::sharedInstance()->setCompanyLink("");
    auto shell = showShell();
    auto home = std::dynamic_pointer_cast<HomeViewController>(shell->rootOfTab(0));
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->linklblWebsite()->isHidden());
    // The frame is relative to the home view, which itself begins 20 points down the window. This
    // is the same picture that spans 20 to 702 in window coordinates.
    EXPECT_EQ(home->homeBg()->frame(), (gfx::Rect{0, 0, 1024, 682}));
    m_delegate->showLoginPage();
    // Set between two sign-ins, because the home screen takes the link over when the new shell is
    // built.
    LoginMode::sharedInstance()->setCompanyLink("www.acme.example");
    shell = showShell();
    // The second sign-in built a new shell, so the home screen has to be fetched again. The old
    // pointer would still show the first one.
    home = std::dynamic_pointer_cast<HomeViewController>(shell->rootOfTab(0));
    EXPECT_FALSE(home->linklblWebsite()->isHidden());
    m_driver->tap(home->linklblWebsite());
    EXPECT_THAT(m_opener->opened(), ElementsAre("http://www.acme.example"));
}

TEST_F(ShellScreens, LogoPopUpLogsOut)
{
    auto shell = showShell();
    // A short tap on the logo must do nothing. The pop-up belongs to the long press alone.
    m_driver->tap(m_driver->centerOf(*shell->btnLogo()));
    EXPECT_FALSE(shell->logoutPopController());
    m_driver->longPress(m_driver->centerOf(*shell->btnLogo()));
    auto first = shell->logoutPopController();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPopoverVisible());
    EXPECT_EQ(first->popoverContentSize(), (gfx::Size{300, 40}));
    // A touch outside closes it; the next long press makes a new one.
    m_driver->tap(gfx::Point{600, 300});
    m_driver->advance(1);
    EXPECT_FALSE(first->isPopoverVisible());
    m_driver->longPress(m_driver->centerOf(*shell->btnLogo()));
    // The test still holds the first controller, so its address cannot be used again and a
    // different pointer proves a new object.
    EXPECT_NE(shell->logoutPopController(), first);
    EXPECT_TRUE(shell->logoutPopController()->isPopoverVisible());
    m_driver->tap(m_driver->findByText(Language::stringWithName("GOBACKTOLOGIN")));
    m_driver->settle();
    EXPECT_FALSE(m_delegate->isSignedIn());
}

TEST_F(ShellScreens, BlockedAccountNoticeInTheShellLogsOutWhenAnswered)
{
    showShell();
    // Inside the shell the notice ends the session once it is answered. The next test makes the
    // same call during a login, where there is no session to end.
    m_delegate->logoutWithLockedUser("11411", "blocked");
    m_driver->settle();
    auto alert = onlyAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 8000);
    answer(alert, 0);
    EXPECT_FALSE(m_delegate->isSignedIn());
}

TEST_F(ShellScreens, BlockedAccountNoticeDuringALoginClosesTheWaitBoxAndStays)
{
    // Fills in the login by hand instead of calling signIn, which leaves the application as it is
    // in the middle of a login: account known, no shell yet.
    auto login = LoginMode::sharedInstance();
    login->setClientID("Acme");
    login->setAcountID("rep");
    // The client's folder is named in lower case although the client ID is Acme. The answer to the
    // notice must remove it.
    std::filesystem::create_directories(core::Locations::documentsFolder() / "acme");
    MessageBox::sharedInstance()->BeginBlockWait(Language::stringWithName("LOGINWAITING"), 60);
    m_driver->settle();
    // A tag other than 0 means that a wait box is up. This is checked first so that the 0 further
    // down shows that it was closed.
    EXPECT_NE(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    m_delegate->logoutWithLockedUser("11411", "blocked");
    m_driver->settle();
    // onlyAlert would not do here, because the wait box can be on screen together with the notice.
    // The last alert in the list is the one answered.
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_FALSE(alerts.empty());
    answer(alerts.back(), 0);
    EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    EXPECT_FALSE(std::filesystem::exists(core::Locations::documentsFolder() / "acme"));
    EXPECT_FALSE(m_delegate->isSignedIn());
    // The login object must be the same one as before, so the login page can go on using it.
    EXPECT_EQ(LoginMode::sharedInstance(), login);
}

TEST_F(ShellScreens, QuittingAsksFirstWhileTheOrderScreenHoldsUnsavedChanges)
{
    auto shell = showShell();
    int ended = 0;
    // The closure runs when the program may end, at once or after the question is answered. The
    // tests count its calls instead of ending anything.
    m_delegate->quitRequested([&ended] { ++ended; });
    EXPECT_EQ(ended, 1) << "nothing unsaved: it ends at once";

    auto screen = std::make_shared<QuoteOrderViewController>();
    screen->setQuoteOrder(std::make_shared<QuoteOrderEntity>());
    pushOrderScreen(*shell, screen);
    m_delegate->quitRequested([&ended] { ++ended; });
    EXPECT_EQ(ended, 2) << "an untouched new order without lines holds nothing";

    screen->setIsOrderChanged(true);
    // The order screen is left before quitting, so the question has to come from a screen that is
    // not showing.
    shell->selectTab(UITabBarControllerExt::kTabHome);
    m_driver->settle();
    m_delegate->quitRequested([&ended] { ++ended; });
    auto question = onlyAlert();
    ASSERT_TRUE(question) << "asked from any tab";
    EXPECT_EQ(question->tag(), QuoteOrderViewController::kEndChangesAlertTag);
    EXPECT_EQ(ended, 2);
    // Button 2 ends without saving, and the waiting closure runs then: the count goes from 2 to 3.
    answer(question, 2);
    EXPECT_EQ(ended, 3);
}

TEST_F(ShellScreens, QuittingAsksFirstForLinesAddedFromTheCatalogue)
{
    auto shell = showShell();
    auto catalog = showCatalogue(*shell);
    ASSERT_TRUE(catalog);
    int ended = 0;
    // Asks to quit and gives the question a second to appear. Null means that nothing was asked,
    // in which case the closure should have run and the count have grown by one.
    auto quit = [&] {
        m_delegate->quitRequested([&ended] { ++ended; });
        m_driver->advance(1);
        return onlyAlert();
    };
    // Reads the database file itself rather than the store's objects, so lines held in memory do
    // not count. Values come back as text.
    auto storedLines = [] {
        return store_testing::column(DataAccessManager::dataFilePath(), "select count(*) from kalvoria_quote_order_item").at(0);
    };
    auto store = QuoteOrderStore::sharedQuoteOrderStore();

    // Cancel stays, the lines kept.
    addFirstTile(*catalog);
    auto question = quit();
    ASSERT_TRUE(question) << "the lines would be lost";
    EXPECT_EQ(question->tag(), QuoteOrderViewController::kEndChangesAlertTag);
    EXPECT_EQ(question->message(), Language::stringWithName("SAVECHANGES"));
    EXPECT_EQ(question->buttonTitleAtIndex(2), Language::stringWithName("NOTSAVE"));
    // Button 0 cancels: the closure is dropped without a call, and the order with its line stays
    // in the store object.
    answer(question, 0);
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(store->curQuoteOrder());
    EXPECT_EQ(store->curQuoteOrder()->items.size(), 1u);

    // A save that the store refuses says why; the program runs on with the lines.
    store_testing::runSql(DataAccessManager::dataFilePath(),
                          "create trigger refuse before insert on kalvoria_quote_order begin select raise(abort, 'refused'); end");
    answer(quit(), 1);
    auto why = onlyAlert();
    ASSERT_TRUE(why);
    EXPECT_EQ(why->message(), Language::stringWithName("FAILED"));
    EXPECT_EQ(ended, 0);
    // The failure notice has to go before the next attempt, because quit returns null while two
    // alerts are visible.
    answer(why, 0);
    ASSERT_TRUE(store->curQuoteOrder());
    EXPECT_EQ(store->curQuoteOrder()->items.size(), 1u);
    // With the trigger gone the same order can be saved, which shows that the failed attempt left
    // it intact.
    store_testing::runSql(DataAccessManager::dataFilePath(), "drop trigger refuse");

    // Save stores the order as the order screen's Save does, then ends; nothing is left to ask about.
    answer(quit(), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(storedLines(), "1");
    // Nothing is unsaved after the save, so this request ends at once: no question, and the count
    // goes from 1 to 2.
    EXPECT_FALSE(quit());
    EXPECT_EQ(ended, 2);

    // Don't Save ends without storing.
    addFirstTile(*catalog);
    answer(quit(), 2);
    EXPECT_EQ(ended, 3);
    // A second line was added and given up, so the file still holds the one from the save.
    EXPECT_EQ(storedLines(), "1");
}

TEST_F(ShellScreens, QuittingAsksFirstForLinesAddedToAStoredOrderBeingEdited)
{
    auto shell = showShell();
    auto catalog = showCatalogue(*shell);
    ASSERT_TRUE(catalog && !catalog->grid()->productArray().empty());
    // A stored order of the first tile's product, opened and made editable.
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    // A copy, so that the quantity set next does not change the product that the catalogue's grid
    // is showing.
    auto product = std::make_shared<kalvoria_product_Entity>(*catalog->grid()->productArray()[0]);
    product->count = 1;
    ASSERT_TRUE(store->addToOrder(product));
    ASSERT_TRUE(store->saveCurrentQuoteOrder());
    auto screen = std::make_shared<QuoteOrderViewController>();
    screen->setState(QuoteOrderViewController::kStateSaved);
    screen->setQuoteOrder(store->fetchQuoteOrders(0, std::nullopt).at(0));
    pushOrderScreen(*shell, screen);
    // On a screen in the saved state this button switches to editing. Opening an order this way
    // must not count as a change.
    m_driver->tap(screen->btnSave());
    int ended = 0;
    m_delegate->quitRequested([&ended] { ++ended; });
    EXPECT_EQ(ended, 1) << "opened for editing, nothing changed: it ends at once";

    // The catalogue adds to it; the screen asks, and its Save keeps the line.
    showCatalogue(*shell);
    addFirstTile(*catalog);
    m_delegate->quitRequested([&ended] { ++ended; });
    m_driver->advance(1);
    auto question = onlyAlert();
    ASSERT_TRUE(question) << "the added line would be lost";
    EXPECT_EQ(question->tag(), QuoteOrderViewController::kEndChangesAlertTag);
    // Button 1 saves. The request then ends, taking the count from 1 to 2.
    answer(question, 1);
    EXPECT_EQ(ended, 2);
    // One piece was stored and one added, so the sum is 2 whether the save merges them into one
    // line or keeps two.
    EXPECT_EQ(store_testing::column(DataAccessManager::dataFilePath(), "select sum(product_quantity) from kalvoria_quote_order_item"),
              std::vector<std::string>{"2"});
}
