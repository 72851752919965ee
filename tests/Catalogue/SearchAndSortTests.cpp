/*
 * Drives the catalogue's search field, its results popover and the sort drop-down, then compares
 * what they show with what the store returns for the same text. A search replaces the popover, so
 * the helpers look up the current one on every call instead of keeping it. Some results arrive
 * later, from a worker or a following run loop pass, so the order of searching, draining workers
 * and advancing time decides which state a check sees. The drop-down is tested twice: inside the
 * catalogue, with its background view and the grid, and alone with a recording owner.
 */
#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/DropdownView.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Catalogue/SearchProductCell.h"
#include "Classes/Catalogue/SwitchButton.h"
#include "Classes/Catalogue/UISearchController.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductSearch.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

using namespace catalogue_testing;

namespace {

class SearchAndSort : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        setUpCatalogue();
    }
    // Null when there is no popover or when its content is another kind of controller. Fetch it
    // again after each search, because a pointer kept from before belongs to the replaced popover.
    std::shared_ptr<UISearchController> results()
    {
        auto popover = m_catalog->serchController();
        return popover ? std::dynamic_pointer_cast<UISearchController>(popover->contentViewController()) : nullptr;
    }
    // Asks the catalogue, not the list in the popover, so tests can check that the two agree.
    std::vector<int> resultIds()
    {
        return m_catalog->searchProductIDs();
    }
    // The expected answer for a search. Ids keep the store's order, so comparing with this list
    // checks the sorting as well as the matches.
    std::vector<int> storeIds(const std::string& text)
    {
        std::vector<int> ids;
        for (const auto& product : DataAccessManager::sharedDataModel()->getProductsBySearchString(text))
            ids.push_back(product->product_id);
        return ids;
    }
};

// Records what the drop-down tells its owner.
struct DropdownOwner : DropdownViewDelegate {
    // The row goes into the text, so one list of strings proves both which calls came and in what
    // order.
    void didSelectedOption(DropdownView&, int row) override { events.push_back("option " + std::to_string(row)); }
    void showBgView(DropdownView&) override { events.push_back("show"); }
    void hiddenBgView(DropdownView&) override { events.push_back("hide"); }
    std::vector<std::string> events;
};

}

TEST_F(SearchAndSort, EachKeystrokeReplacesThePopoverWithTheStoresRows)
{
    m_catalog->search("Desk");
    auto first = m_catalog->serchController();
    // Holding this pointer keeps the first popover alive after it is replaced. Its visibility can
    // still be read then, and a new popover cannot reuse its address and defeat the inequality
    // check below.
    ASSERT_TRUE(first && first->isPopoverVisible());
    EXPECT_EQ(first->popoverContentSize(), (gfx::Size{320, 480}));
    EXPECT_EQ(resultIds(), storeIds("Desk"));
    // Without this, two empty lists would pass the comparison above.
    EXPECT_FALSE(resultIds().empty());
    m_catalog->search("  Desk Lamp \n");
    EXPECT_FALSE(first->isPopoverVisible());
    EXPECT_NE(m_catalog->serchController(), first);
    EXPECT_EQ(resultIds(), storeIds("Desk Lamp")) << "trimmed at both ends";
    EXPECT_EQ(results()->searchProductIDs(), resultIds());

    m_catalog->search(" \t ");
    EXPECT_EQ(resultIds().size(), DataAccessManager::sharedDataModel()->getAllProducts().size()) << "blank lists everything";
    // Outside text is a bound value: quotes and SQL find nothing and change nothing.
    m_catalog->search("x' or 1=1; drop table kalvoria_product; --");
    EXPECT_TRUE(resultIds().empty());
    // The full count also shows that the product table is still there after the quoted text was
    // searched.
    EXPECT_EQ(DataAccessManager::sharedDataModel()->getAllProducts().size(), size_t(sample_catalogue::kProducts));
}

// Shown, the catalogue has the searched texts read on a worker, and a keystroke after they landed
// scans them for the same rows the store gives.
TEST_F(SearchAndSort, TheCatalogueHasTheSearchedTextsReadBeforeTheFirstKeystroke)
{
    // This search has to come before the workers are drained; afterwards the texts are already
    // read and the first check could not hold.
    m_catalog->search("Chair");
    EXPECT_FALSE(results()->search()->readsTexts()) << "not read yet";
    drainWorkers();
    for (const char* text : {"Chair", "c", "es"}) {
        m_catalog->search(text);
        EXPECT_TRUE(results()->search()->readsTexts()) << text;
        // Gives a search time to finish, so the whole result is compared and not just its first
        // part.
        advance(1);
        EXPECT_EQ(resultIds(), storeIds(text)) << text;
    }
}

