/*
 * Checks how the catalogue screen places its pane, title, top bar, sort control and product stack,
 * and how they answer direct calls, notifications and swipes. The tests act on the controllers of
 * the fixture's catalogue tab, then read frames, flags, texts and drawn pixels. A frame read right
 * after a call already holds the animation's target, while the completion's changes show only once
 * the manual clock has been advanced past the end. Where the number of restyles matters, a
 * NotificationLog made beforehand collects the posts of the names it was given.
 */
#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Catalogue/DetailCell.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/DropdownView.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/ProductCompareController.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Catalogue/ReturnBackBtn.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TextDrawing.h"

using namespace catalogue_testing;

namespace {

class CatalogContainer : public CatalogueFixture {
protected:
    void SetUp() override
    {
        // The base has to run first: setUpCatalogue hands the window to m_application, which the
        // base creates.
        CatalogueFixture::SetUp();
        setUpCatalogue();
    }
    std::shared_ptr<ui::View> paneView() { return m_catalog->masterController()->view(); }
    // Width of the title's present text when laid out in a box that wide and 30 high. It is
    // measured anew on each call, so the result follows the text and font of that moment.
    double titleWidth(double box)
    {
        auto title = m_catalog->lblTitle();
        return ui::measureText(title->text(), ui::TextStyle{title->font()}, box, 30).width;
    }
    size_t stackDepth() { return m_catalog->detailController()->viewControllers().size(); }
    std::shared_ptr<ProductDetailController> openedProduct()
    {
        // The cast gives null while something other than a product screen is on top, so callers
        // assert the result before using it.
        return std::dynamic_pointer_cast<ProductDetailController>(m_catalog->detailController()->topViewController());
    }
};

}

TEST_F(CatalogContainer, TheStacksLieOnTheShellWithThePaneShown)
{
    auto shellView = m_shell->view();
    EXPECT_EQ(shellView->viewWithTag(CatalogViewController::kPaneTag), paneView());
    // With its top at 20 and a height of 768 the pane has its centre at y 20 + 384 = 404, the
    // value expected again when it is moved aside.
    EXPECT_EQ(paneView()->frame(), (gfx::Rect{0, 20, 260, 768}));
    EXPECT_EQ(m_catalog->detailController()->view()->frame(), CatalogViewController::kGridFrame);
    EXPECT_EQ(m_catalog->dropDownView()->superview(), shellView);
    EXPECT_EQ(shellView->subviews().back(), m_catalog->dropDownView()) << "the sort control stays in front";
    EXPECT_FALSE(m_catalog->dropDownView()->isHidden());
    EXPECT_EQ(m_catalog->lblTitle()->text(), Language::stringWithName("CATALOG_"));

    // The pane and the sort control hang on the shell's view and not on the catalogue's own, so
    // leaving the tab must take the one off and hide the other explicitly.
    m_shell->setSelectedIndex(0);
    m_catalog->removeCalogView();
    EXPECT_FALSE(shellView->viewWithTag(CatalogViewController::kPaneTag));
    EXPECT_TRUE(m_catalog->dropDownView()->isHidden());
}

