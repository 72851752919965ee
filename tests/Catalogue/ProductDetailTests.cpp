/*
 * Runs the product detail screen on the catalogue's own navigation stack, from its image strip and
 * tag row to ordering, toggles and browsing. All but the tag-row test get the screen from open(),
 * which fills in the product and an optional browse list before pushing it. They then call its
 * handlers and read back labels, order lines, alerts and toasts. alertText and toastShows clear
 * what they report, so one check does not leak into the next. Time moves through advance, which is
 * why delayed refreshes and fades can be checked at exact moments.
 */
#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/ProductAttributeView.h"
#include "Classes/Catalogue/ProductDescView.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Catalogue/ProductDetailImageController.h"
#include "Classes/Catalogue/RelatedProductViewcontroller.h"
#include "Classes/Catalogue/SwitchButton.h"
#include "Classes/Common/IconButton.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tests/Database/StoreTestSupport.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/LayerAnimation.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextField.h"

using namespace catalogue_testing;

namespace {

// An order screen that edits a line: records what the detail screen hands back.
struct RecordingOpener : ProductDetailDelegate {
    // Keeps the record itself rather than a copy, together with the line index, so a test can read
    // the quantity the screen wrote into count.
    void saveOrderItem(const std::shared_ptr<kalvoria_product_Entity>& product, int index) override
    {
        saved.push_back({product, index});
    }
    void back() override { ++backs; }
    std::vector<std::pair<std::shared_ptr<kalvoria_product_Entity>, int>> saved;
    int backs = 0;
};

class ProductDetail : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        setUpCatalogue();
    }
    // Opens product `id` on the grid stack with the given browse list of ids.
    std::shared_ptr<ProductDetailController> open(int id, std::vector<int> list = {})
    {
        auto store = DataAccessManager::sharedDataModel();
        auto detail = std::make_shared<ProductDetailController>();
        RecordList<kalvoria_product_Entity> products;
        for (int each : list)
            products.push_back(store->getProductByProductId(each));
        // Position of id in the list; the id has to be in it, or the index would point one past
        // the end. With an empty list the index is 0 and goes unused.
        int index = int(std::find(list.begin(), list.end(), id) - list.begin());
        detail->setProductEntity(store->getProductByProductId(id));
        detail->setProductID(id);
        if (!list.empty()) {
            detail->setProductArray(products);
            detail->setTag(index);
            detail->setProductCount(int(list.size()));
        }
        // The screen writes its title into the catalogue's label, for example the name followed by
        // ( 2 of 3 ).
        detail->setLblTitle(m_catalog->lblTitle());
        m_catalog->detailController()->pushViewController(detail, false);
        advance(0.5);
        return detail;
    }
    // Returns the message of the last alert in the list, or an empty text when there is none, and
    // takes down every alert on show. The list is a copy, so dismissing does not disturb the loop
    // over it.
    std::string alertText()
    {
        auto alerts = ui::AlertView::visibleAlerts();
        std::string text = alerts.empty() ? "" : alerts.back()->message();
        for (const auto& alert : alerts)
            alert->dismissWithClickedButtonIndex(-1, false);
        return text;
    }
    // Reads the visible texts first and only then moves the clock on by five seconds, to let the
    // toast go. A caller that times something else has to allow for those seconds.
    bool toastShows(const std::string& key)
    {
        auto texts = m_driver->visibleTexts();
        bool shown = std::find(texts.begin(), texts.end(), Language::stringWithName(key)) != texts.end();
        advance(5);
        return shown;
    }
    // Gives 0 when no order has been started, so it can be asked before the first add.
    size_t orderLines()
    {
        auto order = QuoteOrderStore::sharedQuoteOrderStore()->currentQuoteOrder();
        return order ? order->items.size() : 0;
    }
};

}

