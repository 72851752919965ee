#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/DetailCell.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/InventoryViewController.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/ProductBigCatalog.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Catalogue/SwitchButton.h"
#include "Classes/Catalogue/TagsLeftView.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Config/ConfigManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/Records/kalvoria_product_related_tag_Entity.h"
#include "tests/Database/StoreTestSupport.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Memory.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TableView.h"

#include <algorithm>
#include <filesystem>
#include <set>

using namespace catalogue_testing;

namespace {

constexpr int kFirstFiller = 100000;
// More than a tag's products read on the main loop.
constexpr int kFillers = DetailViewController::kReadAsideAbove + 1;
// What "ALL" of the sample catalogue lists.
constexpr size_t kSampleAll = 19;

// The sample catalogue with enough products filed under none, all tagged with the second
// "new", for the screens to read their lists on a worker.
class LargeCatalogue : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        RecordList<kalvoria_product_Entity> fillers;
        RecordList<kalvoria_product_category_xref_Entity> links;
        RecordList<kalvoria_product_related_tag_Entity> tagLinks;
        for (int i = 0; i < kFillers; ++i) {
            auto product = std::make_shared<kalvoria_product_Entity>();
            product->product_id = kFirstFiller + i;
            product->product_name = "Zz filler " + std::to_string(kFirstFiller + i);
            product->product_publish = 1;
            fillers.push_back(product);
            auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
            link->product_id = product->product_id;
            links.push_back(link);
            tagLinks.push_back(std::make_shared<kalvoria_product_related_tag_Entity>(kalvoria_product_related_tag_Entity{product->product_id, 3}));
        }
        auto store = DataAccessManager::sharedDataModel();
        ASSERT_TRUE(store->saveToDatabaseProduct(fillers));
        ASSERT_TRUE(store->saveToDatabasePxrefC(links));
        ASSERT_TRUE(store->saveToDatabaseProductRelatedTag(tagLinks));
    }

    // Runs the workers' queued reads and hands their results to the main loop once: what a read
    // queues from its result is left for later.
    void landOnce()
    {
        m_workers->drain();
        core::RunLoop::main().runUntilIdle();
    }
    std::vector<std::string> countsShown()
    {
        auto& table = *pane()->myTable();
        table.layoutIfNeeded();
        std::vector<std::string> counts;
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<ProductBigCatalog>(table.cellForRowAtIndexPath({0, row}));
            counts.push_back(cell ? cell->lbcount()->text() : "?");
        }
        return counts;
    }
    // The counts the pane gives each row of the shown level when counting on the main loop.
    std::vector<std::string> countsExpected()
    {
        std::vector<std::string> counts{""};
        int total = 0;
        for (const auto& category : pane()->dataArray()) {
            int count = pane()->getProductCountUnderCategory(category->category_id);
            total += count;
            counts.push_back("(" + std::to_string(count) + ")");
        }
        counts.front() = "(" + std::to_string(total) + ")";
        return counts;
    }
    // Each tile of the grid shows its product's thumbnail name and price as a tile that reads
    // them itself does.
    void expectTilesAsRead()
    {
        auto store = DataAccessManager::sharedDataModel();
        int tiles = 0;
        for (int index = 0; auto tile = grid()->tileAt(index); ++index, ++tiles) {
            int id = grid()->productArray()[size_t(index)]->product_id;
            ASSERT_EQ(tile->productId(), id) << index;
            auto image = store->getImageByKeyId(id);
            EXPECT_EQ(tile->imagename(), image ? image->image_thumb_address : std::nullopt) << id;
            DetailCell read;
            read.setProductId(id);
            EXPECT_EQ(tile->priceContentLabel()->text(), read.priceContentLabel()->text()) << id;
            EXPECT_EQ(tile->priceContentLabel()->isHidden(), read.priceContentLabel()->isHidden()) << id;
            EXPECT_EQ(tile->priceContentLabel()->subviews().size(), read.priceContentLabel()->subviews().size()) << id << ": struck through";
            EXPECT_EQ(tile->discountprice(), read.discountprice()) << id;
            EXPECT_EQ(tile->discountpriceLabel()->frame(), read.discountpriceLabel()->frame()) << id;
        }
        EXPECT_EQ(tiles, DetailViewController::kRowsPerPage * grid()->scrolllinestyle());
    }
    static bool byName(const std::vector<std::shared_ptr<kalvoria_product_Entity>>& list)
    {
        return std::is_sorted(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return a->product_name.value_or("") < b->product_name.value_or(""); });
    }
};

}