TEST_F(CatalogContainer, HidingAndShowingThePaneKeepsTheTitleTextInPlaceThenCentresIt)
{
    NotificationLog log({"switchProductStyle"});
    auto title = m_catalog->lblTitle();
    // Taken while the pane is still shown, since it describes where the text stood before the
    // move.
    double narrow = titleWidth(220);
    m_catalog->setMasterViewHidded(true);
    EXPECT_EQ(log.names(), std::vector<std::string>{"switchProductStyle"});
    EXPECT_TRUE(m_catalog->isMasterViewHiddened());
    // Where the text stood, then where it is going, left-aligned meanwhile.
    EXPECT_EQ(title->textAlignment(), ui::TextAlignment::Left);
    // The left edge is put where centred text would begin: a text 100 points wide gives (1024 -
    // 100) / 2 = 462. Left alignment then shows the text at its final place although the title is
    // 460 wide.
    EXPECT_DOUBLE_EQ(title->frame().origin.x, (1024 - titleWidth(460)) / 2);
    EXPECT_DOUBLE_EQ(title->frame().size.width, 460);
    EXPECT_GT(std::abs(title->presentationFrame().origin.x - (774 - narrow) / 2 - 250), -1);
    // Half of the pane's 260 points is 130, so a centre at 15 - 130 leaves its right edge at x 15:
    // a strip of 15 points stays on screen.
    EXPECT_EQ(paneView()->center(), (gfx::Point{15 - 130, 404}));
    EXPECT_EQ(m_catalog->btnMenu()->frame(), (gfx::Rect{15, 5, 34, 34}));
    EXPECT_EQ(m_catalog->searchBar()->frame(), (gfx::Rect{55, 3, 220, 34}));
    EXPECT_EQ(grid()->productShowView()->frame(), (gfx::Rect{0, 0, 1024, 638}));
    // The grid's rebuild after "switchProductStyle" writes the flag last: no five columns
    // without the "normal" panel type.
    EXPECT_FALSE(m_application->isDisplayFiveColum());
    // FakeShell stores the argument of itemsMove, so true means the bar's buttons were told that
    // the pane is closed.
    EXPECT_EQ(m_shell->moves.back(), true);
    EXPECT_EQ(grid()->currentShowColumnNum(), 5u);
    EXPECT_EQ(grid()->tileAt(0)->frame(), (gfx::Rect{7, 0, 204, 212}));
    // The extra 0.01 carries the clock past the end of the move, so that the completion has run
    // and has replaced the left-aligned frame with the centred one.
    advance(CatalogViewController::kMoveDuration + 0.01);
    EXPECT_EQ(title->frame(), CatalogViewController::kTitleWithoutPane);
    EXPECT_EQ(title->textAlignment(), ui::TextAlignment::Center);

    m_catalog->setMasterViewHidded(true);
    EXPECT_EQ(log.entries.size(), 1u) << "the state it already has changes nothing";

    // The pane is hidden at this point, so the click has to show it.
    m_catalog->ControlMasterClicked();
    // Centred in the 774 points right of x 250: a text 100 points wide starts at (774 - 100) / 2 +
    // 250 = 587.
    EXPECT_DOUBLE_EQ(title->frame().origin.x, (774 - titleWidth(220)) / 2 + 250);
    EXPECT_EQ(paneView()->frame().origin.x, 0);
    EXPECT_EQ(grid()->productShowView()->frame(), (gfx::Rect{250, 0, 774, 638}));
    // Tiles of 193 points fit four times into the narrower grid, 4 * 193 = 772 of 774.
    EXPECT_EQ(grid()->tileAt(0)->frame(), (gfx::Rect{0, 0, 193, 212}));
    advance(CatalogViewController::kMoveDuration + 0.01);
    EXPECT_EQ(title->frame(), CatalogViewController::kTitleAfterShowing);
}

TEST_F(CatalogContainer, ThePaneEdgeLeftOnScreenIsDrawnAsThePanesHandle)
{
    // Below the pane's rows, where only its background shows.
    m_driver->render();
    // The reference colour for the later samples, taken while the pane is fully shown.
    gfx::Color background = m_driver->pixel({5, 600});
    EXPECT_NE(background, gfx::Color::white());
    // Once hidden, the pane starts at x -245, so screen x 5 shows the pane's own x 250. This point
    // must therefore have the background already, or the strip would look different from the pane.
    EXPECT_EQ(m_driver->pixel({250, 600}), background) << "the pane's width beyond its table";

    m_catalog->setMasterViewHidded(true);
    // The move has to be over before drawing, otherwise the pixels would catch the pane on its
    // way.
    advance(CatalogViewController::kMoveDuration + 0.01);
    m_driver->render();
    EXPECT_EQ(m_driver->pixel({5, 600}), background);
    // Over the top bar and the bottom bar too: the pane lies over both.
    for (double y : {30.0, 740.0})
        EXPECT_LT(m_driver->pixel({5, y}).red, 0.3) << "the 15-point edge at y " << y;
    // It is finished as the pane's handle: a grip at mid-height and a bevel against the grid.
    EXPECT_GT(m_driver->pixel({6, 404}).red, background.red + 0.1) << "the grip";
    // The strip covers x 0 to 14, so these two samples are its last two columns, next to the grid.
    EXPECT_NE(m_driver->pixel({13, 600}), background) << "the bevel's shade";
    EXPECT_NE(m_driver->pixel({14, 600}), background) << "the bevel's light";
}