TEST_F(ProductDetail, TheStripShowsTwoOrMoreImagesAndSwapsTheLargeOne)
{
    auto detail = open(1);
    auto& strip = *detail->manyImagesView();
    EXPECT_FALSE(strip.isHidden());
    std::vector<std::shared_ptr<ProductDetailManyImageCell>> cells;
    for (const auto& view : strip.subviews()) {
        if (auto cell = std::dynamic_pointer_cast<ProductDetailManyImageCell>(view))
            cells.push_back(cell);
    }
    ASSERT_EQ(cells.size(), 2u);
    // Cells are 120 wide with 8 between them: the second starts at 128 and the content ends at 128
    // + 120 = 248.
    EXPECT_EQ(cells[1]->frame(), (gfx::Rect{128, 0, 120, 92}));
    EXPECT_EQ(strip.contentSize().width, 248);
    EXPECT_TRUE(cells[0]->isFocus());
    detail->didSelectedManyImage(*cells[1]);
    EXPECT_EQ(detail->imgIndex(), 1);
    EXPECT_TRUE(cells[1]->isFocus());
    EXPECT_FALSE(cells[0]->isFocus());
    advance(1);
    EXPECT_EQ(detail->productImageView()->presentationAlpha(), 1);

    // A product with one image has no strip.
    EXPECT_TRUE(open(2)->manyImagesView()->isHidden());

    struct Snap {
        double x;
        double to;
    };
    // Stops lie 128 apart. An offset moves on to the next stop once it is 68 past the last one: 67
    // goes back to 0 and 68 on to 128, and 195, being 128 + 67, still goes back. A negative offset
    // lands on 0.
    for (const auto& s : std::vector<Snap>{{-5, 0}, {0, 0}, {60, 0}, {67, 0}, {68, 128}, {128, 128}, {195, 128}, {196, 256}})
        EXPECT_EQ(ProductDetailController::snappedStripOffset(s.x), s.to) << s.x;
}

TEST_F(ProductDetail, TheTagRowPutsTheCurrentTagFirstAndATapPostsOnce)
{
    auto store = DataAccessManager::sharedDataModel();
    // Built by hand instead of through open(), because the current tag has to be set before the
    // push.
    auto detail = std::make_shared<ProductDetailController>();
    // Product 6 carries "new" and "sale".
    detail->setProductEntity(store->getProductByProductId(6));
    detail->setProductID(6);
    detail->set_currentTag(std::string("sale"));
    m_catalog->detailController()->pushViewController(detail, false);
    advance(0.5);
    ASSERT_GE(detail->_dataArray().size(), 2u);
    EXPECT_EQ(detail->_dataArray()[0], "sale");
    std::vector<std::shared_ptr<ui::Button>> buttons;
    for (const auto& view : detail->_tagsChooseView()->subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
            buttons.push_back(button);
    }
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_EQ(buttons[1]->frame().origin.x, buttons[0]->frame().size.width + 10);

    NotificationLog log({"changeMasterViewState", "detailOnClickTagListener"});
    // The second tap on the same button is expected to add nothing to the log, which ends with one
    // pair of names.
    detail->clickOtherTags(*buttons[1]);
    detail->clickOtherTags(*buttons[1]);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"changeMasterViewState", "detailOnClickTagListener"}));
    EXPECT_EQ(std::any_cast<std::string>(log.entries[1].object), detail->_dataArray()[1]);
    // The catalogue returned to the grid, now in tag mode.
    EXPECT_EQ(MasterViewController::getCurrentState(), 1);
}

