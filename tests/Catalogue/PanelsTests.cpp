/*
 * Checks the comparison, favourites and related-products panels against the sample catalogue. The
 * two open helpers write rows to the store, press the catalogue's button and hand back the
 * controller it presents; the related-products panel is built and pushed by its own test. The
 * tests then call the panels' handlers directly and compare frames, texts, stored rows and
 * delegate counts. A tap on a product is followed through the setCatalogLayOut notification, whose
 * request carries a product list and an index into it.
 */
#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Catalogue/CompareCell.h"
#include "Classes/Catalogue/DetailCell.h"
#include "Classes/Catalogue/ProductCompareController.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Catalogue/ProductFavoriteController.h"
#include "Classes/Catalogue/RelatedProductViewcontroller.h"
#include "Classes/Common/IconButton.h"
#include "Classes/QuoteOrders/AddToOrderController.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tests/Database/StoreTestSupport.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/ScrollView.h"

using namespace catalogue_testing;

namespace {

// Counts the change callbacks of both panels, so a test can tell one report per user action from
// one report per removed product.
struct ListListener : ProductCompareDelegate, ProductFavoriteDelegate {
    void changeAddCompareButtonState() override { ++compares; }
    void changeAddFavoriteButtonState() override { ++favorites; }
    int compares = 0;
    int favorites = 0;
};

class Panels : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        setUpCatalogue();
    }
    // Each id must belong to the sample catalogue, because its record is read for the SKU and name
    // to store. The rows go in before the button is pressed, so the panel opens on a filled list.
    // The cast gives null when nothing, or some other controller, is presented.
    std::shared_ptr<ProductCompareController> openCompare(std::vector<int> ids)
    {
        auto store = DataAccessManager::sharedDataModel();
        for (int id : ids) {
            auto product = store->getProductByProductId(id);
            EXPECT_TRUE(store->saveToDatabaseCompare(id, product->product_sku, product->product_name));
        }
        m_catalog->btnCompareClicked();
        advance(1);
        return std::dynamic_pointer_cast<ProductCompareController>(m_catalog->presentedViewController());
    }
    // Stores products 1 to count, so the sample must hold that whole run of ids. A second call in
    // one test needs the earlier rows removed and the earlier panel closed first.
    std::shared_ptr<ProductFavoriteController> openFavorites(int count)
    {
        auto store = DataAccessManager::sharedDataModel();
        for (int id = 1; id <= count; ++id) {
            auto product = store->getProductByProductId(id);
            EXPECT_TRUE(store->saveToDatabaseFavorite(id, product->product_sku, product->product_name));
        }
        m_catalog->btnFavoritesClicked();
        advance(1);
        return std::dynamic_pointer_cast<ProductFavoriteController>(m_catalog->presentedViewController());
    }
    std::shared_ptr<ProductDetailController> openedProduct()
    {
        return std::dynamic_pointer_cast<ProductDetailController>(m_catalog->detailController()->topViewController());
    }
};

}

TEST_F(Panels, ComparisonColumnsCaptionsAndContentWidth)
{
    auto panel = openCompare({1, 2, 3, 4, 5});
    ASSERT_TRUE(panel);
    // Columns are 180 wide: five give 5 * 180 = 900, and the third starts at 2 * 180 = 360.
    EXPECT_EQ(panel->compareScrollView()->contentSize(), (gfx::Size{900, 600}));
    EXPECT_EQ(panel->columnAt(2)->frame(), (gfx::Rect{360, 0, 180, 600}));
    EXPECT_TRUE(panel->columnAt(4)->devideImageView()->isHidden());
    EXPECT_FALSE(panel->columnAt(3)->devideImageView()->isHidden());
    // The first pair fixes the element type, and its 263.0 makes y a double; the braced pairs
    // after it convert to that type.
    for (auto [label, y] : {std::pair{panel->nameLabel(), 263.0}, {panel->priceLabel(), 321.0}, {panel->SKULabel(), 382.0},
                            {panel->descriptionLabel(), 440.0}})
        EXPECT_EQ(label->frame(), (gfx::Rect{30, y, 230, 40}));
    EXPECT_EQ(panel->priceLabel()->text(), Language::stringWithName("PRICE") + ":");
    // Product 3's discount runs: struck through with the discount 20 points right of its text.
    auto discounted = panel->columnAt(2);
    EXPECT_FALSE(discounted->priceLabel()->subviews().empty());
    EXPECT_GT(discounted->disCountpriceLabel()->frame().origin.x, 20);
    EXPECT_EQ(discounted->disCountpriceLabel()->textColor(), gfx::Color::purple());
    EXPECT_TRUE(panel->columnAt(4)->priceLabel()->isHidden()) << "product 5 has no price";

    auto listener = std::make_shared<ListListener>();
    panel->setCompareDelegate(listener);
    panel->deleteSingleCompare(*panel->columnAt(0)->smallCloseBtn());
    EXPECT_EQ(panel->compareProductsArray().size(), 4u);
    EXPECT_EQ(panel->compareScrollView()->contentSize().width, 720) << "four fill the width";
    EXPECT_EQ(listener->compares, 1);
    EXPECT_EQ(DataAccessManager::sharedDataModel()->getCompares().size(), 4u);
    panel->removeAll();
    EXPECT_FALSE(panel->columnAt(0));
    EXPECT_EQ(listener->compares, 2);
    EXPECT_TRUE(DataAccessManager::sharedDataModel()->getCompares().empty());
    EXPECT_TRUE(m_catalog->presentedViewController()) << "the panel stays open";
}

