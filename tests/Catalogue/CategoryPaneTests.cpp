/*
 * Checks the catalogue's pane with its category rows, its tag rows and the switch between them,
 * and how its choices reach the grid. A choice travels as a notification: "displayFourColumn"
 * carries a category id, with 0 for all products and -1 for the uncategorized ones, and
 * "refushRightData" carries the products of a tag, or nothing to clear the grid. The tests tap
 * rows or flip the switch, then compare the logged posts with the rows, the title and the grid.
 * Level changes slide on the manual clock, so some effects appear only after advancing it. The
 * expected counts are those of the sample catalogue and change with it.
 */
#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/ProductBigCatalog.h"
#include "Classes/Catalogue/SwitchButton.h"
#include "Classes/Catalogue/TagsLeftView.h"
#include "Config/ConfigManager.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Core/CurrentSession.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "tests/Database/StoreTestSupport.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

using namespace catalogue_testing;

namespace {

// "title (count)" of every row the table shows.
std::vector<std::string> rowsOf(ui::TableView& table)
{
    std::vector<std::string> rows;
    // Layout comes first, so that the cells read below belong to the table's present rows.
    table.layoutIfNeeded();
    // A table without sections counts as having no rows, and is never asked about section 0.
    int count = table.numberOfSections() ? table.numberOfRowsInSection(0) : 0;
    for (int row = 0; row < count; ++row) {
        auto cell = std::dynamic_pointer_cast<ProductBigCatalog>(table.cellForRowAtIndexPath({0, row}));
        // A missing cell or one of another class becomes "?", so the comparison fails visibly with
        // the other rows still in their places.
        rows.push_back(cell ? cell->lbTitle()->text() + " " + cell->lbcount()->text() : "?");
    }
    return rows;
}

std::string text(const char* key)
{
    // Looked up on each call, so the same expectation also holds after a test has changed the
    // language.
    return Language::stringWithName(key);
}

class CategoryPane : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        setUpCatalogue();
    }
    // Calls the table's selection handler directly, without a touch. Rows are those of the level
    // shown at that moment, so the same number can mean another category after a drill-down.
    void tapRow(int row) { pane()->didSelectRowAtIndexPath(*pane()->myTable(), {0, row}); }
    void switchTo(int index) { pane()->btnCatalogSwitch()->setCurrentIndex(index); }
    std::vector<std::string> categoryRows() { return rowsOf(*pane()->myTable()); }
    std::vector<std::string> tagRows() { return rowsOf(*pane()->tagsLeftView()->tableView()); }
};

}

TEST_F(CategoryPane, TopLevelCountsOnlyTheLeavesAndEndsWithTheUncategorizedGroup)
{
    // Office's own products and those of Desks (which has a child) are not counted; nothing is
    // de-duplicated. The grid for "ALL" shows a different number of tiles.
    EXPECT_EQ(categoryRows(), (std::vector<std::string>{text("ALL") + " (27)", "Audio (6)", "Office (14)", "Travel (6)", text("UNCATEGORIZED") + " (1)"}));
    EXPECT_EQ(pane()->lbcategory()->text(), text("CATEGORY"));
    EXPECT_TRUE(pane()->btnback()->isHidden());
    // The count beside "ALL" is the sum of the other rows, 6 + 14 + 6 + 1 = 27, while the grid
    // lists 19 products.
    EXPECT_EQ(grid()->productArray().size(), 19u);

    NotificationLog log({"displayFourColumn"});
    // The last row stands for no category of its own, so it posts -1 instead of an id and the
    // title stays empty.
    tapRow(4);
    EXPECT_EQ(log.ints("displayFourColumn"), std::vector<int>{-1});
    EXPECT_EQ(gridIds(), std::vector<int>{sample_catalogue::kUncategorizedProduct});
    EXPECT_EQ(m_catalog->lblTitle()->text(), "");
}