TEST_F(ProductDetail, QuantityStepsAndTheChecksOfAddingAndSaving)
{
    auto detail = open(2);
    auto field = detail->countTextField();
    detail->deleteCount();
    EXPECT_EQ(field->text(), "1");
    detail->addCount();
    EXPECT_EQ(field->text(), "2");
    detail->deleteCount();
    EXPECT_EQ(field->text(), "1");
    field->setText("1000000");
    detail->addCount();
    EXPECT_EQ(field->text(), "1000001") << "the cap applies only when adding";

    // text is typed in, alert is the key of the expected message and after is what the field shows
    // once the attempt is refused.
    struct Case {
        const char* text;
        const char* alert;
        const char* after;
    };
    // A text must be a positive number as a whole, so 12abc is refused despite its leading digits.
    // Refused texts stay as typed, except that a number over the maximum is replaced by the
    // maximum, 1000001 becoming 1000000.
    const std::vector<Case> refused = {{"", "PLEASEINPUTAPOSITIVENUMBER", ""},  {"abc", "PLEASEINPUTAPOSITIVENUMBER", "abc"},
                                       {"0", "PLEASEINPUTAPOSITIVENUMBER", "0"}, {"-3", "PLEASEINPUTAPOSITIVENUMBER", "-3"},
                                       {"12abc", "PLEASEINPUTAPOSITIVENUMBER", "12abc"}, {"1000001", "ORDEROVERMAX", "1000000"}};
    for (const auto& c : refused) {
        field->setText(c.text);
        detail->addToOrder();
        EXPECT_EQ(alertText(), Language::stringWithName(c.alert)) << c.text;
        EXPECT_EQ(field->text(), c.after);
        EXPECT_EQ(orderLines(), 0u) << c.text;
    }
    // The maximum itself is accepted.
    field->setText("1000000");
    detail->addToOrder();
    EXPECT_EQ(orderLines(), 1u);
    EXPECT_EQ(QuoteOrderStore::sharedQuoteOrderStore()->currentQuoteOrder()->items[0]->quantity, 1000000);

    // Saving an edited line checks the same way; only a sound quantity reaches the opener.
    auto opener = std::make_shared<RecordingOpener>();
    detail->setDelegate(opener);
    // In edit mode addToOrder hands the line back through the delegate instead of adding to the
    // order.
    detail->setIsInEdit(true);
    detail->setItemIndex(4);
    EXPECT_EQ(detail->addToOrderBtn()->iconType(), IconButton::SaveOrder);
    for (const auto& c : refused) {
        field->setText(c.text);
        detail->addToOrder();
        EXPECT_EQ(alertText(), Language::stringWithName(c.alert)) << c.text;
    }
    EXPECT_TRUE(opener->saved.empty());
    field->setText("5");
    detail->addToOrder();
    ASSERT_EQ(opener->saved.size(), 1u);
    // The quantity travels in the record's count, the line index comes back as it was set, and
    // back is called for the one successful save and not for the six refusals.
    EXPECT_EQ(opener->saved[0].first->count, 5);
    EXPECT_EQ(opener->saved[0].second, 4);
    EXPECT_EQ(opener->backs, 1);
}

// Editing the quantity lifts the screen by the part that the keyboard covers: the on-screen one,
// not a physical one, which covers nothing.
TEST_F(ProductDetail, TheQuantityLiftsTheScreenOnlyOverAKeyboardThatShows)
{
    auto detail = open(2);
    auto field = detail->countTextField();
    auto top = [&] { return detail->view()->frame().origin.y; };
    // Measured before the keyboard appears, because the overlap is reckoned from where the screen
    // rests, not from where it has been lifted to.
    double restingBottom = detail->view()->convertRectTo(detail->view()->bounds(), nullptr).maxY();
    ASSERT_TRUE(m_driver->tap(field));
    advance(0.5);
    ASSERT_TRUE(m_window->isKeyboardVisible());
    gfx::Rect keyboard = m_window->coveredKeyboardFrame();
    // The screen rises by the overlap, but by no more than kKeyboardLift; the sign is negative
    // because y grows downwards.
    EXPECT_EQ(top(), -std::min(restingBottom - keyboard.minY(), ProductDetailController::kKeyboardLift));
    EXPECT_LE(field->convertRectTo(field->bounds(), nullptr).maxY(), keyboard.minY()) << "the field shows above the keyboard";
    // A key of a physical keyboard puts the on-screen one away, and the screen comes back.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("5"));
    advance(0.5);
    EXPECT_EQ(top(), 0);
    (void)field->resignFirstResponder();
    advance(0.5);
    // A click in the field with the physical keyboard in use moves nothing.
    ASSERT_TRUE(m_driver->tap(field));
    advance(0.5);
    // Shows that the tap did reach the field, so the unmoved screen is not just the result of a
    // missed tap.
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(top(), 0);
}