TEST_F(Panels, VanishedProductsShowTheirStoredTextsAndOpenNothing)
{
    auto panel = openCompare({1, 2, 3, 4});
    // The store is changed underneath the open panel, so getCompareShowData has to run again
    // before the second column can show the loss.
    store_testing::runSql(DataAccessManager::dataFilePath(), "update kalvoria_product set product_publish = -1 where product_id = 2");
    panel->getCompareShowData();
    auto gone = panel->columnAt(1);
    EXPECT_EQ(gone->productNameLabel()->text(), panel->compareProductsArray()[1]->product_name.value_or(""));
    EXPECT_TRUE(gone->priceLabel()->isHidden());
    EXPECT_TRUE(gone->addOrderBtn()->isHidden());
    NotificationLog log({"setCatalogLayOut"});
    panel->didSelectedCompareCell(*gone);
    EXPECT_TRUE(log.entries.empty());
    // Tapping the third column: the list leaves the vanished entry out and the index follows.
    panel->didSelectedCompareCell(*panel->columnAt(2));
    // Columns hold 1, 2, 3, 4 and the posted list holds 1, 3, 4, so column index 2 turns into list
    // index 1.
    ASSERT_EQ(log.entries.size(), 1u);
    auto request = std::any_cast<catalog::LayOutRequest>(log.entries[0].object);
    EXPECT_EQ(request.index, 1);
    ASSERT_EQ(request.products.size(), 3u);
    EXPECT_EQ(request.products[1]->product_id, 3);
    advance(1);
    EXPECT_FALSE(m_catalog->presentedViewController());
    ASSERT_TRUE(openedProduct());
    EXPECT_EQ(openedProduct()->productID(), 3);
}

TEST_F(Panels, ComparisonAddsWithTheAttributePopoverLeftOpen)
{
    auto panel = openCompare({3, 6});
    // Product 6 has no choices to make and goes straight into a new order; product 3 offers some
    // and opens the popover.
    panel->addToOrder(*panel->columnAt(1));
    ASSERT_TRUE(QuoteOrderStore::sharedQuoteOrderStore()->currentQuoteOrder());
    panel->addToOrder(*panel->columnAt(0));
    auto popover = panel->orderAdder()->addToOrderPopController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    confirmWithFirstChoices(*std::dynamic_pointer_cast<AddToOrderController>(popover->contentViewController()));
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(QuoteOrderStore::sharedQuoteOrderStore()->currentQuoteOrder()->items.size(), 2u);
}

TEST_F(Panels, FavouritesFiveToARowAndRetaggedAfterADelete)
{
    auto panel = openFavorites(7);
    ASSERT_TRUE(panel);
    // Tile 4 starts at 5 + 4 * 201.8 = 812.2 and ends the row, so tile 5 opens the second row at y
    // 215.
    double step = 1009.0 / 5;
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(panel->tileAt(i)->frame().origin.x, 5 + i * step);
    EXPECT_TRUE(panel->tileAt(4)->devideImageView()->isHidden());
    EXPECT_EQ(panel->tileAt(5)->frame().origin.y, 215);
    // Two rows take only 430; the content is kept at 713 until the rows outgrow it.
    EXPECT_EQ(panel->tilesScrollView()->contentSize().height, 713);
    // Taken before the delete, because the fourth tile's product moves to index 2 afterwards.
    auto fourth = panel->tileAt(3)->catalogNameLabel()->text();
    auto listener = std::make_shared<ListListener>();
    panel->setFavDelegate(listener);
    std::shared_ptr<ui::Button> remove;
    // The delete button carries the tile's index in its tag, so the one for index 2 is found by
    // type and tag together.
    for (const auto& view : panel->tileAt(2)->subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && view->tag() == ProductFavoriteController::kTileTagBase + 2)
            remove = button;
    }
    ASSERT_TRUE(remove);
    panel->deleteSingleFavorite(*remove);
    EXPECT_EQ(panel->tileAt(2)->catalogNameLabel()->text(), fourth);
    // Six tiles remain and are numbered afresh: the last is index 5 with tag 3005, and index 6 is
    // empty.
    EXPECT_EQ(panel->tileAt(5)->tag(), 3005);
    EXPECT_FALSE(panel->tileAt(6));
    EXPECT_EQ(listener->favorites, 1);
    panel->removeAllFavorites();
    EXPECT_FALSE(panel->tileAt(0));
    EXPECT_EQ(listener->favorites, 2);
    EXPECT_TRUE(DataAccessManager::sharedDataModel()->getFavorites().empty());
}