TEST_F(CategoryPane, DrillDownPostsTwiceAndBackOnceBeforeItsSlideEnds)
{
    NotificationLog log({"displayFourColumn"});
    tapRow(2);
    // The first post goes out with the tap itself, before the slide has moved at all.
    EXPECT_EQ(log.ints("displayFourColumn"), std::vector<int>{1});
    // The rows take one duration to slide out and one to slide back; the second post of the same
    // id has arrived by the end of both.
    advance(MasterViewController::kSlideDuration * 2 + 0.01);
    EXPECT_EQ(log.ints("displayFourColumn"), (std::vector<int>{1, 1}));
    // Below the top level there is no uncategorized row, and "ALL" sums this level only: 7 + 7 =
    // 14.
    EXPECT_EQ(categoryRows(), (std::vector<std::string>{text("ALL") + " (14)", "Chairs (7)", "Desks (7)"}));
    EXPECT_EQ(pane()->lbcategory()->text(), "Office");
    EXPECT_FALSE(pane()->btnback()->isHidden());
    // The level's products: Desks has products of its own, so Standing desks' are not included.
    EXPECT_EQ(grid()->productArray().size(), 19u);

    log.clear();
    tapRow(0);
    EXPECT_TRUE(log.entries.empty()) << "ALL is already selected";

    // Row 2 is now Desks, since the table shows Office's children.
    tapRow(2);
    advance(1);
    EXPECT_EQ(pane()->lbcategory()->text(), "Desks");
    EXPECT_EQ(categoryRows(), (std::vector<std::string>{text("ALL") + " (7)", "Standing desks (7)"}));

    log.clear();
    pane()->btnbackClicked();
    // Going back posts the id of the level returned to, here Office with 1. The log is read again
    // after the slide to show that, unlike a drill-down, it posts no second time.
    EXPECT_EQ(log.ints("displayFourColumn"), std::vector<int>{1});
    advance(1);
    EXPECT_EQ(log.ints("displayFourColumn"), std::vector<int>{1});
    EXPECT_EQ(pane()->lbcategory()->text(), "Office");
    EXPECT_FALSE(pane()->btnback()->isHidden());

    // The second step back reaches the top level, where the back button disappears and the
    // uncategorized row returns.
    pane()->btnbackClicked();
    advance(1);
    EXPECT_EQ(pane()->lbcategory()->text(), text("CATEGORY"));
    EXPECT_TRUE(pane()->btnback()->isHidden());
    EXPECT_EQ(categoryRows().back(), text("UNCATEGORIZED") + " (1)");
}

TEST_F(CategoryPane, TheSlideMovesTheRowsOutAndBackOnTheClock)
{
    tapRow(2);
    // Half of the first duration, while the old rows are still on their way out to the left.
    advance(MasterViewController::kSlideDuration / 2);
    auto& table = *pane()->myTable();
    auto moving = table.cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(moving);
    EXPECT_LT(moving->presentationTransform().tx, 0);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->presentationTransform().tx, 0) << "ALL stays";
    // With the half already spent this makes two and a half durations, past the end of both
    // slides.
    advance(MasterViewController::kSlideDuration * 2);
    for (const auto& cell : table.visibleCells())
        EXPECT_EQ(cell->presentationTransform().tx, 0);
}