// Typed before the searched texts are read, a search whose matches all sort past its first
// read's walk shows no row rather than no result, then its rows once the texts have landed.
TEST_F(SearchAndSort, ASearchBeforeItsTextsShowsNothingUntilItsRowsAreFound)
{
    RecordList<kalvoria_product_Entity> fillers;
    // One hundred more rows than the first walk covers. They sort ahead of the target's name, so
    // that walk ends before reaching it. Numbers starting at 100000 keep the same width, so the
    // names sort in id order.
    for (int i = 0; i < ProductSearchLimits().firstWalkRows + 100; ++i) {
        auto product = std::make_shared<kalvoria_product_Entity>();
        product->product_id = 100000 + i;
        product->product_name = "Aa filler " + std::to_string(100000 + i);
        product->product_publish = 1;
        fillers.push_back(product);
    }
    // A copy of the last filler, so it is published too; only the id and name differ. The fillers
    // count up from 100000, so 200000 stays free while there are at most 100000 of them.
    auto target = std::make_shared<kalvoria_product_Entity>(*fillers.back());
    target->product_id = 200000;
    target->product_name = "型号 lamp";
    fillers.push_back(target);
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseProduct(fillers));

    m_catalog->search("型");
    auto list = results();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->search()->readsTexts());
    EXPECT_FALSE(list->search()->isComplete());
    // A search known to have no match reports 1 row, the no-result row. Here 0 means the answer is
    // still open.
    EXPECT_EQ(list->numberOfRowsInSection(*list->tableView(), 0), 0) << "no no-result row while it reads";
    drainWorkers();
    advance(1);
    EXPECT_TRUE(list->search()->isComplete());
    EXPECT_TRUE(list->search()->readsTexts());
    EXPECT_EQ(resultIds(), std::vector<int>{200000});
    // Asks the table itself, where the earlier check asked its data source, so the table must have
    // taken in the late row.
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    auto cell = std::dynamic_pointer_cast<SearchProductCell>(list->cellForRowAtIndexPath(*list->tableView(), {0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->productName()->text(), "型号 lamp");
}

TEST_F(SearchAndSort, TheFieldEmptiesWhenItsResultsClose)
{
    auto bar = m_catalog->searchBar();
    // Closed by a tap outside: the grid shows what it showed, and the field says nothing else.
    ASSERT_TRUE(m_driver->tap(bar));
    // Typing follows a tap on the bar, so the text goes in through the field as a user's would,
    // not through a direct call to search.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("Desk"));
    advance(1);
    ASSERT_TRUE(m_catalog->serchController() && m_catalog->serchController()->isPopoverVisible());
    // The point has to stay outside the popover, or the tap would not close it.
    m_driver->tap(gfx::Point{900, 600});
    advance(1);
    EXPECT_FALSE(m_catalog->serchController()->isPopoverVisible());
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(bar->isFirstResponder());

    // Closed by opening a result: back on the grid the field is empty as well.
    ASSERT_TRUE(m_driver->tap(bar));
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("Leather Chair 1"));
    advance(1);
    auto list = results();
    ASSERT_TRUE(list);
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    advance(1);
    m_catalog->backButtonClicked();
    advance(1);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->text(), "");
}

TEST_F(SearchAndSort, TheAnchorFollowsThePaneSide)
{
    m_catalog->search("Chair");
    // A copy of the frame, so it outlives the popover that the second search replaces. That second
    // search is what gives a popover placed for the hidden pane.
    auto withPane = m_catalog->serchController()->popoverFrame();
    m_catalog->setIsMasterViewHiddened(true);
    m_catalog->search("Chair");
    EXPECT_LT(m_catalog->serchController()->popoverFrame().origin.x, withPane.origin.x);
}

TEST_F(SearchAndSort, NoResultShowsOneRowThatOpensNothing)
{
    m_catalog->search("nothing like this");
    auto list = results();
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    EXPECT_EQ(list->numberOfRowsInSection(table, 0), 1);
    auto cell = list->cellForRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(cell->textLabel()->text(), Language::stringWithName("NORESULT"));
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::None);
    list->didSelectRowAtIndexPath(table, {0, 0});
    // One controller on the stack means nothing was pushed by selecting the row.
    EXPECT_EQ(m_catalog->detailController()->viewControllers().size(), 1u);
}