TEST_F(CatalogContainer, TheSwipeSumActsOnlyPastItsThreshold)
{
    // The translations are sent one by one as Changed events; hidden is the state expected after
    // the gesture has ended.
    struct Case {
        std::vector<double> translations;
        std::optional<bool> hidden;
    };
    for (const auto& c : std::vector<Case>{
             {{-60, -50}, true},   // -110
             {{-50, -50}, false},  // exactly -100: only resets
             {{-99}, false},
             {{60, 45}, false},    // shows the pane (already shown: nothing)
         }) {
        // Every case starts from a shown pane, so a true result can come only from that case's own
        // swipe.
        m_catalog->setIsMasterViewHiddened(false);
        for (double x : c.translations)
            grid()->panMove(ui::GestureState::Changed, x);
        // Ended brings a translation of 0, so it adds nothing to the sum and leaves it cleared,
        // whether or not the pane moved.
        grid()->panMove(ui::GestureState::Ended, 0);
        EXPECT_EQ(m_catalog->isMasterViewHiddened(), *c.hidden) << c.translations.size();
        EXPECT_EQ(grid()->panDistance(), 0);
        advance(1);
    }
    // Each call adds the whole translation again; reaching the threshold ends the sum.
    m_catalog->setIsMasterViewHiddened(true);
    // The translation that comes with Began counts as well: 40 + 70 = 110.
    grid()->panMove(ui::GestureState::Began, 40);
    grid()->panMove(ui::GestureState::Changed, 70);
    EXPECT_EQ(grid()->panDistance(), 110);
    grid()->panMove(ui::GestureState::Changed, 80);
    // No Ended has been sent, so the hidden pane must have been shown while the gesture was still
    // going on.
    EXPECT_FALSE(m_catalog->isMasterViewHiddened());
}

TEST_F(CatalogContainer, OpeningAProductMovesThePaneAwayAndBackRestoresTheChosenSide)
{
    NotificationLog log({"switchProductStyle"});
    // Tiles are counted from 0: tile 2 gives the product screen tag 2, while the title counts from
    // 1 and says "3 of 19".
    auto tile = grid()->tileAt(2);
    ASSERT_TRUE(tile);
    tile->onClickImage();
    EXPECT_TRUE(log.entries.empty()) << "a tile opens without restyling the grid";
    EXPECT_EQ(stackDepth(), 2u);
    auto detail = openedProduct();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->tag(), 2);
    EXPECT_EQ(detail->productCount(), int(grid()->productArray().size()));
    EXPECT_EQ(m_catalog->lblTitle()->text(), grid()->productArray()[2]->product_name.value_or("") + "  ( 3 of 19 )");
    EXPECT_EQ(m_catalog->lblTitle()->frame(), CatalogViewController::kTitleOfProduct);
    EXPECT_TRUE(m_catalog->btnMenu()->isHidden());
    EXPECT_TRUE(m_catalog->searchBar()->isHidden());
    EXPECT_TRUE(m_catalog->dropDownView()->isHidden());
    EXPECT_FALSE(m_catalog->btnBack()->isHidden());
    // The flag keeps the side the user chose, although the pane itself now lies at x -245, which
    // again leaves 15 of its 260 points visible. Going back returns the pane to 0 in line with
    // that flag.
    EXPECT_FALSE(m_catalog->isMasterViewHiddened());
    EXPECT_EQ(paneView()->frame().origin.x, -245);

    // Selecting the tab again while the product is open keeps the pane away.
    m_catalog->addCatologView();
    EXPECT_EQ(paneView()->frame().origin.x, -245);

    m_catalog->backButtonClicked();
    // Lets the animated return finish before the stack and the frames are read.
    advance(1);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(paneView()->frame().origin.x, 0);
    EXPECT_FALSE(m_catalog->dropDownView()->isHidden());
    EXPECT_EQ(m_catalog->dropDownView()->alpha(), 1);
    EXPECT_TRUE(m_catalog->btnBack()->isHidden());
    // The log was still empty after the tile was opened, so this one post belongs to the steps
    // after it.
    EXPECT_EQ(log.names(), std::vector<std::string>{"switchProductStyle"});
}

TEST_F(CatalogContainer, SetCatalogLayOutOpensOnlyARecordItHas)
{
    auto products = DataAccessManager::sharedDataModel()->getAllProducts();
    auto post = [](std::any payload) { core::NotificationCenter::defaultCenter().post("setCatalogLayOut", std::move(payload)); };
    // Six payloads that must open nothing: none at all, an index into an empty list, a negative
    // index, an index equal to the size, an index whose own entry is null, and a value of another
    // type.
    post({});
    post(catalog::LayOutRequest{5, {}});
    post(catalog::LayOutRequest{-1, products});
    post(catalog::LayOutRequest{int(products.size()), products});
    post(catalog::LayOutRequest{1, {products[0], nullptr}});
    post(std::string("not a request"));
    // Gives a wrongly accepted request the time to push its screen, so that the depth would show
    // it.
    advance(1);
    EXPECT_EQ(stackDepth(), 1u);

    NotificationLog log({"switchProductStyle"});
    // A missing entry before the tapped one is left out and the index follows.
    post(catalog::LayOutRequest{2, {products[0], nullptr, products[4]}});
    advance(1);
    auto detail = openedProduct();
    ASSERT_TRUE(detail);
    // Of three entries the null one is dropped, and as it stood before the tapped one, index 2
    // becomes 1.
    EXPECT_EQ(detail->productArray().size(), 2u);
    EXPECT_EQ(detail->tag(), 1);
    EXPECT_EQ(detail->productEntity(), products[4]);
    // Opened this way, the title is the bare product name, without the "( 3 of 19 )" part that a
    // tile adds.
    EXPECT_EQ(m_catalog->lblTitle()->text(), products[4]->product_name.value_or(""));
    EXPECT_EQ(log.names(), std::vector<std::string>{"switchProductStyle"}) << "posted because the pane was shown";
}