TEST_F(CategoryPane, TagModeShowsOneRowPerNameAndKeepsSelectionsAcrossSwitches)
{
    NotificationLog log({"refushRightData", "displayFourColumn"});
    // Chooses Travel, so that there is a category selection to come back to; its own post is then
    // cleared from the log.
    tapRow(3);
    log.clear();
    switchTo(1);
    EXPECT_EQ(MasterViewController::getCurrentState(), 1);
    // The first switch clears the grid, then chooses the first tag; "new" is the tag read last.
    ASSERT_EQ(log.names(), (std::vector<std::string>{"refushRightData", "refushRightData"}));
    // A post without an object is the one that clears the grid.
    EXPECT_FALSE(log.entries[0].object.has_value());
    // The cast copies the map out of the log entry, so the entry stays unchanged. The count is
    // asserted before the lookup because operator[] would add a missing tag with an empty list.
    auto chosen = std::any_cast<catalog::TagProducts>(log.entries[1].object);
    ASSERT_EQ(chosen.count("new"), 1u);
    EXPECT_EQ(chosen["new"].size(), 22u);
    EXPECT_EQ(tagRows(), (std::vector<std::string>{"new (22)", "sale (15)"}));
    EXPECT_EQ(pane()->lbcategory()->text(), text("TAG"));
    EXPECT_EQ(m_catalog->lblTitle()->text(), "new");
    EXPECT_EQ(grid()->productArray().size(), 22u);

    log.clear();
    switchTo(0);
    // The posted value is the category's id, 2 for Travel, and not its row, which is 3.
    EXPECT_EQ(log.ints("displayFourColumn"), std::vector<int>{2}) << "the kept category row acts again";
    EXPECT_EQ(pane()->selectRow(), 3);

    log.clear();
    // Only the first switch to tags clears the grid, so this one posts once where the first posted
    // twice.
    switchTo(1);
    ASSERT_EQ(log.names(), std::vector<std::string>{"refushRightData"}) << "the chosen tag is sent again";
    EXPECT_EQ(std::any_cast<catalog::TagProducts>(log.entries[0].object).begin()->first, "new");
}

TEST_F(CategoryPane, TagNamesFromTheProductScreenSelectOnlyKnownOtherRows)
{
    switchTo(1);
    NotificationLog log({"refushRightData"});
    // Neither name may post: "missing" has no row, and "new" is the tag already chosen.
    core::NotificationCenter::defaultCenter().post("didSelectToFromNotification", std::string("missing"));
    core::NotificationCenter::defaultCenter().post("didSelectToFromNotification", std::string("new"));
    EXPECT_TRUE(log.entries.empty());

    // A tag button of the product screen in category mode: the pane switches, then the tag shows.
    switchTo(0);
    log.clear();
    // The state change has to come first, as the tag is then chosen in a pane that already shows
    // tags.
    core::NotificationCenter::defaultCenter().post("changeMasterViewState");
    core::NotificationCenter::defaultCenter().post("detailOnClickTagListener", std::string("sale"));
    EXPECT_EQ(pane()->currentStte(), 1);
    // "sale" is the second tag row, and its count of 15 is what the grid must show.
    EXPECT_EQ(pane()->tagsLeftView()->selectRow(), 1);
    EXPECT_EQ(grid()->productArray().size(), 15u);
    EXPECT_EQ(m_catalog->lblTitle()->text(), "sale");
}

TEST_F(CategoryPane, AReloadAfterASynchronisationReadsThePublishedProductsAgain)
{
    switchTo(1);
    // Moves away from the first tag, so that the reload's return to it can be seen.
    pane()->tagsLeftView()->selectTagRow(1);
    auto store = DataAccessManager::sharedDataModel();
    auto product = std::make_shared<kalvoria_product_Entity>();
    product->product_id = 46;
    product->product_name = "New Arrival";
    product->product_publish = 1;
    ASSERT_TRUE(store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity>{product}));
    // The link is written by SQL, behind the pane's back, so the pane can learn of it only by
    // reading the store again.
    store_testing::runSql(DataAccessManager::dataFilePath(), "insert into kalvoria_product_related_tag (tag_id, product_id) values (2, 46)");

    NotificationLog log({"btnBackClick", "refushRightData", "displayFourColumn"});
    // Appearing without the flag must not reload, even though the store has changed.
    pane()->viewWillAppear(false);
    EXPECT_TRUE(log.entries.empty()) << "no reload flag";
    ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"] = "YES";
    pane()->viewWillAppear(false);
    // The flag is used up by the reload, so the next appearance does not read everything again.
    EXPECT_EQ(ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"], "NO");
    // After the step back come the same two posts as on the first switch to tags: one that clears
    // the grid and one with the first tag.
    EXPECT_EQ(log.names(), (std::vector<std::string>{"btnBackClick", "refushRightData", "refushRightData"}));
    // Tag mode returns to its first tag; the new product shows with the tag that counts it.
    EXPECT_EQ(m_catalog->lblTitle()->text(), "new");
    pane()->tagsLeftView()->selectTagRow(1);
    // The 15 products counted before and the new one make 16.
    EXPECT_EQ(tagRows()[1], "sale (16)");
    auto ids = gridIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 46), ids.end());

    switchTo(0);
    log.clear();
    ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"] = "YES";
    pane()->viewWillAppear(false);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"btnBackClick", "displayFourColumn"}));
    // In category mode the reload ends on the whole catalogue, id 0, and the title is the general
    // one again.
    EXPECT_EQ(log.ints("displayFourColumn"), std::vector<int>{0});
    EXPECT_EQ(m_catalog->lblTitle()->text(), text("CATALOG_"));
}

