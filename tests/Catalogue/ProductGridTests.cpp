/*
 * Tests the product grid of the catalogue: its rows, pages and columns, its sorting, the tiles
 * with their thumbnails and texts, and adding to an order from a tile. Lists and sort orders reach
 * the grid mostly through notifications such as refushRightData and SORT_PRODUCT, and the tests
 * then read the state back from grid(). Slow work waits in a queue until drainWorkers runs it, so
 * a test can look at the grid before and after that moment. Tiles are cached by product id;
 * several tests keep a pointer to a tile to tell reuse from replacement.
 */
#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Catalogue/DetailCell.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/OrderAdder.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/PullUpRefreshView.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/QuoteOrders/AddToOrderController.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/Language.h"
#include "Core/UpdatedProducts.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tests/Database/StoreTestSupport.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/ScrollView.h"

#include <fstream>

using namespace catalogue_testing;

namespace {

class ProductGrid : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        setUpCatalogue();
    }
    // Shows the first n sample products as a tag's products.
    void showProducts(size_t n)
    {
        // The count is capped at what the store holds, because growing the list would add null
        // records.
        auto all = DataAccessManager::sharedDataModel()->getAllProducts();
        all.resize(std::min(n, all.size()));
        core::NotificationCenter::defaultCenter().post("refushRightData", catalog::TagProducts{{"some", all}});
    }
    std::shared_ptr<gfx::Image> imageOf(int index) { return grid()->tileAt(index)->productImageView()->image(); }
    // Compared with a tile's image by pointer, so the checks rely on the same name giving the same
    // image object.
    std::shared_ptr<gfx::Image> placeholder() { return BundleImage::named(PublicFunction::placeholderOfType(PublicFunction::ProductImage)); }
    bool toastShows(const std::string& key)
    {
        auto texts = m_driver->visibleTexts();
        return std::find(texts.begin(), texts.end(), Language::stringWithName(key)) != texts.end();
    }
};

}

TEST_F(ProductGrid, RowsPagesAndFooterAroundAMultipleOfTheColumns)
{
    struct Case {
        size_t products;
        int rows;
        int pages;
        bool footer;
    };
    // At four columns the rows come to products / 4 + 1, so a full last row is followed by an
    // empty one: 8 gives 3 and 36 gives 10. A page has nine rows, which makes 36 the first of
    // these counts to need a second page and a footer to pull it in.
    for (const auto& c : std::vector<Case>{{1, 1, 1, false}, {8, 3, 1, false}, {35, 9, 1, false}, {36, 10, 2, true}}) {
        showProducts(c.products);
        EXPECT_EQ(grid()->stylerownum(), c.rows) << c.products;
        EXPECT_EQ(grid()->kNumberOfPages(), c.pages) << c.products;
        EXPECT_EQ(!grid()->refreshHeaderView()->isHidden(), c.footer) << c.products;
        EXPECT_EQ(grid()->currentscrollpage(), 1);
    }
    // 36 products: the second page holds only the empty extra row.
    auto scroll = grid()->productShowView();
    EXPECT_EQ(scroll->contentSize().height, 9 * 212 + 80);
    EXPECT_EQ(grid()->refreshHeaderView()->frame(), (gfx::Rect{0, 9 * 212, 774, 80}));
    // Brings in the next page. With the last page in, the footer is hidden and its 80 give way to
    // a gap of 5 and one more row: 1908 + 5 + 212 = 2125.
    grid()->doneLoadingTableViewData();
    EXPECT_EQ(grid()->currentscrollpage(), 2);
    EXPECT_TRUE(grid()->refreshHeaderView()->isHidden());
    EXPECT_EQ(scroll->contentSize().height, 9 * 212 + 5 + 212);
    grid()->doneLoadingTableViewData();
    EXPECT_EQ(grid()->currentscrollpage(), 2) << "past the last page only the footer is told";
}

