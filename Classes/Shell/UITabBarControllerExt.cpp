/*
 * Runs the signed-in shell: a tab controller whose built-in bar is hidden and replaced by an image
 * view with eight buttons. create() supplies seven tabs; viewDidLoad then builds the bar, applies
 * the configuration and selects the home tab. Seven buttons switch tabs through selectTab, which
 * also has the catalogue and library roots add or remove their panels, while the eighth presents
 * the settings sheet. A single index serves as tab number, button tag, place in kButtons and
 * number asked of isOnShow, so these orders must agree.
 */
#include "Classes/Shell/UITabBarControllerExt.h"

#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Catalogue/CatalogViewDelegate.h"
#include "Classes/Catalogue/InventoryViewController.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ScreenWarmUp.h"
#include "Classes/Common/SkinManager.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerViewController.h"
#include "Classes/Library/LibraryViewDelegate.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/QuoteOrders/QuoteOrderHistoryController.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Classes/Shell/HomeViewController.h"
#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Classes/Shell/LoginPopController.h"
#include "Classes/Shell/SettingsViewController.h"
#include "Classes/Sync/SyncViewController.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DatabaseFileKeeper.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/LongPressGestureRecognizer.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TabBar.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// titleKey is a language key and not a text, so it can be looked up again after a language change;
// the two images are file names that SkinManager resolves.
struct ButtonInfo {
    const char* titleKey;
    const char* normal;
    const char* focus;
};

constexpr ButtonInfo kButtons[8] = {
    {"HOME", "btn-home.png", "btn-home-on.png"},
    {"CATALOG", "btn-catalog.png", "btn-catalog-on.png"},
    {"CUSTOMER", "btn-customer.png", "btn-customer-on.png"},
    {"INVENTORY", "btn-inventory.png", "btn-inventory-on.png"},
    {"SALESLIBRARY", "btn-sales.png", "btn-sales-on.png"},
    {"ORDER", "btn-quote.png", "btn-quote-on.png"},
    {"SYNC", "btn-sync.png", "btn-sync-on.png"},
    {"SETTINGS", "Icon_Settings_40x40.png", "Icon_Settings_On_40x40.png"},
};

// 702 + 66 = 768, so the bar ends where viewDidLoad puts the hidden built-in one.
constexpr gfx::Rect kBarFrame{0, 702, 1024, 66};
constexpr gfx::Rect kLogoFrame{15, 705, 225, 51};
// The same size as kLogoFrame, moved 250 to the right to clear the open side panel.
constexpr gfx::Rect kLogoFrameWithPanel{265, 705, 225, 51};

// Where the button in the given place from the left sits, of count shown; an open side panel packs
// them tighter. When the panel's spacing would push the last ones past the window's edge, the row
// starts right after the logo and shares the rest of the width, so that every tab stays reachable.
gfx::Rect buttonFrame(int place, int count, bool panelOpen = false)
{
    // With the panel closed the spacing is fixed and count plays no part: the eighth button, place
    // 7, starts at 950 and ends at 1014, inside the bar's 1024.
    if (!panelOpen)
        return {320.0 + 90 * place, 8, 64, 50};
    // Six buttons end at 540 + 400 + 68 = 1008 and fit into 1024; seven would end at 1088 and take
    // the narrower layout below.
    if (540 + 80 * (count - 1) + 68 <= kBarFrame.width())
        return {540.0 + 80 * place, 8, 68, 50};
    // The row starts at 265 + 225 + 5 = 495, which leaves 529. Eight buttons get a step of 66 and
    // are 66 wide, ending at 1023; seven get a step of 75 and keep the width of 68, ending at
    // 1013.
    double start = kLogoFrameWithPanel.maxX() + 5;
    double step = std::floor((kBarFrame.width() - start) / count);
    return {start + step * place, 8, std::min(68.0, step), 50};
}

std::shared_ptr<ui::NavigationController> wrapped(const std::shared_ptr<ui::ViewController>& root, bool barHidden)
{
    auto navigation = std::make_shared<ui::NavigationController>(root);
    navigation->setNavigationBarHidden(barHidden);
    return navigation;
}

}

// The bar's frames are laid out for the whole window, while each tab's screen begins below the
// status bar.
UITabBarControllerExt::UITabBarControllerExt()
{
    setWantsFullScreenLayout(true);
}