TEST_F(ProductDetail, AProductThatCanNoLongerBeReadAddsNothingButItsLineCanStillBeEdited)
{
    auto detail = open(2);
    // Withdrawn after the screen opened, so the screen still holds the record while a fresh read
    // fails.
    store_testing::runSql(DataAccessManager::dataFilePath(), "update kalvoria_product set product_publish = -1 where product_id = 2");
    detail->addToOrder();
    EXPECT_TRUE(toastShows("FAILED"));
    EXPECT_EQ(orderLines(), 0u);

    auto opener = std::make_shared<RecordingOpener>();
    detail->setDelegate(opener);
    detail->setIsInEdit(true);
    detail->countTextField()->setText("3");
    // Saving works from the record the screen already holds, so the line for product 2 can still
    // change its quantity.
    detail->addToOrder();
    ASSERT_EQ(opener->saved.size(), 1u);
    EXPECT_EQ(opener->saved[0].first->product_id, 2);
    EXPECT_EQ(opener->saved[0].first->count, 3);
}

TEST_F(ProductDetail, AMissingChoiceShowsTheBoxThatFadesOnTheClock)
{
    // Product 3 offers Colour and Size; only Colour is chosen.
    auto detail = open(3);
    auto chooser = detail->attributeView();
    ASSERT_EQ(chooser->attributeAry().size(), 2u);
    // cellClick picks the attribute and selectChoice then sets its value, so the two go in this
    // order.
    chooser->cellClick(*chooser->buttonAt(0));
    chooser->selectChoice(0);
    detail->addToOrder();
    EXPECT_EQ(orderLines(), 0u);
    auto box = detail->missingAttributeBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->frame(), (gfx::Rect{803, 397, 180, 80}));
    EXPECT_TRUE(toastShows("CHOOSEATTRIBUTE"));

    // toastShows has moved the clock five seconds on, past the fade, so the timing is checked on a
    // newly opened screen.
    detail = open(3);
    box.reset();
    detail->attributeView()->cellClick(*detail->attributeView()->buttonAt(0));
    detail->attributeView()->selectChoice(0);
    detail->addToOrder();
    box = detail->missingAttributeBox();
    ASSERT_TRUE(box);
    double start = ui::Layer::currentTime();
    // Advances by the difference between the wanted moment and now, so the times must be asked in
    // rising order: after 0.5, asking for 1.3 moves 0.8 seconds.
    auto opacityAt = [&](double seconds) {
        advance(start + seconds - ui::Layer::currentTime());
        return box->presentationOpacity(box->opacity());
    };
    EXPECT_EQ(opacityAt(0.5), 0);
    EXPECT_GT(opacityAt(1.3), 0);
    EXPECT_EQ(opacityAt(1.8), 1);
    EXPECT_LT(opacityAt(2.3), 1);
    EXPECT_EQ(opacityAt(3.0), 0);
    const auto& sublayers = detail->view()->layer()->sublayers();
    EXPECT_NE(std::find(sublayers.begin(), sublayers.end(), box), sublayers.end()) << "it stays, invisible";

    // Choosing the size too adds the line with both values.
    detail->attributeView()->cellClick(*detail->attributeView()->buttonAt(1));
    detail->attributeView()->selectChoice(2);
    detail->addToOrder();
    ASSERT_EQ(orderLines(), 1u);
    EXPECT_EQ(QuoteOrderStore::sharedQuoteOrderStore()->currentQuoteOrder()->items[0]->attributes, "Colour:Black,Size:L");
}