TEST_F(Panels, TwentyFavouritesTakeAnEmptyRowOnceTheGridOutgrowsTheView)
{
    auto panel = openFavorites(20);
    // 20 / 5 + 1 gives five rows, the last one empty; 21 favourites also make five, with tile 20
    // alone at 4 * 215 = 860.
    EXPECT_EQ(panel->tilesScrollView()->contentSize().height, 5 * 215);
    // Empties the stored list and takes the panel down, so the second openFavorites starts from no
    // rows.
    panel->removeAllFavorites();
    panel->close();
    advance(1);
    auto more = openFavorites(21);
    EXPECT_EQ(more->tilesScrollView()->contentSize().height, 5 * 215);
    EXPECT_EQ(more->tileAt(20)->frame().origin.y, 4 * 215);
}

TEST_F(Panels, AFavouriteTapOpensItsProductWithTheListAndStoredTexts)
{
    auto store = DataAccessManager::sharedDataModel();
    // The row carries texts of its own, so the checks below can tell the stored name and SKU from
    // the product record's.
    ASSERT_TRUE(store->saveToDatabaseFavorite(2, std::string("OLD-SKU"), std::string("Old name")));
    ASSERT_TRUE(store->saveToDatabaseFavorite(3, std::string("KV-1021"), std::string("Leather Chair 1")));
    m_catalog->btnFavoritesClicked();
    advance(1);
    auto panel = std::dynamic_pointer_cast<ProductFavoriteController>(m_catalog->presentedViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->tileAt(0)->catalogNameLabel()->text(), "Old name");
    EXPECT_EQ(panel->tileAt(0)->skuContentLabel()->text(), "OLD-SKU");
    EXPECT_FALSE(panel->tileAt(0)->priceContentLabel()->text().empty()) << "the current price";
    NotificationLog log({"setCatalogLayOut"});
    panel->didSelectedImage(*panel->tileAt(1));
    ASSERT_EQ(log.entries.size(), 1u);
    auto request = std::any_cast<catalog::LayOutRequest>(log.entries[0].object);
    EXPECT_EQ(request.index, 1);
    EXPECT_EQ(request.products.size(), 2u);
    advance(1);
    EXPECT_FALSE(m_catalog->presentedViewController());
}

TEST_F(Panels, RelatedProductsOpenA509By582PopoverThatStaysOpen)
{
    auto panel = std::make_shared<RelatedProductViewcontroller>();
    auto store = DataAccessManager::sharedDataModel();
    auto related = store->getrelatedProductIDsByProductid(2);
    ASSERT_TRUE(related);
    // A copy, so product 3 can be appended; its choices make the last tile open the popover.
    RecordList<kalvoria_product_Entity> list = *related;
    list.push_back(store->getProductByProductId(3));
    panel->setRelatedArray(list);
    m_root->pushViewController(panel, false);
    advance(1);
    // Tiles stand 196 apart starting at 10, so the second is at 206.
    EXPECT_DOUBLE_EQ(panel->tileAt(1)->frame().origin.x, 10 + 196);
    EXPECT_EQ(panel->tileAt(0)->tag(), RelatedProductViewcontroller::kTileTagBase);
    panel->addToOrder(*panel->tileAt(int(list.size()) - 1));
    auto popover = panel->orderAdder()->addToOrderPopController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize(), (gfx::Size{509, 582}));
    confirmWithFirstChoices(*std::dynamic_pointer_cast<AddToOrderController>(popover->contentViewController()));
    EXPECT_TRUE(popover->isPopoverVisible());

    NotificationLog log({"setCatalogLayOut"});
    panel->didSelectedImage(*panel->tileAt(3));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(std::any_cast<catalog::LayOutRequest>(log.entries[0].object).index, 3);
}