TEST_F(ProductGrid, LaterPagesStandFivePointsLowerUntilThePaneMoves)
{
    showProducts(sample_catalogue::kProducts);
    EXPECT_EQ(grid()->kNumberOfPages(), 2);
    EXPECT_EQ(grid()->tileAt(36), nullptr) << "nine rows at a time";
    grid()->doneLoadingTableViewData();
    // 9 * 212 + 5: the five points come before the second page, while tile 35 in the ninth row is
    // still at 8 * 212 = 1696.
    EXPECT_EQ(grid()->tileAt(36)->frame().origin.y, 1913);
    EXPECT_EQ(grid()->tileAt(35)->frame().origin.y, 8 * 212);
    EXPECT_TRUE(grid()->tileAt(35)->devideImageView()->isHidden());
    EXPECT_FALSE(grid()->tileAt(34)->devideImageView()->isHidden());
    // Laying out again drops the five points, so the same tile moves from 1913 to 1908. With five
    // columns index 36 would be second in its row; x 7 shows that it is still the first of four.
    grid()->switchLayoutWithColumnNum(5);
    EXPECT_EQ(grid()->tileAt(36)->frame(), (gfx::Rect{7, 1908, 204, 212}));
    EXPECT_EQ(grid()->scrolllinestyle(), 4) << "the column count stays";
}

TEST_F(ProductGrid, TheNormalLeftPanelGivesFiveColumnsOnBothSides)
{
    useLeftPanelType("normal");
    showProducts(10);
    EXPECT_EQ(grid()->scrolllinestyle(), 5);
    EXPECT_TRUE(m_application->isDisplayFiveColum());
    m_catalog->setMasterViewHidded(true);
    advance(1);
    EXPECT_EQ(grid()->tileAt(4)->frame(), (gfx::Rect{7 + 4 * 204, 0, 204, 212})) << "the last tile ends at 1027";
    m_catalog->setMasterViewHidded(false);
    advance(1);
    EXPECT_EQ(grid()->productShowView()->frame(), (gfx::Rect{250, 0, 1024, 638}));
    // With the pane back the tiles narrow to 193 and start at 0, putting the fifth at 772.
    EXPECT_EQ(grid()->tileAt(4)->frame(), (gfx::Rect{4 * 193, 0, 193, 212}));
}