TEST_F(ProductDetail, AnAttributeWithoutChoicesNeverBlocksAdding)
{
    auto store = DataAccessManager::sharedDataModel();
    auto plain = std::make_shared<kalvoria_product_attribute_Entity>();
    plain->attribute_id = 9;
    plain->product_id = 6;
    plain->attribute_fields_id = 1;
    plain->default_value = "";
    ASSERT_TRUE(store->saveToDatabaseProductAttribute(RecordList<kalvoria_product_attribute_Entity>{plain}));
    auto detail = open(6);
    ASSERT_EQ(detail->attributeView()->attributeAry().size(), 1u);
    detail->addToOrder();
    EXPECT_EQ(orderLines(), 1u);
    EXPECT_FALSE(detail->missingAttributeBox());
}

TEST_F(ProductDetail, TheTogglesDecideByPresenceAndAFailedInsertChangesNothing)
{
    auto detail = open(2);
    auto store = DataAccessManager::sharedDataModel();
    EXPECT_FALSE(detail->compareBtn()->isSelected());
    // One handler serves both ways: it adds the product when the store has no entry and removes it
    // when there is one.
    detail->productCompare();
    EXPECT_TRUE(detail->compareBtn()->isSelected());
    EXPECT_TRUE(store->getCompareByCompareId(2));
    EXPECT_TRUE(toastShows("PRODUCTADDEDTOCOMSUCCESS"));
    detail->productCompare();
    EXPECT_FALSE(detail->compareBtn()->isSelected());
    EXPECT_FALSE(store->getCompareByCompareId(2));
    EXPECT_TRUE(toastShows("PRODUCTREMOVEDFROMCOMPARSION"));

    detail->addProductToFavorite();
    EXPECT_TRUE(detail->favBtn()->isSelected());
    EXPECT_TRUE(toastShows("PRODUCTADDEDTOFAVSUCCESS"));
    detail->addProductToFavorite();
    EXPECT_FALSE(detail->favBtn()->isSelected());
    EXPECT_TRUE(toastShows("PRODUCTREMOVEDFROMFAVORITE"));

    // Without the table the insert fails; the product is not a favourite at this point, so the
    // handler takes the adding branch and must leave the button unselected.
    store_testing::runSql(DataAccessManager::dataFilePath(), "drop table kalvoria_favorite");
    detail->addProductToFavorite();
    EXPECT_TRUE(toastShows("FAILED"));
    EXPECT_FALSE(detail->favBtn()->isSelected());
}

TEST_F(ProductDetail, BrowsingStopsAtBothEndsAndWritesThePosition)
{
    auto detail = open(1, {1, 2, 3});
    EXPECT_TRUE(detail->_tapToLeftProduct()->isHidden());
    EXPECT_FALSE(detail->_tapToRightProduct()->isHidden());
    // slipToRight goes back a product and slipToLeft goes forward, after the direction in which
    // the page moves.
    detail->slipToRight();
    EXPECT_TRUE(toastShows("FIRSTPRODUCTREACHED"));
    // The left arrow belongs to going back, so slipToLeft ignores it; called without an arrow, as
    // next, it moves.
    detail->slipToLeft(detail->_tapToLeftProduct().get());
    EXPECT_EQ(detail->tag(), 0) << "only the matching arrow moves";
    detail->slipToLeft();
    EXPECT_EQ(detail->tag(), 1);
    EXPECT_EQ(detail->productID(), 2);
    EXPECT_FALSE(detail->_tapToLeftProduct()->isHidden());
    EXPECT_FALSE(detail->_tapToRightProduct()->isHidden());
    EXPECT_TRUE(detail->view()->layer()->animationForKey("kPagePushFromRight"));
    auto name = DataAccessManager::sharedDataModel()->getProductByProductId(2)->product_name.value_or("");
    EXPECT_EQ(m_catalog->lblTitle()->text(), name + "  ( 2 of 3 )");
    EXPECT_EQ(detail->productNameLabel()->text(), name);
    EXPECT_EQ(detail->descriptionView()->frame().size.height, ProductDetailController::kRefreshedDescriptionHeight);
    detail->slipToLeft();
    EXPECT_TRUE(detail->_tapToRightProduct()->isHidden());
    detail->slipToLeft();
    EXPECT_TRUE(toastShows("LASTPRODUCTREACHED"));
    detail->slipToRight();
    EXPECT_TRUE(detail->view()->layer()->animationForKey("kPagePushFromLeft"));
    EXPECT_EQ(detail->tag(), 1);

    auto single = open(4, {4});
    EXPECT_TRUE(single->_tapToLeftProduct()->isHidden());
    EXPECT_TRUE(single->_tapToRightProduct()->isHidden());
}