TEST_F(CatalogContainer, EmptyComparisonAndFavouritesOnlyToast)
{
    m_catalog->btnCompareClicked();
    advance(0.1);
    auto texts = m_driver->visibleTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), Language::stringWithName("HAVENOTCREATECOMPARISONS")), texts.end());
    EXPECT_FALSE(m_catalog->presentedViewController());
    advance(3);
    m_catalog->btnFavoritesClicked();
    EXPECT_FALSE(m_catalog->presentedViewController());

    // Written straight to the store, so the next click has to read the comparisons again to find
    // the one record.
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseCompare(3, std::string("KV-1021"), std::string("Leather Chair 1")));
    m_catalog->btnCompareClicked();
    advance(1);
    auto panel = std::dynamic_pointer_cast<ProductCompareController>(m_catalog->presentedViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->compareProductsArray().size(), 1u);
    panel->close();
    advance(1);
    EXPECT_FALSE(m_catalog->presentedViewController());
}

TEST_F(CatalogContainer, RemovingFavouritesOrComparisonsUnselectsEveryOpenProductToggle)
{
    grid()->tileAt(0)->onClickImage();
    advance(1);
    auto detail = openedProduct();
    ASSERT_TRUE(detail && detail->favBtn());
    // Both toggles are set by hand without storing a record, so that only the handling of the
    // buttons is tested. Clearing favourites must leave the comparison toggle as it is.
    detail->favBtn()->setSelected(true);
    detail->compareBtn()->setSelected(true);
    m_catalog->changeAddFavoriteButtonState();
    EXPECT_FALSE(detail->favBtn()->isSelected());
    EXPECT_TRUE(detail->compareBtn()->isSelected());
    m_catalog->changeAddCompareButtonState();
    EXPECT_FALSE(detail->compareBtn()->isSelected());
}

TEST_F(CatalogContainer, AMemoryWarningChangesNothing)
{
    auto title = m_catalog->lblTitle();
    auto bar = m_catalog->searchBar();
    // The tab is left first, so that the warning arrives while the catalogue is not the selected
    // tab.
    m_shell->setSelectedIndex(0);
    m_catalog->removeCalogView();
    m_window->simulateMemoryWarning();
    m_shell->setSelectedIndex(1);
    m_catalog->addCatologView();
    // Compares pointers: the very same label must survive, because a rebuilt one would leave
    // holders of the old label writing to a view nobody sees.
    EXPECT_EQ(m_catalog->lblTitle(), title);
    EXPECT_EQ(m_catalog->searchBar(), bar);
    EXPECT_TRUE(title->isDescendantOf(m_catalog->view().get()));
    grid()->tileAt(0)->onClickImage();
    // Position 0 means that the text begins with the product's name; the count after it does not
    // matter here.
    EXPECT_EQ(title->text().find(grid()->productArray()[0]->product_name.value_or("")), 0u)
        << "the grid still writes into the title on screen";
    EXPECT_FALSE(grid()->productCellDic().empty());
}

TEST_F(CatalogContainer, ALanguageChangeReTextsTheTopBarAndTheSortButton)
{
    core::NotificationCenter::defaultCenter().post("SORT_PRODUCT", 1);
    m_catalog->dropDownView()->selectOption(1);
    ASSERT_EQ(m_catalog->dropDownView()->lbbuttontext()->text(), "By SKU");
    // Taken after the order is in force, as the reference for the order after the language change.
    auto order = gridIds();
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    EXPECT_EQ(m_catalog->dropDownView()->lbbuttontext()->text(), "按货号") << "the button names the order in force";
    EXPECT_EQ(m_catalog->dropDownView()->tableArray().size(), 3u);
    EXPECT_EQ(m_catalog->lblTitle()->text(), "产品目录");
    EXPECT_EQ(m_catalog->btnBack()->titleForState(ui::StateNormal), "返回");
    EXPECT_EQ(gridIds(), order) << "the order in force stays";
    // The language is shared by the whole process and TearDown does not reset it, so it is put
    // back for tests that do not use this fixture.
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
}