TEST_F(LargeCatalogue, TheFirstScreenfulAndTheRowsShowBeforeTheWholeListAndTheCountsLand)
{
    setUpCatalogue();
    EXPECT_TRUE(grid()->isReadingProducts());
    EXPECT_TRUE(grid()->productArray().empty());
    EXPECT_TRUE(pane()->isCountingProducts());
    auto counts = countsShown();
    ASSERT_GT(counts.size(), 2u);
    EXPECT_TRUE(std::all_of(counts.begin(), counts.end(), [](const auto& count) { return count.empty(); })) << "no count before it is counted";

    auto releases = core::Memory::releaseCount();
    landOnce();
    EXPECT_FALSE(pane()->isCountingProducts());
    EXPECT_EQ(countsShown(), countsExpected());
    ASSERT_TRUE(grid()->isShowingFirstScreenful());
    // Only the count gave the heap back: the first screenful leaves that to the whole list's read,
    // so that no release runs beside the main loop's work right after the choice.
    EXPECT_EQ(core::Memory::releaseCount(), releases + 1);
    EXPECT_TRUE(grid()->isReadingProducts());
    auto first = grid()->productArray();
    ASSERT_EQ(first.size(), size_t(DetailViewController::kRowsPerPage * 5)) << "nine rows of up to five columns";
    EXPECT_TRUE(byName(first));
    auto firstTile = grid()->tileAt(0);
    ASSERT_TRUE(firstTile);

    drainWorkers();
    EXPECT_FALSE(grid()->isReadingProducts());
    EXPECT_FALSE(grid()->isShowingFirstScreenful());
    EXPECT_EQ(core::Memory::releaseCount(), releases + 2);
    const auto& whole = grid()->productArray();
    ASSERT_EQ(whole.size(), kSampleAll + kFillers);
    EXPECT_TRUE(byName(whole));
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(whole[i]->product_id, first[i]->product_id) << i;
    EXPECT_EQ(grid()->tileAt(0), firstTile) << "the first screenful's tiles stay";
}

TEST_F(LargeCatalogue, TheFirstRowsShowTheThumbnailsDecodedWithTheListAndTheOthersFromTheQueue)
{
    // Every other file goes before the list is read, the rest after the read and before its list
    // lands: a tile of the first rows shows the picture the read decoded, not one read in the pass
    // that lays the list out, and the placeholder for a file the read did not find.
    auto folder = PublicFunction::filePathWithName("x", PublicFunction::ProductImage)->parent_path();
    std::set<std::string> files, removed;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.insert(entry.path().filename().string());
    // A picture's file and its thumbnail's sit next to each other in name order: every other
    // pair goes.
    for (int index = 0; const auto& name : files) {
        if (index++ / 2 % 2 == 0)
            std::filesystem::remove(folder / name);
        else
            removed.insert(name);
    }
    setUpCatalogue();
    m_workers->drain();
    for (const auto& name : removed)
        std::filesystem::remove(folder / name);
    core::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(grid()->isShowingFirstScreenful());
    auto placeholder = BundleImage::named(PublicFunction::placeholderOfType(PublicFunction::ProductImage));
    auto imageOf = [&](int index) { return grid()->tileAt(index)->productImageView()->image(); };
    int atOnce = DetailViewController::kRowsAtOnce * grid()->scrolllinestyle();
    std::set<bool> seen;
    for (int index = 0; index < atOnce; ++index) {
        auto name = grid()->tileAt(index)->imagename();
        bool had = name && removed.count(*name) > 0;
        seen.insert(had);
        ASSERT_TRUE(imageOf(index)) << index;
        EXPECT_EQ(imageOf(index) != placeholder, had) << index;
    }
    EXPECT_EQ(seen.size(), 2u) << "tiles with a picture and without one";
    EXPECT_FALSE(imageOf(atOnce)) << "row 4 waits for the queue";

    drainWorkers();
    EXPECT_FALSE(grid()->isReadingProducts());
    for (int index = 0; auto tile = grid()->tileAt(index); ++index)
        EXPECT_TRUE(tile->productImageView()->image()) << index;
}

TEST_F(LargeCatalogue, AScreenLeftOrALevelChangedBeforeItsReadsLandGetsNothingStale)
{
    setUpCatalogue();
    // Office has children: its level replaces the top level before the top level's counts land.
    int row = 1;
    for (; size_t(row - 1) < pane()->dataArray().size(); ++row) {
        if (!DataAccessManager::sharedDataModel()->getCategoryWithParentCategoryid(pane()->dataArray()[size_t(row - 1)]->category_id).empty())
            break;
    }
    ASSERT_LT(size_t(row - 1), pane()->dataArray().size());
    pane()->didSelectRowAtIndexPath(*pane()->myTable(), {0, row});
    advance(1);
    drainWorkers();
    EXPECT_EQ(countsShown(), countsExpected());
    EXPECT_LT(grid()->productArray().size(), size_t(kFillers)) << "the level's products, not all";

    // Tag mode left before the tag's products land: the category's products stay.
    auto shown = gridIds();
    pane()->btnCatalogSwitch()->setCurrentIndex(1);
    landOnce();
    ASSERT_TRUE(pane()->isReadingTags()) << "the tag \"new\" holds the fillers";
    pane()->btnCatalogSwitch()->setCurrentIndex(0);
    drainWorkers();
    EXPECT_FALSE(pane()->isReadingTags());
    EXPECT_EQ(gridIds(), shown);

    // The catalogue goes while every read is in flight.
    pane()->btnCatalogSwitch()->setCurrentIndex(1);
    pane()->btnCatalogSwitch()->setCurrentIndex(0);
    core::NotificationCenter::defaultCenter().post("displayFourColumn", 0);
    m_window->setRootViewController(nullptr);
    m_root.reset();
    m_shell.reset();
    m_catalog.reset();
    drainWorkers();
}