TEST_F(ProductDetail, TheViewerChangesTheProductAndTheRefreshFollowsOnTheClock)
{
    auto detail = open(1, {1, 3, 5});
    detail->onClickImage();
    advance(1);
    auto viewer = detail->imageController();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(m_catalog->detailController()->presentedViewController() ? 1 : 0, 0);
    EXPECT_EQ(m_shell->viewControllers()[1]->presentedViewController(), viewer) << "the catalogue tab presents it";
    EXPECT_EQ(viewer->imagesArray().size(), 2u);
    EXPECT_TRUE(viewer->btnLeft()->isHidden());

    std::string before = detail->productNameLabel()->text();
    // The argument 2 steps forward: from index 0 to 1, which is product 3 in the list.
    detail->changeProduct(2);
    EXPECT_EQ(detail->tag(), 1);
    EXPECT_EQ(viewer->tag(), 0) << "the new product opens on its first image";
    EXPECT_EQ(viewer->productEntity()->product_id, 3);
    EXPECT_FALSE(viewer->btnLeft()->isHidden());
    EXPECT_EQ(detail->productNameLabel()->text(), before) << "refreshed 0.3 s later";
    advance(ProductDetailController::kChangeProductRefreshDelay + 0.01);
    EXPECT_NE(detail->productNameLabel()->text(), before);

    // A screen gone before its delayed refresh gets nothing.
    detail->changeProduct(2);
    // The screen is popped and released while its refresh is still pending; once the clock has
    // passed the delay, nothing may still hold it.
    std::weak_ptr<ProductDetailController> weak = detail;
    detail->dismissPopController(false);
    m_catalog->detailController()->popToRootViewController(false);
    detail.reset();
    advance(1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(ProductDetail, RelatedProductsArePushedAboveTheShellAndPoppedByTheDetailScreen)
{
    auto detail = open(3);
    ASSERT_TRUE(detail->relatedProducts());
    EXPECT_FALSE(detail->relatedBtn()->isHidden());
    EXPECT_TRUE(detail->relatedFileBtn()->isHidden());
    detail->RelatedBtnClicked();
    advance(1);
    // The panel lands on the root stack, not the catalogue's, so closing it uncovers the shell
    // again.
    auto panel = std::dynamic_pointer_cast<RelatedProductViewcontroller>(m_root->topViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->relatedArray().size(), 8u);
    panel->close();
    advance(1);
    EXPECT_EQ(m_root->topViewController(), m_shell);
}

TEST_F(ProductDetail, ALanguageChangeKeepsTheChosenValues)
{
    auto detail = open(3);
    auto chooser = detail->attributeView();
    // Only Size is chosen, so Colour can show that an open attribute's prompt changes language
    // while Size keeps S.
    chooser->cellClick(*chooser->buttonAt(1));
    chooser->selectChoice(0);
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    EXPECT_EQ(detail->attributeView()->attributes(), "Size:S");
    EXPECT_EQ(detail->attributeView()->buttonAt(1)->titleForState(ui::StateNormal), "S");
    EXPECT_EQ(detail->attributeView()->buttonAt(0)->titleForState(ui::StateNormal), Language::stringWithName("PLEASESELECT"));
    EXPECT_EQ(detail->addToOrderBtn()->titleForState(ui::StateNormal), Language::stringWithName("ADDTOORDER"));
    // The language manager is shared, so the language goes back to 1 for whatever runs next.
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
}