TEST_F(ProductGrid, ACategoryListsItsLeavesAndTheCategoriesWithProductsOfTheirOwn)
{
    auto& center = core::NotificationCenter::defaultCenter();
    center.post("displayFourColumn", 1);
    // Desks has products of its own, so Standing desks (below it) are not included; Chairs are.
    auto store = DataAccessManager::sharedDataModel();
    std::vector<int> expected;
    for (const auto& product : store->getProductsByCategory_id(4))
        expected.push_back(product->product_id);
    for (const auto& product : store->getProductsByCategory_id(5))
        expected.push_back(product->product_id);
    // Both lists are sorted because only the set of products matters, not the grid's order.
    auto ids = gridIds();
    std::sort(ids.begin(), ids.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(m_catalog->lblTitle()->text(), "Office");

    // A product linked to two categories of one branch shows once.
    ASSERT_TRUE(store->saveToDatabasePxrefC(RecordList<kalvoria_product_category_xref_Entity>{
        std::make_shared<kalvoria_product_category_xref_Entity>(kalvoria_product_category_xref_Entity{5, 7})}));
    // The same category is opened again, so an unchanged count means the second link added no
    // second tile.
    center.post("displayFourColumn", 1);
    EXPECT_EQ(gridIds().size(), expected.size());
    center.post("displayFourColumn", 0);
    EXPECT_EQ(m_catalog->lblTitle()->text(), Language::stringWithName("CATALOG_"));
}

TEST_F(ProductGrid, TheThreeSorts)
{
    auto& center = core::NotificationCenter::defaultCenter();
    auto names = [&] {
        std::vector<std::string> result;
        for (const auto& product : grid()->productArray())
            result.push_back(product->product_name.value_or(""));
        return result;
    };
    auto sorted = names();
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    // 1 orders by SKU, 2 by price and 0 by name, the order the grid starts with.
    center.post("SORT_PRODUCT", 1);
    std::vector<std::string> skus;
    for (const auto& product : grid()->productArray())
        skus.push_back(product->product_sku.value_or(""));
    EXPECT_TRUE(std::is_sorted(skus.begin(), skus.end()));
    center.post("SORT_PRODUCT", 2);
    EXPECT_EQ(grid()->sortType(), 2);
    auto store = DataAccessManager::sharedDataModel();
    // Unpriced first, then by the price that applies (a discount in force counts).
    std::vector<double> prices;
    for (const auto& product : grid()->productArray()) {
        auto price = store->getPriceEntityByProductId(product->product_id);
        // The price the sort should have used: -1 for an unpriced product, the discount price
        // while the discount is in force, the plain price otherwise. The -1 puts unpriced products
        // in front even of a price of 0.
        prices.push_back(price->price < 0 ? -1 : price->discount_flag ? price->discount_price : price->price);
    }
    EXPECT_EQ(prices.front(), -1);
    EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
    // Makes sure the list holds a product whose discount is running; without one the discount
    // branch above would go untested.
    auto three = std::find_if(grid()->productArray().begin(), grid()->productArray().end(),
                              [](const auto& p) { return p->product_id == 3; });
    ASSERT_NE(three, grid()->productArray().end());
    EXPECT_TRUE(store->getPriceEntityByProductId(3)->discount_flag);
    center.post("SORT_PRODUCT", 7);
    EXPECT_EQ(grid()->sortType(), 7) << "an unknown sort keeps the order";
}

// A price order of several hundred products reads their prices on a worker, which would hold the
// loop past a frame; the list shows in its old order until it lands. A name order stays here.
TEST_F(ProductGrid, APriceOrderOfSeveralHundredProductsIsSortedAside)
{
    constexpr int kCount = DetailViewController::kPricesAsideAbove + 100;
    RecordList<kalvoria_product_Entity> products;
    RecordList<kalvoria_product_price_Entity> prices;
    for (int i = 0; i < kCount; ++i) {
        // Names rise with i and prices fall with it, so the price order must be the name order
        // reversed. Starting the number at 10000 keeps its digits equal in count, so text order
        // matches number order.
        auto product = std::make_shared<kalvoria_product_Entity>();
        product->product_id = 50000 + i;
        product->product_name = "Bulk " + std::to_string(10000 + i);
        product->product_publish = 1;
        products.push_back(product);
        auto price = std::make_shared<kalvoria_product_price_Entity>();
        price->price_id = 50000 + i;
        price->product_id = product->product_id;
        price->price = kCount - i;
        prices.push_back(price);
    }
    auto store = DataAccessManager::sharedDataModel();
    // The price order reads prices from the store, so posting the list alone would not be enough.
    ASSERT_TRUE(store->saveToDatabaseProduct(products));
    ASSERT_TRUE(store->saveToDatabasePrice(prices));
    core::NotificationCenter::defaultCenter().post("refushRightData", catalog::TagProducts{{"bulk", products}});
    drainWorkers();
    auto byName = gridIds();
    ASSERT_EQ(byName.size(), size_t(kCount));
    EXPECT_EQ(byName.front(), 50000);

    // The post returns with the prices still unread: the grid says it is reading and keeps the
    // name order until the workers are drained.
    core::NotificationCenter::defaultCenter().post("SORT_PRODUCT", 2);
    EXPECT_TRUE(grid()->isReadingProducts());
    EXPECT_EQ(gridIds(), byName) << "the old order shows while the prices are read";
    drainWorkers();
    EXPECT_FALSE(grid()->isReadingProducts());
    EXPECT_EQ(grid()->sortType(), 2);
    auto byPrice = gridIds();
    EXPECT_EQ(byPrice, std::vector<int>(byName.rbegin(), byName.rend()));
    EXPECT_EQ(grid()->tileAt(0)->productId(), byPrice.front());

    core::NotificationCenter::defaultCenter().post("SORT_PRODUCT", 0);
    EXPECT_FALSE(grid()->isReadingProducts());
    EXPECT_EQ(gridIds(), byName);
}

TEST_F(ProductGrid, TheTileCacheSurvivesRelayoutsAndIsEmptiedBySorting)
{
    // Held by the test, so a new tile cannot turn up at the same address and pass for the old one.
    auto first = grid()->tileAt(0);
    int id = grid()->productArray()[0]->product_id;
    core::NotificationCenter::defaultCenter().post("switchProductStyle");
    EXPECT_EQ(grid()->productCellDic().at(id), first);
    EXPECT_EQ(grid()->tileAt(0), first);
    MasterViewController::getCurrentState();
    // The grid is in name order already, yet sorting by name again still builds new tiles.
    core::NotificationCenter::defaultCenter().post("SORT_PRODUCT", 0);
    EXPECT_NE(grid()->productCellDic().at(id), first);
}

TEST_F(ProductGrid, TheFirstThreeRowsShowThumbnailsAtOnceTheOthersFromTheQueue)
{
    // Finishes the work queued during setup, so what is pending later belongs to the new list.
    drainWorkers();
    showProducts(sample_catalogue::kProducts);
    // Index 11 ends the third row of four. Being unlike the placeholder is not enough by itself,
    // as a null image would pass that too, hence both checks.
    EXPECT_TRUE(imageOf(11));
    EXPECT_NE(imageOf(11), placeholder());
    EXPECT_FALSE(imageOf(12)) << "row 4 waits for the queue";
    EXPECT_GE(m_workers->pendingCount(), 1u);
    drainWorkers();
    ASSERT_TRUE(imageOf(12));
    EXPECT_NE(imageOf(12), placeholder());
    EXPECT_TRUE(imageOf(35));
}

TEST_F(ProductGrid, QueuedThumbnailsForAListThatChangedMeanwhileAreDropped)
{
    showProducts(sample_catalogue::kProducts);
    // Its thumbnail is still queued; holding the tile keeps it alive for the check after the list
    // is gone.
    auto stale = grid()->tileAt(12);
    // A sort empties the cache: the queued images belong to tiles it no longer maps.
    core::NotificationCenter::defaultCenter().post("SORT_PRODUCT", 1);
    // Empty tag products replace the list as well, so the queue runs when neither the cache nor
    // the list knows the tile.
    core::NotificationCenter::defaultCenter().post("refushRightData", catalog::TagProducts{});
    drainWorkers();
    EXPECT_FALSE(stale->productImageView()->image());
}

TEST_F(ProductGrid, OnlyThePagesNextToTheViewKeepTheirThumbnails)
{
    // Five loaded pages of four columns: 36 tiles a page.
    RecordList<kalvoria_product_Entity> products;
    for (int i = 0; i < 5 * 36; ++i) {
        auto product = std::make_shared<kalvoria_product_Entity>();
        product->product_id = 50000 + i;
        product->product_name = "P" + std::to_string(i);
        products.push_back(product);
    }
    core::NotificationCenter::defaultCenter().post("refushRightData", catalog::TagProducts{{"many", products}});
    auto scroll = grid()->productShowView();
    // The extra 10 points carry the view past the gap in front of later pages: for page 1 the
    // offset is 1918, and that page starts at 1913.
    auto scrollToPage = [&](int page) { scroll->setContentOffset({0, page * 9 * 212 + 10.0}); };
    auto held = [&](int page) { return imageOf(page * 36) && imageOf(page * 36 + 35); };
    // As a user loads them: each page at the bottom of the one before.
    for (int page = 1; page < 5; ++page) {
        scrollToPage(page - 1);
        grid()->doneLoadingTableViewData();
        drainWorkers();
        EXPECT_TRUE(held(page - 1) && held(page)) << page;
    }
    ASSERT_EQ(grid()->currentscrollpage(), 5);
    // Pages count from 0 here, while currentscrollpage counts from 1. With the view on page 3,
    // pages 2 to 4 keep their images and pages 0 and 1 have lost theirs.
    EXPECT_EQ(grid()->imagesPage(), 3);
    EXPECT_FALSE(imageOf(0));
    EXPECT_FALSE(imageOf(36 + 35));
    EXPECT_TRUE(held(2));
    scrollToPage(4);
    EXPECT_FALSE(imageOf(2 * 36 + 35));
    EXPECT_TRUE(held(3) && held(4));

    // Back to the top: its pages decode again; page 2's decodes, queued on the way, land after it
    // left the neighbourhood and are not applied.
    scrollToPage(3);
    scrollToPage(0);
    EXPECT_FALSE(imageOf(36)) << "decoded on the queue";
    drainWorkers();
    EXPECT_TRUE(held(0));
    EXPECT_TRUE(held(1));
    EXPECT_FALSE(imageOf(2 * 36));
    EXPECT_FALSE(imageOf(3 * 36 + 35));
    EXPECT_FALSE(imageOf(4 * 36));
}

TEST_F(ProductGrid, MissingUnreadableOrUnsafeThumbnailsShowThePlaceholder)
{
    // The dummy name x serves only to find the folder the product thumbnails live in.
    auto folder = PublicFunction::filePathWithName("x", PublicFunction::ProductImage)->parent_path();
    std::filesystem::remove(folder / "p1-thumb.png");
    { std::ofstream(folder / "p2-thumb.png") << "not an image"; }
    auto unsafe = std::make_shared<kalvoria_image_Entity>();
    unsafe->image_id = 3;
    unsafe->key_id = 3;
    // This path leads out of the thumbnail folder, and the tile of product 3 is expected to show
    // the placeholder for it.
    unsafe->image_thumb_address = "../p4-thumb.png";
    unsafe->image_isdault = 1;
    unsafe->image_publis = 1;
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseImage(RecordList<kalvoria_image_Entity>{unsafe}));
    auto all = DataAccessManager::sharedDataModel()->getAllProducts();
    RecordList<kalvoria_product_Entity> chosen;
    for (int id : {1, 2, 3})
        chosen.push_back(*std::find_if(all.begin(), all.end(), [id](const auto& p) { return p->product_id == id; }));
    core::NotificationCenter::defaultCenter().post("refushRightData", catalog::TagProducts{{"x", chosen}});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(imageOf(i), placeholder()) << i;
}