TEST_F(LargeCatalogue, TheTagModeShowsTheFirstTagsProductsWhenTheyLand)
{
    setUpCatalogue();
    drainWorkers();
    pane()->btnCatalogSwitch()->setCurrentIndex(1);
    EXPECT_TRUE(grid()->productArray().empty());
    drainWorkers();
    auto tags = pane()->tagsLeftView();
    EXPECT_EQ(tags->selectRow(), 0);
    EXPECT_EQ(DetailViewController::getCurrentTitle(), "new");
    size_t tagged = 0;
    for (const auto& tag : DataAccessManager::sharedDataModel()->getAllProductTags()) {
        if (tag->tag_id == 3)
            tagged = tag->products ? tag->products->size() : 0;
    }
    const auto& products = grid()->productArray();
    EXPECT_GE(tagged, size_t(kFillers));
    EXPECT_EQ(products.size(), tagged) << "the products of the second \"new\", the fillers among them";
    EXPECT_TRUE(byName(products));
}

TEST_F(LargeCatalogue, ASyncThatChangesDataWhileAReadIsInFlightEndsWithTheNewData)
{
    setUpCatalogue();
    // The reads ran on the old data; their results wait for the main loop.
    m_workers->drain();
    auto path = DataAccessManager::dataFilePath();
    store_testing::runSql(path, "update kalvoria_product set product_publish = -1 where product_id = " + std::to_string(kFirstFiller));
    store_testing::runSql(path, "update kalvoria_product set product_name = '!! renamed' where product_id = " + std::to_string(kFirstFiller + 1));
    // The end of the sync raises the reload flag; the catalogue consumes it as it comes on screen.
    ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"] = "YES";
    m_shell->setSelectedIndex(0);
    m_shell->setSelectedIndex(1);
    m_catalog->addCatologView();
    EXPECT_EQ(ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"], "NO");
    drainWorkers();

    const auto& products = grid()->productArray();
    ASSERT_EQ(products.size(), kSampleAll + kFillers - 1);
    EXPECT_EQ(products.front()->product_id, kFirstFiller + 1);
    EXPECT_EQ(products.front()->product_name, "!! renamed");
    EXPECT_TRUE(std::none_of(products.begin(), products.end(), [](const auto& p) { return p->product_id == kFirstFiller; }));
    EXPECT_EQ(countsShown(), countsExpected());
}

TEST_F(LargeCatalogue, TheInventoryReadsItsIdsAsideKeepsAFewPagesAndDropsAReadWhenLeft)
{
    auto inventory = std::make_shared<InventoryViewController>();
    m_window = std::make_shared<ui::Window>();
    m_driver = std::make_unique<ui::TestDriver>(m_window);
    m_shell = std::make_shared<FakeShell>();
    m_shell->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::NavigationController>(inventory)});
    m_window->setRootViewController(m_shell);
    m_window->makeKeyAndVisible();
    m_shell->setSelectedIndex(1);
    advance(0.5);
    EXPECT_TRUE(inventory->isReadingProducts());
    EXPECT_EQ(inventory->rowCount(), 0);

    // Left before the read lands: nothing comes.
    m_shell->setSelectedIndex(0);
    advance(0.5);
    drainWorkers();
    EXPECT_EQ(inventory->rowCount(), 0);

    m_shell->setSelectedIndex(1);
    advance(0.5);
    // A sync unpublishes a product while the read is in flight; the next appearance reads again.
    m_workers->drain();
    store_testing::runSql(DataAccessManager::dataFilePath(), "update kalvoria_product set product_publish = -1 where product_id = 1");
    m_shell->setSelectedIndex(0);
    m_shell->setSelectedIndex(1);
    advance(0.5);
    drainWorkers();
    ASSERT_EQ(inventory->rowCount(), sample_catalogue::kProducts - 1 + kFillers);
    EXPECT_EQ(inventory->multiColumnTableData().front(), 2);

    // Rows far apart: each reads its own page, and only a few pages are kept.
    for (int row = 0; row < inventory->rowCount(); row += InventoryViewController::kRowsPerPage) {
        auto product = inventory->productAt(row);
        ASSERT_TRUE(product) << row;
        EXPECT_EQ(product->product_id, inventory->multiColumnTableData()[size_t(row)]);
    }
    EXPECT_EQ(inventory->cachedPageCount(), InventoryViewController::kPagesKept);
    auto last = inventory->productAt(inventory->rowCount() - 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->product_id, kFirstFiller + kFillers - 1);
    EXPECT_FALSE(inventory->productAt(inventory->rowCount()));
    m_window->setRootViewController(nullptr);
}