TEST_F(SearchAndSort, ResultRowsShowTheListPriceAndOpenTheProduct)
{
    m_catalog->search("Leather Chair 1");
    auto list = results();
    // The text must match product 4 alone: row 0 and the price lookup below both rely on it.
    ASSERT_EQ(resultIds(), std::vector<int>{4});
    auto cell = std::dynamic_pointer_cast<SearchProductCell>(list->cellForRowAtIndexPath(*list->tableView(), {0, 0}));
    ASSERT_TRUE(cell);
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(4);
    EXPECT_EQ(cell->productPrice()->text(), price->strPrice());
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);

    pane()->btnCatalogSwitch()->setCurrentIndex(1);
    // Created after the switch is moved, so anything posted by that move is not recorded. The
    // single entry expected below then comes from opening the result.
    NotificationLog log({"switchProductStyle"});
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    advance(1);
    auto detail = std::dynamic_pointer_cast<ProductDetailController>(m_catalog->detailController()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->productID(), 4);
    EXPECT_EQ(detail->_currentTag(), Language::stringWithName("TAG"));
    // The tag row shows the current tag first, then the product's own.
    auto tags = DataAccessManager::sharedDataModel()->getAllTagsByProductID(4);
    tags.insert(tags.begin(), Language::stringWithName("TAG"));
    EXPECT_EQ(detail->_dataArray(), tags);
    EXPECT_EQ(log.names(), std::vector<std::string>{"switchProductStyle"});
    EXPECT_FALSE(m_catalog->serchController()->isPopoverVisible());
    EXPECT_TRUE(m_catalog->dropDownView()->isHidden());
    EXPECT_EQ(m_catalog->lblTitle()->text(), "Leather Chair 1");
}

// Over a catalogue larger than one read of the name order, a broad search shows its first part
// at once and reads the rest after the first frame; a user scrolled near the last row known gets
// the next part on the next pass; opening a result lists the whole result; the next keystroke
// stops the reading of the last one.
TEST_F(SearchAndSort, ABroadSearchShowsItsFirstPartAtOnceAndReadsTheRestAfterTheFirstFrame)
{
    RecordList<kalvoria_product_Entity> widgets;
    for (int i = 0; i < 5000; ++i) {
        auto widget = std::make_shared<kalvoria_product_Entity>();
        widget->product_id = 10000 + i;
        widget->product_sku = "W-" + std::to_string(i);
        // Names repeat every 1000 widgets, so ids 10007, 11007, 12007, 13007 and 14007 are all
        // "Widget 7". Partial and full reads must therefore order equal names the same way, or the
        // id comparisons below fail.
        widget->product_name = "Widget " + std::to_string(i % 1000);
        widget->product_publish = 1;
        widgets.push_back(widget);
    }
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseProduct(widgets));
    auto all = storeIds("widget");
    // Equal sizes show that no sample product matches "widget" and that no widget is missing.
    ASSERT_EQ(all.size(), widgets.size());

    m_catalog->search("widget");
    auto list = results();
    auto& table = *list->tableView();
    size_t first = list->searchProductIDs().size();
    ASSERT_GE(first, size_t(UISearchController::kScreenful));
    ASSERT_LT(first, all.size());
    // The first part must be an exact prefix of the full result, so rows already shown keep their
    // places when more are added.
    EXPECT_EQ(list->searchProductIDs(), std::vector<int>(all.begin(), all.begin() + long(first)));
    EXPECT_EQ(table.numberOfRowsInSection(0), int(first));
    EXPECT_EQ(resultIds(), list->searchProductIDs());

    // Puts the bottom of the visible area four rows before the last known one: with 100 rows
    // known, it ends at row 96.
    table.setContentOffset({0, (double(first) - 4) * UISearchController::kRowHeight - table.bounds().size.height});
    table.layoutIfNeeded();
    // One frame and a single pass, because the longer advance used below finishes the reading and
    // would hide the step in between.
    m_clock->advance(1.0 / 60);
    (void)core::RunLoop::main().runOnePass(0);
    EXPECT_GT(table.numberOfRowsInSection(0), int(first)) << "scrolled near the end";
    EXPECT_FALSE(list->search()->isComplete());
    advance(1);
    EXPECT_EQ(list->searchProductIDs(), all);
    EXPECT_EQ(table.numberOfRowsInSection(0), int(all.size()));

    m_catalog->search("widget");
    // Kept so its state can be read after the next search. The full second that follows was enough
    // to complete the same search above, so still being incomplete means it was stopped.
    auto earlier = results()->search();
    m_catalog->search("widget 9");
    advance(1);
    EXPECT_FALSE(earlier->isComplete()) << "replaced by the next keystroke";
    EXPECT_EQ(resultIds(), storeIds("widget 9"));

    m_catalog->search("widget");
    list = results();
    // The row must be opened while reading is unfinished; otherwise the product count below would
    // prove nothing about listing the whole result.
    ASSERT_FALSE(list->search()->isComplete());
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 1});
    advance(1);
    auto detail = std::dynamic_pointer_cast<ProductDetailController>(m_catalog->detailController()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->productCount(), int(all.size()));
    EXPECT_EQ(detail->productID(), all[1]);
}