TEST_F(ProductGrid, TileTextsStartWithTheThumbnailClearOfThePane)
{
    showProducts(8);
    for (bool paneHidden : {false, true}) {
        SCOPED_TRACE(paneHidden);
        m_catalog->setMasterViewHidded(paneHidden);
        advance(1);
        // Taken after the pane has moved and in the same coordinates as the tiles' edges below,
        // which sit in other parent views.
        double paneEdge = pane()->view()->convertRectTo(pane()->view()->bounds(), nullptr).maxX();
        for (int index : {0, 1}) {
            auto tile = grid()->tileAt(index);
            ASSERT_TRUE(tile);
            auto left = [&](const std::shared_ptr<ui::View>& view) { return view->convertRectTo(view->bounds(), nullptr).minX(); };
            double thumbnail = left(tile->productImageView());
            for (const auto& label : {tile->catalogNameLabel(), tile->skuContentLabel(), tile->priceContentLabel()})
                EXPECT_EQ(left(label), thumbnail) << index;
            // Only the first column borders on the pane; the second is checked just for texts in
            // line with the thumbnail.
            if (index == 0)
                EXPECT_GE(left(tile->catalogNameLabel()), paneEdge + 5) << "the first column's texts stand clear of the pane";
        }
    }
}

TEST_F(ProductGrid, TheDiscountSitsOnThePriceLineWhenBothFit)
{
    DetailCell cell;
    cell.priceContentLabel()->setText("$1.00");
    // The discount is placed by the width of the price text, so the price is set first.
    cell.setDiscountprice(std::string("$0.80"));
    EXPECT_EQ(cell.discountpriceLabel()->frame().origin.y, 175);
    EXPECT_GT(cell.discountpriceLabel()->frame().origin.x, DetailCell::kTextInset + 20);
    EXPECT_FALSE(cell.priceContentLabel()->subviews().empty()) << "struck through";
    cell.priceContentLabel()->setText("¥1,234,567.00");
    cell.setDiscountprice(std::string("¥987,654.00"));
    // The long texts do not fit side by side, so the discount drops from y 175 to 190 and back to
    // the text inset.
    EXPECT_EQ(cell.discountpriceLabel()->frame(), (gfx::Rect{DetailCell::kTextInset, 190, 120, 20}));
    // One line, not two: setting a discount again replaces the old strike-through.
    EXPECT_EQ(cell.priceContentLabel()->subviews().size(), 1u);
    cell.setDiscountprice(std::nullopt);
    EXPECT_EQ(cell.discountpriceLabel()->frame(), (gfx::Rect{0, 0, 0, 0}));
    EXPECT_TRUE(cell.priceContentLabel()->subviews().empty());

    // The sample's unpriced product hides its price; one with a running discount shows both.
    cell.setProductId(5);
    EXPECT_TRUE(cell.priceContentLabel()->isHidden());
    cell.setProductId(3);
    EXPECT_FALSE(cell.priceContentLabel()->isHidden());
    EXPECT_FALSE(cell.discountpriceLabel()->text().empty());
}