TEST_F(LargeCatalogue, ALongListIsSortedAsideAndTheLastOrderChosenWins)
{
    setUpCatalogue();
    drainWorkers();
    auto byName = gridIds();
    auto& center = core::NotificationCenter::defaultCenter();
    center.post("SORT_PRODUCT", 2);
    EXPECT_TRUE(grid()->isReadingProducts());
    EXPECT_EQ(gridIds(), byName) << "the old order shows while the new one is sorted";
    center.post("SORT_PRODUCT", 1);
    drainWorkers();
    EXPECT_FALSE(grid()->isReadingProducts());
    EXPECT_EQ(grid()->sortType(), 1);
    const auto& products = grid()->productArray();
    ASSERT_EQ(products.size(), byName.size());
    EXPECT_TRUE(std::is_sorted(products.begin(), products.end(),
        [](const auto& a, const auto& b) { return a->product_sku.value_or("") < b->product_sku.value_or(""); }));
    EXPECT_EQ(grid()->tileAt(0)->productId(), products.front()->product_id);
}

// The tiles made when a list read on a worker lands show what the store holds: thumbnails and
// none, prices with a discount in force, ended or none, hidden prices and no price record.
TEST_F(LargeCatalogue, TilesOfAListReadAsideShowTheirThumbnailsAndPricesAsStored)
{
    setUpCatalogue();
    landOnce();
    ASSERT_TRUE(grid()->isShowingFirstScreenful());
    expectTilesAsRead();
    drainWorkers();
    core::NotificationCenter::defaultCenter().post("SORT_PRODUCT", 2);
    drainWorkers();
    ASSERT_EQ(grid()->sortType(), 2);
    expectTilesAsRead();
    // Read whole in price order: no first screenful.
    core::NotificationCenter::defaultCenter().post("displayFourColumn", 0);
    drainWorkers();
    ASSERT_FALSE(grid()->isReadingProducts());
    expectTilesAsRead();
}

// A tile tapped while only the first screenful shows opens a detail that browses the whole list,
// at the same place, once that lands; one left before it lands keeps what it had.
TEST_F(LargeCatalogue, ADetailOpenedFromTheFirstScreenfulBrowsesTheWholeListAtItsPlace)
{
    setUpCatalogue();
    landOnce();
    ASSERT_TRUE(grid()->isShowingFirstScreenful());
    auto first = grid()->productArray().size();
    constexpr int kTapped = 7;
    auto tile = grid()->tileAt(kTapped);
    ASSERT_TRUE(tile);
    grid()->didSelectedImage(*tile);
    auto navigation = grid()->navigationController();
    ASSERT_TRUE(navigation);
    auto detail = std::dynamic_pointer_cast<ProductDetailController>(navigation->viewControllers().back());
    ASSERT_TRUE(detail);
    m_driver->settle();
    int tappedId = detail->productID();
    EXPECT_EQ(detail->productArray().size(), first);

    drainWorkers();
    ASSERT_FALSE(grid()->isReadingProducts());
    auto whole = grid()->productArray().size();
    ASSERT_EQ(whole, kSampleAll + kFillers);
    EXPECT_EQ(detail->productArray().size(), whole);
    EXPECT_EQ(detail->productCount(), int(whole));
    EXPECT_EQ(detail->tag(), kTapped);
    EXPECT_EQ(detail->productArray()[kTapped]->product_id, tappedId);
    EXPECT_NE(detail->lblTitle()->text().find("( " + std::to_string(kTapped + 1) + " of " + std::to_string(whole) + " )"), std::string::npos)
        << detail->lblTitle()->text();

    // Back in the grid before the list lands: the detail gone from the stack is left alone.
    core::NotificationCenter::defaultCenter().post("displayFourColumn", 0);
    landOnce();
    ASSERT_TRUE(grid()->isShowingFirstScreenful());
    grid()->didSelectedImage(*grid()->tileAt(kTapped));
    auto left = std::dynamic_pointer_cast<ProductDetailController>(navigation->viewControllers().back());
    ASSERT_TRUE(left);
    navigation->popToRootViewController(false);
    drainWorkers();
    EXPECT_EQ(left->productArray().size(), first);
}