TEST_F(SearchAndSort, TheSortListClosesByItsButtonAnOptionOrATapOutside)
{
    auto dropdown = m_catalog->dropDownView();
    auto shellView = m_shell->view();
    NotificationLog log({"SORT_PRODUCT"});
    dropdown->dropdown();
    EXPECT_TRUE(dropdown->showList());
    ASSERT_TRUE(m_catalog->bgview());
    EXPECT_EQ(m_catalog->bgview()->superview(), shellView);
    // The last subview is drawn on top, so the drop-down stays above the background view that
    // covers the rest.
    EXPECT_EQ(shellView->subviews().back(), dropdown);
    advance(1);
    EXPECT_EQ(dropdown->tv()->frame().size.height, 3 * 35) << "three orders, no empty row under them";
    // The button part takes 30 and the three rows 3 * 35 = 105, which makes 135.
    EXPECT_EQ(dropdown->frame().size.height, 30 + 3 * 35);

    // Closes the list from the background's side, with no button press or choice. The background
    // view is detached but still returned by its getter, as the next checks use it.
    m_catalog->remvoeBgView();
    EXPECT_FALSE(dropdown->showList());
    EXPECT_FALSE(m_catalog->bgview()->superview());
    EXPECT_EQ(dropdown->frame().size.height, 35);

    dropdown->dropdown();
    dropdown->selectOption(2);
    EXPECT_FALSE(m_catalog->bgview()->superview());
    // The log has been running since before the first opening, so exactly one entry also shows
    // that opening and closing without a choice posts nothing.
    EXPECT_EQ(log.ints("SORT_PRODUCT"), std::vector<int>{2});
    EXPECT_EQ(dropdown->lbbuttontext()->text(), Language::stringWithName("BYPRICE"));
    EXPECT_EQ(grid()->sortType(), 2);
    // A language change re-words the button and keeps naming the grid's order.
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    // The expected words are written out, so this check does not depend on the language lookup.
    EXPECT_EQ(dropdown->lbbuttontext()->text(), "按价格");
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    EXPECT_EQ(dropdown->lbbuttontext()->text(), Language::stringWithName("BYPRICE"));

    dropdown->dropdown();
    // The same call opens a closed list and closes an open one.
    dropdown->dropdown();
    EXPECT_FALSE(m_catalog->bgview()->superview());
}

TEST_F(SearchAndSort, TheDropdownsHeightsAndItsOwnerCalls)
{
    struct Case {
        double height;
        double open;
        double list;
    };
    // The given height sets the open height, not the starting one, which is 30 in each case. Both
    // 34 and 199 give 160, while 300 is kept. The list gets the open height less 30: 160 - 30 =
    // 130 and 300 - 30 = 270.
    for (const auto& c : std::vector<Case>{{34, 160, 130}, {199, 160, 130}, {300, 300, 270}}) {
        DropdownView dropdown({816, 25, 105, c.height});
        EXPECT_EQ(dropdown.frame().size.height, 30);
        EXPECT_EQ(dropdown.frameHeight(), c.open);
        EXPECT_EQ(dropdown.tabheight(), c.list);
    }
    auto dropdown = std::make_shared<DropdownView>(gfx::Rect{0, 0, 200, 34});
    // At a width of 200 the label leaves 40 free on the right, and the icon starts 26 from the
    // right edge.
    EXPECT_EQ(dropdown->lbbuttontext()->frame().size.width, 160);
    EXPECT_EQ(dropdown->imagedropdownicon()->frame().origin.x, 174);
    auto owner = std::make_shared<DropdownOwner>();
    dropdown->setDelegate(owner);
    // Filled through the returned reference before opening; option 1 needs at least two entries.
    dropdown->tableArray() = {"a", "b"};
    dropdown->dropdown();
    dropdown->selectOption(1);
    dropdown->dropdown();
    dropdown->dropdown();
    // Choosing an option reports only the option, with no "hide" after it; closing by the button
    // reports "hide". An owner that shows a background on "show" must therefore remove it in both
    // callbacks.
    EXPECT_EQ(owner->events, (std::vector<std::string>{"show", "option 1", "show", "hide"}));
}