std::shared_ptr<UITabBarControllerExt> UITabBarControllerExt::create()
{
    auto shell = std::make_shared<UITabBarControllerExt>();
    // The order gives each tab its index and has to match kButtons, since a button's tag is used
    // as the tab to select.
    shell->setViewControllers({
        std::make_shared<HomeViewController>(),
        wrapped(std::make_shared<CatalogViewController>(), true),
        wrapped(std::make_shared<CustomerViewController>(), false),
        wrapped(std::make_shared<InventoryViewController>("InventoryViewController"), false),
        wrapped(std::make_shared<SaleslibraryController>("SaleslibraryController"), false),
        wrapped(std::make_shared<QuoteOrderHistoryController>(), false),
        wrapped(std::make_shared<SyncViewController>("SyncViewController"), true),
    });
    return shell;
}

UITabBarControllerExt::~UITabBarControllerExt() = default;

// Gives the first controller of a tab's navigation stack, however many screens are pushed above
// it, or the controller itself when the tab has no stack. An index out of range or an empty stack
// gives null, which the callers' casts pass on as null.
std::shared_ptr<ui::ViewController> UITabBarControllerExt::rootOfTab(int index) const
{
    const auto& controllers = viewControllers();
    if (index < 0 || static_cast<size_t>(index) >= controllers.size())
        return nullptr;
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controllers[index]))
        return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front();
    return controllers[index];
}

void UITabBarControllerExt::viewDidLoad()
{
    ui::TabBarController::viewDidLoad();
    // The setup below runs once; a second run would put another bar and logo over the first.
    if (m_bViewHasLoad)
        return;
    m_bViewHasLoad = true;
    view()->setBackgroundColor(gfx::Color::white());
    tabBar()->setHidden(true);
    tabBar()->setFrame({0, 768, 1024, 0});
    auto self = std::static_pointer_cast<UITabBarControllerExt>(sharedFromThis());
    m_languageToken = LanguageManager::sharedInstance()->registerLanugageNotification(
        std::static_pointer_cast<LanguageManagerDelegate>(self));
    // The tab roots that place panels on the shell answer to it from the start.
    if (auto catalog = std::dynamic_pointer_cast<CatalogViewDelegate>(rootOfTab(kTabCatalog)))
        setCatalogDelegate(catalog);
    if (auto library = std::dynamic_pointer_cast<LibraryViewDelegate>(rootOfTab(kTabSalesLibrary)))
        setLibraryDelegate(library);
    // The order matters: loadByConfig returns at once while there are no buttons, and selectTab
    // needs both the buttons to mark and the two delegates set above.
    addCustomElements();
    loadByConfig();
    selectTab(kTabHome);
}

void UITabBarControllerExt::viewDidAppear(bool animated)
{
    ui::TabBarController::viewDidAppear(animated);
    // While the home screen shows, the tabs' first drawings are made ready, and the catalogue's
    // searched texts are read on a worker.
    ScreenWarmUp::start();
    if (ConfigManager::sharedInstance()->isOnShow(ConfigManager::Catalogue))
        DataAccessManager::sharedDataModel()->prepareProductSearch();
    for (size_t index = 0; index < viewControllers().size(); ++index) {
        // Tab roots that implement ConfigDelegate apply the configuration again each time the
        // shell appears; for the others the cast gives null and they are skipped.
        if (auto configurable = std::dynamic_pointer_cast<ConfigDelegate>(rootOfTab(static_cast<int>(index))))
            configurable->loadByConfig();
    }
    tellDamagedFile();
}

void UITabBarControllerExt::tellDamagedFile()
{
    auto report = DatabaseFileKeeper::takeDamagedFileReport();
    if (!report)
        return;
    std::string text = Language::stringWithName("DATAFILEDAMAGED") + "\n" + Language::stringWithNumber("ORDERSRECOVERED", report->orders) + "\n"
        + Language::stringWithNumber("CUSTOMERSRECOVERED", report->customers) + "\n" + Language::stringWithName("DAMAGEDFILEKEPTAS") + "\n"
        + report->setAsideName;
    // The alert only informs, so it has no delegate and no button besides OK.
    auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), text, std::weak_ptr<ui::AlertViewDelegate> {},
        Language::stringWithName("OK"), std::vector<std::string> {});
    alert->show();
}

void UITabBarControllerExt::chooseBarImage()
{
    std::shared_ptr<gfx::Image> image;
    // The configured picture is used just when its record, its path and its file are all found and
    // the file loads. If one of these steps fails, image stays null and the skin's picture takes
    // its place.
    if (auto icon = DataAccessManager::sharedDataModel()->getFullImagePathByTitle(std::string("top bar"))) {
        if (auto path = PublicFunction::filePathWithName(*icon, PublicFunction::ConfigImage)) {
            std::error_code error;
            if (std::filesystem::exists(*path, error))
                image = gfx::Image::load(*path);
        }
    }
    m_backgroundImage->setImage(image ? image : SkinManager::skinFromImageName("btmbar-bg.png"));
}