TEST_F(CategoryPane, AnEmptyStoreGivesAnEmptyPaneAndGrid)
{
    // A client of its own with nothing synchronised yet.
    DataAccessManager::releaseDataModel();
    CurrentSession::publish({.accountID = "rep", .clientID = m_clientID + "-empty"});
    // Runs a second time on purpose: the window, shell and catalogue built by SetUp over the
    // filled store are replaced, and the checks below read the new ones.
    setUpCatalogue();
    // With no data even the "ALL" and uncategorized rows are left out.
    EXPECT_TRUE(categoryRows().empty());
    EXPECT_TRUE(grid()->productArray().empty());
    switchTo(1);
    EXPECT_TRUE(tagRows().empty());
    EXPECT_TRUE(grid()->productArray().empty());
}

TEST_F(CategoryPane, ALanguageChangeReTextsThePaneAndKeepsItsSelection)
{
    tapRow(3);
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    EXPECT_EQ(pane()->lbcategory()->text(), text("CATEGORY"));
    EXPECT_EQ(categoryRows().front(), text("ALL") + " (27)");
    EXPECT_EQ(categoryRows().back(), text("UNCATEGORIZED") + " (1)");
    EXPECT_EQ(pane()->btnCatalogSwitch()->rightTittle(), text("TAG"));
    EXPECT_EQ(pane()->selectRow(), 3);
    // The index alone is not enough: the cell must be marked as selected too, or the choice would
    // no longer show after the texts change.
    EXPECT_TRUE(pane()->myTable()->cellForRowAtIndexPath({0, 3})->isSelected());
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
}