TEST_F(ProductGrid, AddingWithoutChoicesAddsACopyAtOnce)
{
    showProducts(sample_catalogue::kProducts);
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    auto tile = grid()->tileAt(0);
    ASSERT_FALSE(tile->addOrderBtn()->isHidden());
    tile->addOrderBtnTapped();
    EXPECT_TRUE(toastShows("ADDTOORDERSUCCESS"));
    ASSERT_TRUE(store->currentQuoteOrder());
    ASSERT_EQ(store->currentQuoteOrder()->items.size(), 1u);
    auto line = store->currentQuoteOrder()->items[0];
    // The line holds a copy of the record, which is why the 99 written to the grid's record below
    // cannot reach it.
    EXPECT_NE(line->product, grid()->productArray()[0]);
    grid()->productArray()[0]->count = 99;
    tile->addOrderBtnTapped();
    EXPECT_EQ(line->quantity, 2);
    EXPECT_EQ(line->product->count, 1) << "a later add leaves the line's record alone";
}

TEST_F(ProductGrid, AProductWithChoicesOpensTheAddToOrderPopoverAtItsTile)
{
    auto& products = grid()->productArray();
    auto it = std::find_if(products.begin(), products.end(), [](const auto& p) { return p->product_id == 3; });
    ASSERT_NE(it, products.end());
    auto tile = grid()->tileAt(int(it - products.begin()));
    tile->addOrderBtnTapped();
    auto popover = grid()->orderAdder()->addToOrderPopController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize(), (gfx::Size{400, 250}));
    auto panel = std::dynamic_pointer_cast<AddToOrderController>(popover->contentViewController());
    ASSERT_TRUE(panel);
    confirmWithFirstChoices(*panel);
    advance(1);
    // This popover closes once the choices are confirmed, unlike those of the comparison and
    // related-products panels.
    EXPECT_FALSE(popover->isPopoverVisible());
    ASSERT_TRUE(QuoteOrderStore::sharedQuoteOrderStore()->currentQuoteOrder());
    EXPECT_EQ(QuoteOrderStore::sharedQuoteOrderStore()->currentQuoteOrder()->items[0]->product->product_id, 3);
}