void UITabBarControllerExt::addCustomElements()
{
    auto self = std::static_pointer_cast<UITabBarControllerExt>(sharedFromThis());
    m_backgroundImage = std::make_shared<ui::ImageView>(kBarFrame);
    // The buttons are subviews of this image view, so it has to accept touches for their taps to
    // arrive.
    m_backgroundImage->setUserInteractionEnabled(true);
    chooseBarImage();
    view()->addSubview(m_backgroundImage);

    m_btnLogo = std::make_shared<ui::Button>(kLogoFrame, ui::ButtonType::Custom);
    m_btnLogo->setBackgroundColor(gfx::Color::clear());
    m_btnLogo->setImage(SkinManager::skinFromImageName("homelogo.png"), ui::StateNormal);
    m_btnLogo->setImage(SkinManager::skinFromImageName("homelogo_highlight.png"), ui::StateHighlighted);
    auto longPress = ui::LongPressGestureRecognizer::make();
    longPress->addTarget(self, &UITabBarControllerExt::logoOnLongClickListener);
    m_btnLogo->addGestureRecognizer(longPress);
    view()->addSubview(m_btnLogo);

    m_itmeButtonArray.clear();
    for (int tag = 0; tag < 8; ++tag) {
        // Laid out as if all eight showed; loadByConfig then hides some and closes the gaps.
        auto button = std::make_shared<TabBarItemButton>(buttonFrame(tag, 8));
        button->setTitle(Language::stringWithName(kButtons[tag].titleKey));
        button->setTag(tag);
        // The shell owns the buttons, so their actions hold it weakly to avoid a cycle.
        std::weak_ptr<UITabBarControllerExt> weak = self;
        // Settings has no tab behind it, so its tap must not reach selectTab.
        if (tag == kButtonSettings) {
            button->addAction(ui::TouchUpInside, [weak](ui::Control&) {
                if (auto shell = weak.lock())
                    shell->settingsBtnClicked();
            });
        } else {
            button->addAction(ui::TouchUpInside, [weak](ui::Control& sender) {
                if (auto shell = weak.lock())
                    shell->buttonClicked(sender);
            });
        }
        m_backgroundImage->addSubview(button);
        m_itmeButtonArray.push_back(button);
    }
    m_settingsBtn = m_itmeButtonArray[kButtonSettings];
}

void UITabBarControllerExt::loadByConfig()
{
    if (m_itmeButtonArray.empty())
        return;
    auto config = ConfigManager::sharedInstance();
    int shown = 0;
    int count = 0;
    for (int index = 0; index < 8; ++index)
        count += config->isOnShow(index) ? 1 : 0;
    for (int index = 0; index < 8; ++index) {
        auto& button = m_itmeButtonArray[index];
        bool show = config->isOnShow(index);
        button->setHidden(!show);
        if (!show)
            continue;
        // shown advances just for visible buttons, so hidden ones leave no gap: if button 1 is
        // hidden, button 2 takes place 1 at x 410. The frames are those of a closed panel.
        button->setFrame(buttonFrame(shown++, count));
        button->setImgNormal(SkinManager::skinFromImageName(kButtons[index].normal));
        button->setImgFocus(SkinManager::skinFromImageName(kButtons[index].focus));
    }
    chooseBarImage();
}

// Lays out the bar and the logo again when a side panel opens or closes; true stands for closed.
// Which buttons count is read from their hidden state, so loadByConfig has to have set that
// before.
void UITabBarControllerExt::itemsMove(bool panelClosed)
{
    int count = 0;
    for (auto& button : m_itmeButtonArray)
        count += button->isHidden() ? 0 : 1;
    int shown = 0;
    for (auto& button : m_itmeButtonArray) {
        if (!button->isHidden())
            button->setFrame(buttonFrame(shown++, count, !panelClosed));
    }
    if (m_btnLogo)
        m_btnLogo->setFrame(panelClosed ? kLogoFrame : kLogoFrameWithPanel);
}