TEST_F(CategoryPane, ALargeCatalogueReadsTheGridAsideAndAChoiceMadeMeanwhileWins)
{
    // The fillers of an earlier run of this test in the same folder go first.
    auto db = DataBaseConnection::sharedDataBase();
    ASSERT_TRUE(db->executeUpdate("delete from kalvoria_product where product_id >= 100000"));
    ASSERT_TRUE(db->executeUpdate("delete from kalvoria_product_category_xref where product_id >= 100000"));
    NotificationLog log({"displayFourColumn"});
    tapRow(1);
    ASSERT_EQ(log.ints("displayFourColumn").size(), 1u);
    // Audio's id is taken from the post, so the test does not depend on its number.
    int audioId = log.ints("displayFourColumn").front();
    auto audio = gridIds();
    ASSERT_FALSE(audio.empty());
    // Posts as the pane would, but without a tap, so the pane's own selection stays where it is.
    auto choose = [](int categoryId) { core::NotificationCenter::defaultCenter().post("displayFourColumn", categoryId); };
    choose(0);
    // Read before the fillers exist. The small catalogue is listed at once, without draining the
    // workers, and serves as the reference order.
    auto all = gridIds();

    // Enough products filed under none to read a category's list on a worker.
    auto store = DataAccessManager::sharedDataModel();
    RecordList<kalvoria_product_Entity> fillers;
    RecordList<kalvoria_product_category_xref_Entity> links;
    // As many fillers as the limit, so that together with the sample products the total lies above
    // it.
    for (int i = 0; i < DetailViewController::kReadAsideAbove; ++i) {
        auto product = std::make_shared<kalvoria_product_Entity>();
        product->product_id = 100000 + i;
        // The prefix sorts after the sample names, and the numbers all have six digits, so order
        // by name equals order by id.
        product->product_name = "Zz filler " + std::to_string(100000 + i);
        product->product_publish = 1;
        fillers.push_back(product);
        auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
        link->product_id = product->product_id;
        links.push_back(link);
    }
    ASSERT_TRUE(store->saveToDatabaseProduct(fillers));
    ASSERT_TRUE(store->saveToDatabasePxrefC(links));

    // "All" is chosen, then Audio before the first read has landed: Audio's list shows.
    choose(0);
    // The work queue is manual, so the read has been queued but cannot have run: the grid is empty
    // and says that it is reading.
    EXPECT_TRUE(grid()->isReadingProducts());
    EXPECT_TRUE(grid()->productArray().empty());
    choose(audioId);
    // The read for "All" also finishes in here. Its late result must be dropped, or it would
    // replace the list of the newer choice.
    drainWorkers();
    EXPECT_FALSE(grid()->isReadingProducts());
    EXPECT_EQ(gridIds(), audio);

    // The whole list lands in the order of the direct read, the fillers last by name.
    choose(0);
    drainWorkers();
    auto listed = gridIds();
    ASSERT_EQ(listed.size(), all.size() + fillers.size());
    // The sample products come first in their earlier order, so reading on a worker changes
    // nothing about the sorting.
    EXPECT_TRUE(std::equal(all.begin(), all.end(), listed.begin()));
    EXPECT_EQ(listed.back(), 100000 + DetailViewController::kReadAsideAbove - 1);
}

// A count of up to six digits shows whole, growing leftwards from the arrow; the title ends
// before it, and beside a short count both keep the row's usual frames.
TEST(ProductBigCatalogRow, ShowsTheWholeCountAndEndsTheTitleBeforeIt)
{
    ProductBigCatalog cell(ui::TableViewCellStyle::Default, "Cell");
    ui::Label& title = *cell.lbTitle();
    ui::Label& count = *cell.lbcount();
    // The width the text needs by itself: the limit of 10000 points is far too wide to cut
    // anything.
    auto whole = [](const ui::Label& label) { return label.sizeThatFits({1e4, 20}).width; };
    title.setFont(gfx::Font::boldSystemFont(16));
    count.setFont(gfx::Font::boldSystemFont(16));
    title.setText("ALL");
    for (const char* text : {"(100000)", "(98000)", "(5000)"}) {
        count.setText(text);
        // The right edge stays at 215, which is 170 + 45 in the usual frame, so a longer count can
        // grow only to the left.
        EXPECT_EQ(count.frame().maxX(), 215) << text;
        EXPECT_GE(count.frame().size.width, whole(count)) << text;
        // A count 60 points wide would begin at 155 and the title would end there; one that fits
        // into 45 leaves the title's end at 170.
        EXPECT_EQ(title.frame().maxX(), std::min(170.0, count.frame().minX())) << text;
        EXPECT_GE(title.frame().size.width, whole(title)) << text;
    }
    // The label still holds "(5000)", the shortest text of the loop. It is wider than the usual 45
    // points, so the loop did test the growing.
    EXPECT_GT(whole(*cell.lbcount()), 45);

    title.setText("Professional audio equipment and every accessory");
    count.setText("(100000)");
    EXPECT_LE(title.frame().maxX(), count.frame().minX());
    // When both cannot fit it is the title that gets cut, never the count.
    EXPECT_LT(title.frame().size.width, whole(title));

    // The same cell showed a long count just before, so this also checks that the usual frames
    // return, as a reused row needs.
    count.setText("(7)");
    EXPECT_EQ(count.frame(), gfx::Rect(170, 20, 45, 20));
    EXPECT_EQ(title.frame(), gfx::Rect(10, 20, 160, 20));
}