TEST_F(ProductGrid, AnotherCurrencyAsksToDropOrSaveTheOrderFirst)
{
    // Sample product 1 is priced in USD, product 2 in CNY.
    auto all = DataAccessManager::sharedDataModel()->getAllProducts();
    RecordList<kalvoria_product_Entity> two;
    for (int id : {1, 2})
        two.push_back(*std::find_if(all.begin(), all.end(), [id](const auto& p) { return p->product_id == id; }));
    core::NotificationCenter::defaultCenter().post("refushRightData", catalog::TagProducts{{"x", two}});
    // The posted order may differ from the grid's after sorting, so a product's index is found in
    // the grid's own list.
    auto indexOf = [&](int id) {
        auto& list = grid()->productArray();
        return int(std::find_if(list.begin(), list.end(), [id](const auto& p) { return p->product_id == id; }) - list.begin());
    };
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    grid()->tileAt(indexOf(1))->addOrderBtnTapped();
    auto first = store->currentQuoteOrder();
    // A product in CNY cannot join the order in USD, so the tap asks instead of adding.
    grid()->tileAt(indexOf(2))->addOrderBtnTapped();
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->tag(), OrderAdder::kCurrencyAlertTag);
    EXPECT_EQ(alerts[0]->message(), Language::stringWithName("NOTTHESAMEMONEYCY"));
    alerts[0]->dismissWithClickedButtonIndex(0, false);
    // The test passes the answer to the delegate itself after taking the alert down: 0 stands for
    // DONTSAVE, 1 for SAVE.
    alerts[0]->delegate()->clickedButtonAtIndex(*alerts[0], 0);
    ASSERT_TRUE(store->currentQuoteOrder());
    EXPECT_NE(store->currentQuoteOrder(), first) << "DONTSAVE drops the order and starts a new one";
    EXPECT_EQ(store->currentQuoteOrder()->items.size(), 1u);
    EXPECT_EQ(store->currentQuoteOrder()->items[0]->currency, "CNY");

    // SAVE stores the order first; a failed save shows "FAILED" and adds nothing.
    grid()->tileAt(indexOf(1))->addOrderBtnTapped();
    auto ask = ui::AlertView::visibleAlerts().at(0);
    ask->dismissWithClickedButtonIndex(1, false);
    ask->delegate()->clickedButtonAtIndex(*ask, 1);
    EXPECT_EQ(store->currentQuoteOrder()->items[0]->currency, "USD");
    // One stored order: the CNY one just saved. The USD order dropped earlier was never written.
    EXPECT_EQ(store_testing::column(DataAccessManager::dataFilePath(), "select count(*) from kalvoria_quote_order"),
              std::vector<std::string>{"1"});

    store_testing::runSql(DataAccessManager::dataFilePath(), "drop table kalvoria_quote_order_item");
    grid()->tileAt(indexOf(2))->addOrderBtnTapped();
    ask = ui::AlertView::visibleAlerts().at(0);
    ask->dismissWithClickedButtonIndex(1, false);
    ask->delegate()->clickedButtonAtIndex(*ask, 1);
    auto failed = ui::AlertView::visibleAlerts();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]->message(), Language::stringWithName("FAILED"));
    ASSERT_TRUE(store->currentQuoteOrder()) << "a failed save keeps the order";
    ASSERT_EQ(store->currentQuoteOrder()->items.size(), 1u);
    EXPECT_EQ(store->currentQuoteOrder()->items[0]->currency, "USD");
}