void UITabBarControllerExt::selectTab(int index)
{
    // The tab is switched before the delegates are called, so the new screen is already selected
    // when its panel is added.
    setSelectedIndex(index);
    auto catalog = m_catalogDelegate.lock();
    auto library = m_libraryDelegate.lock();
    if (index == kTabCatalog) {
        // The other tab's panel is removed before this one's is added, so the two don't lie over
        // each other on the shell.
        if (library)
            library->removeLibraryView();
        if (catalog)
            catalog->addCatologView();
    } else if (index == kTabSalesLibrary) {
        if (catalog)
            catalog->removeCalogView();
        if (library)
            library->addLibraryView();
    } else {
        if (catalog)
            catalog->removeCalogView();
        if (library)
            library->removeLibraryView();
        // Tabs without a panel put the bar and logo back to their wide layout; the two branches
        // above leave the bar where it is.
        itemsMove(true);
    }
    m_iCurSelectTab = index;
    // The tabs run from 0 to 6, so the settings button at 7 matches none of them and is unselected
    // on each switch.
    for (size_t i = 0; i < m_itmeButtonArray.size(); ++i)
        m_itmeButtonArray[i]->setSelected(static_cast<int>(i) == index);
    // This has to come after the switch, as it recognises leftover popovers by their view no
    // longer being on a window.
    closePopoversLeftBehind();
}

void UITabBarControllerExt::closePopoversLeftBehind()
{
    // The screen left took its views off the window; a popover of one of them would stay over the
    // next screen.
    for (const auto& popover : ui::PopoverController::visiblePopovers()) {
        // A view that no longer exists counts like one off the window; popovers whose view is
        // still on it stay open.
        auto from = popover->presentingView();
        if (!from || !from->window())
            popover->dismissPopoverAnimated(false);
    }
}

void UITabBarControllerExt::buttonClicked(ui::Control& sender)
{
    // The sender is the inner button of a TabBarItemButton, and its tag is the tab's index.
    selectTab(sender.tag());
}

void UITabBarControllerExt::settingsBtnClicked()
{
    auto settings = std::make_shared<SettingsViewController>();
    settings->setDelegate(std::static_pointer_cast<SettingsViewControllerDelegate>(
        std::static_pointer_cast<UITabBarControllerExt>(sharedFromThis())));
    // The sheet gets a navigation controller of its own, on which the settings page pushes its
    // account, language and about pages.
    auto navigation = std::make_shared<ui::NavigationController>(settings);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    presentViewController(navigation, true);
    // Selected by hand, since no tab changes and the current tab's button stays selected too;
    // deselectButton undoes it when the sheet reports that it closes.
    m_settingsBtn->setSelected(true);
}

void UITabBarControllerExt::logoOnLongClickListener(ui::GestureRecognizer& recognizer)
{
    // A long press is reported in several states, so just its beginning opens the pop-up;
    // otherwise moving or lifting the finger would open it again.
    if (recognizer.state() != ui::GestureState::Began)
        return;
    auto self = std::static_pointer_cast<UITabBarControllerExt>(sharedFromThis());
    auto pop = std::make_shared<LoginPopController>();
    pop->view()->setBackgroundColor(gfx::Color::clear());
    pop->setDelegate(std::static_pointer_cast<LoginPopControllerDelegate>(self));
    // An earlier pop-up is closed before its pointer is replaced, as goBackLoginView can close
    // just the one held in this member.
    if (m_logoutPopController)
        m_logoutPopController->dismissPopoverAnimated(false);
    m_logoutPopController = std::make_shared<ui::PopoverController>(pop);
    m_logoutPopController->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(self));
    m_logoutPopController->setBackgroundStyle(2);
    m_logoutPopController->setPopoverContentSize({300, 40});
    gfx::Rect logo = m_btnLogo->frame();
    // The anchor follows the logo, which moves with the side panel: x is 5 when the panel is
    // closed and 255 when it is open.
    m_logoutPopController->presentPopoverFromRect({logo.origin.x - 10, 705, 225, 51}, view(), ui::PopoverArrowAny, true);
}

void UITabBarControllerExt::goBackLoginView()
{
    // The pop-up is closed without animation before the login page is asked for, so it doesn't
    // stay above that page.
    if (m_logoutPopController)
        m_logoutPopController->dismissPopoverAnimated(false);
    if (auto delegate = KalvoriaAppDelegate::shared())
        delegate->showLoginPage();
}

void UITabBarControllerExt::deselectButton()
{
    // The button is null until viewDidLoad has built the bar.
    if (m_settingsBtn)
        m_settingsBtn->setSelected(false);
}

void UITabBarControllerExt::notifiChangelanguage()
{
    // Just the titles depend on the language; the images, frames and selection stay as they are.
    for (size_t i = 0; i < m_itmeButtonArray.size(); ++i)
        m_itmeButtonArray[i]->setTitle(Language::stringWithName(kButtons[i].titleKey));
}