TEST_F(ProductGrid, TilesOfProductsChangedBySynchronisationRefreshAtTheNextLayout)
{
    int id = grid()->productArray()[0]->product_id;
    auto tile = grid()->tileAt(0);
    auto product = grid()->productArray()[0];
    // Changed in place, as the tile's record is the one in the grid's list; the label follows at
    // the next layout.
    product->product_name = "Renamed";
    UpdatedProducts::sharedInstance()->add(id);
    // A second id besides the tile's: the final check wants the whole set emptied, not only the id
    // that was refreshed.
    UpdatedProducts::sharedInstance()->add(9999);
    core::NotificationCenter::defaultCenter().post("switchProductStyle");
    // The cached tile is refreshed and kept, not replaced.
    EXPECT_EQ(grid()->productCellDic().at(id), tile);
    EXPECT_EQ(grid()->tileAt(0), tile);
    EXPECT_EQ(tile->catalogNameLabel()->text(), "Renamed");
    EXPECT_TRUE(UpdatedProducts::sharedInstance()->needUpdateProductIDs().empty());
}

TEST_F(ProductGrid, TheTitleOfAnOpenedProductCountsItsPlace)
{
    showProducts(40);
    // The count starts from 1, so index 2 reads as 3 of 40, and the name comes from the grid's
    // sorted list.
    grid()->tileAt(2)->onClickImage();
    EXPECT_EQ(m_catalog->lblTitle()->text(), grid()->productArray()[2]->product_name.value_or("") + "  ( 3 of 40 )");
}
