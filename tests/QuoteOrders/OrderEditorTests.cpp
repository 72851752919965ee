// The add-to-order panel and the discount pop-over.
#include "tests/QuoteOrders/OrderFixture.h"

#include "Classes/Catalogue/ProductAttributeView.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/QVTextField.h"
#include "Classes/QuoteOrders/AddToOrderController.h"
#include "Classes/QuoteOrders/DiscountPopController.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TextField.h"

#include <tuple>

using namespace order_testing;

namespace {

// Keeps the pointers as received, so a test can check that the same record came back and not
// merely an equal one.
class Adder : public AddToOrderControllerDelegate {
public:
    void addProductToOrderWithProduct(const std::shared_ptr<kalvoria_product_Entity>& product) override { added.push_back(product); }
    std::vector<std::shared_ptr<kalvoria_product_Entity>> added;
};

// Keeps every reported rate in order, so a rate reported twice would show up as well as a missing
// one.
class RateListener : public DiscountPopControllerDelegate {
public:
    void discountRatChanged(double rate) override { rates.push_back(rate); }
    std::vector<double> rates;
};

// Opens the panel in a popover for one product and records what it hands on. Each open replaces
// the record, panel and popover, while the adder stays the same for the whole test and so collects
// across panels.
class AddToOrderPanel : public OrderFixture {
protected:
    // Product 3 with two more attributes than the sample's colour and size.
    void SetUp() override
    {
        OrderFixture::SetUp();
        RecordList<kalvoria_fields_product_attribute_Entity> fields;
        RecordList<kalvoria_product_attribute_Entity> values;
        // An attribute takes two rows, a field with its name and a value that ties the field to
        // product 3 through attribute_fields_id. Both rows use the same id, which is why Legs can
        // later be found as attribute 4.
        for (auto [id, name, choices] : {std::tuple{3, "Finish", "Matt,Gloss"}, std::tuple{4, "Legs", "Oak,Steel"}}) {
            auto field = std::make_shared<kalvoria_fields_product_attribute_Entity>();
            field->field_id = id;
            field->field_name = std::string(name);
            field->display = 1;
            field->published = 1;
            fields.push_back(field);
            auto value = std::make_shared<kalvoria_product_attribute_Entity>();
            value->attribute_id = id;
            value->product_id = 3;
            value->attribute_fields_id = id;
            // The choices are stored as one string parted by commas; "Matt,Gloss" gives row 0 Matt
            // and row 1 Gloss.
            value->default_value = std::string(choices);
            values.push_back(value);
        }
        ASSERT_TRUE(m_store->saveToDatabaseFieldsProductAttribute(fields));
        ASSERT_TRUE(m_store->saveToDatabaseProductAttribute(values));
        // The tests address the attributes by index 0 to 3, so a missing one is caught here and
        // not by a puzzling failure later.
        ASSERT_EQ(m_store->getProductAttributeByProductId(3).size(), 4u);
    }

    std::shared_ptr<AddToOrderController> open(int productId, gfx::Size size = AddToOrderController::kPopoverSize)
    {
        // The record starts with a count of 0, so any other count seen afterwards was written by
        // the panel.
        record = product(productId, 0);
        panel = std::make_shared<AddToOrderController>();
        panel->setDelegate(adder);
        panel->setProduct_Entity(record);
        popover = std::make_shared<ui::PopoverController>(panel);
        popover->setPopoverContentSize(size);
        popover->presentPopoverFromRect({500, 300, 10, 10}, m_window->rootView(), ui::PopoverArrowAny, false);
        m_driver->settle();
        return panel;
    }

    void choose(size_t attribute, int row)
    {
        const auto& chooser = panel->attributeView();
        // The click makes this attribute the current one and selectChoice then picks a row for it,
        // so the two calls cannot be swapped. The panel has to be open already.
        chooser->cellClick(*chooser->buttonAt(int(attribute)));
        chooser->selectChoice(row);
    }

    std::shared_ptr<kalvoria_product_Entity> record;
    std::shared_ptr<AddToOrderController> panel;
    std::shared_ptr<ui::PopoverController> popover;
    std::shared_ptr<Adder> adder = std::make_shared<Adder>();
};

class DiscountPopover : public OrderFixture {
protected:
    std::shared_ptr<QVTextField> open(const std::string& rate)
    {
        content = std::make_shared<DiscountPopController>();
        content->setDelegate(listener);
        // The rate is put in before the popover is shown and before the field is edited, so it is
        // the starting value of the edit.
        content->txtDiscountRat()->setText(rate);
        popover = std::make_shared<ui::PopoverController>(content);
        popover->setPopoverContentSize(DiscountPopController::kPopoverSize);
        popover->presentPopoverFromRect({280, 637, 40, 40}, m_window->rootView(), ui::PopoverArrowAny, false);
        m_driver->settle();
        return content->txtDiscountRat();
    }

    std::shared_ptr<DiscountPopController> content;
    std::shared_ptr<ui::PopoverController> popover;
    std::shared_ptr<RateListener> listener = std::make_shared<RateListener>();
};

}

TEST_F(AddToOrderPanel, TheLayoutFollowsBothPopoverSizes)
{
    // row is the y shared by all the controls at the bottom, and addX is the x of the add-to-order
    // button.
    struct Case {
        gfx::Size size;
        gfx::Rect chooser;
        gfx::Rect line;
        double row;
        double addX;
    };
    // Both sizes keep the same margins. The chooser is 46 narrower and 90 lower than the popover
    // (400 - 46 = 354, 582 - 90 = 492), the line lies 73 above the bottom, the controls 52 above
    // it (250 - 52 = 198), and the button starts 170 from the right edge (509 - 170 = 339).
    for (const auto& c : {Case{{400, 250}, {24, 2, 354, 160}, {3, 177, 395, 1}, 198, 230},
                          Case{{509, 582}, {24, 2, 463, 492}, {3, 509, 504, 1}, 530, 339}}) {
        SCOPED_TRACE(c.size.width);
        open(3, c.size);
        EXPECT_EQ(panel->view()->bounds().size, c.size);
        EXPECT_EQ(panel->attributeView()->frame(), c.chooser);
        EXPECT_EQ(panel->line()->frame(), c.line);
        EXPECT_EQ(panel->deleteBtn()->frame(), (gfx::Rect{24, c.row, 28, 28}));
        EXPECT_EQ(panel->countTextField()->frame(), (gfx::Rect{73, c.row, 54, 30}));
        EXPECT_EQ(panel->addBtn()->frame(), (gfx::Rect{146, c.row, 28, 28}));
        EXPECT_EQ(panel->addToOrderBtn()->frame(), (gfx::Rect{c.addX, c.row, 143, 34}));
        EXPECT_EQ(panel->countTextField()->text(), "1");
        EXPECT_EQ(panel->addToOrderBtn()->currentTitle(), text("ADDTOORDER"));
        EXPECT_EQ(panel->attributeView()->attributeAry().size(), 4u);
        popover->dismissPopoverAnimated(false);
    }
}

TEST_F(AddToOrderPanel, AMissingChoiceFlashesAFrameRoundItAndAddsNothing)
{
    struct Case {
        std::vector<size_t> chosen;
        gfx::Rect frame;
    };
    // Only the first attribute without a choice is framed, even when more are missing. The frames
    // stand two to a row, 198 apart across and 78 down: index 0 is at (10, 10), index 2 starts the
    // second row at (10, 88), and index 3 is at (10 + 198, 10 + 78) = (208, 88).
    for (const auto& c : {Case{{1}, {10, 10, 180, 80}}, Case{{0, 1}, {10, 88, 180, 80}}, Case{{0, 1, 2}, {208, 88, 180, 80}}}) {
        SCOPED_TRACE(c.chosen.size());
        open(3);
        for (size_t attribute : c.chosen)
            choose(attribute, 0);
        panel->addToOrderOKButtonClicked();
        EXPECT_TRUE(adder->added.empty());
        EXPECT_TRUE(shows(text("CHOOSEATTRIBUTE")));
        auto frame = panel->missingAttributeFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->frame(), c.frame);
        EXPECT_DOUBLE_EQ(frame->borderWidth(), 2);
        EXPECT_EQ(frame->borderColor(), gfx::Color::rgb255(176, 48, 96));
        // Five seconds carry the clock past the whole flash before the popover goes, so nothing of
        // it runs on into the next case.
        advance(5);
        popover->dismissPopoverAnimated(false);
    }

    // Fades in after a second, stays, fades out, each step removed when it ends.
    open(3);
    panel->addToOrderOKButtonClicked();
    auto frame = panel->missingAttributeFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->animationKeys(), (std::vector<std::string>{"BoxFadeIn", "BoxStay", "BoxFadeOut"}));
    double start = ui::Layer::currentTime();
    auto opacityAt = [&](double seconds) {
        // Moves the clock only by what is left up to the wanted moment, counted from start: going
        // from 0.9 to 1.25 advances 0.35. The moments therefore have to be asked for in rising
        // order.
        advance(start + seconds - ui::Layer::currentTime());
        return frame->presentationOpacity(frame->opacity());
    };
    // The moments are picked around the three steps: still hidden before the first second is over,
    // partly shown at 1.25, full at 1.75, partly gone at 2.25 and hidden again by 2.6.
    EXPECT_EQ(opacityAt(0.9), 0);
    double rising = opacityAt(1.25);
    EXPECT_GT(rising, 0);
    EXPECT_LT(rising, 1);
    EXPECT_EQ(opacityAt(1.75), 1);
    double falling = opacityAt(2.25);
    EXPECT_GT(falling, 0);
    EXPECT_LT(falling, 1);
    EXPECT_EQ(opacityAt(2.6), 0);
    EXPECT_TRUE(frame->animationKeys().empty());
}

TEST_F(AddToOrderPanel, TheQuantityRunsFromOneToTheCap)
{
    // Product 2 has no attributes, so a confirmation here depends on the quantity alone.
    open(2);
    panel->deleteCount();
    EXPECT_EQ(panel->countTextField()->text(), "1") << "never below 1";
    panel->addCount();
    panel->addCount();
    panel->deleteCount();
    EXPECT_EQ(panel->countTextField()->text(), "2");

    panel->countTextField()->setText("1000000");
    // The cap itself can be ordered, but not passed. Adding at 1000000 leaves the text alone and
    // raises the alert; a confirmation while that alert is showing neither orders anything nor
    // adds a second alert. Once it is dismissed, the same confirmation goes through.
    panel->addCount();
    panel->addToOrderOKButtonClicked();
    EXPECT_TRUE(adder->added.empty());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{text("NOTIFICATION") + ": " + text("ORDEROVERMAX")});
    EXPECT_EQ(panel->countTextField()->text(), "1000000");
    ui::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);

    panel->addToOrderOKButtonClicked();
    ASSERT_EQ(adder->added.size(), 1u);
    EXPECT_EQ(adder->added[0], record) << "the very record it was opened with";
    EXPECT_EQ(record->count, 1000000);
    EXPECT_EQ(record->attributes, "") << "a product without attributes";

    // setText goes round the filter that typing passes through, so this reaches the check made on
    // confirming.
    panel->countTextField()->setText("12a");
    panel->addToOrderOKButtonClicked();
    EXPECT_EQ(alertTexts(), std::vector<std::string>{text("NOTIFICATION") + ": " + text("PLEASEINPUTAPOSITIVENUMBER")});
    EXPECT_EQ(adder->added.size(), 1u);
}

TEST_F(AddToOrderPanel, TheQuantityTakesTypedDigitsOnly)
{
    open(2);
    auto field = panel->countTextField();
    ASSERT_TRUE(m_driver->tap(field));
    ASSERT_TRUE(field->isFirstResponder()) << "the box that looks editable takes the keyboard";
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::NumberPad);
    ui::Pasteboard::setString("3 pcs");
    // Ctrl+A selects the 1, so the first digit replaces it. "2x5-" leaves 25 and the pasted "3
    // pcs" adds 3, which makes 253.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Ctrl+A>2x5-<Ctrl+V>"));
    EXPECT_EQ(field->text(), "253") << "typed and pasted text keeps its digits only";
    panel->addCount();
    EXPECT_EQ(field->text(), "254");
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Return>"));
    EXPECT_FALSE(field->isFirstResponder());
    panel->addToOrderOKButtonClicked();
    ASSERT_EQ(adder->added.size(), 1u);
    EXPECT_EQ(record->count, 254);

    // Typed text ends its editing when the panel is confirmed; a typed 0 orders nothing.
    ASSERT_TRUE(m_driver->tap(field));
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Ctrl+A>0"));
    // The field is still being edited at this point; confirming has to end the edit first and then
    // judge the text that was typed.
    panel->addToOrderOKButtonClicked();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{text("NOTIFICATION") + ": " + text("PLEASEINPUTAPOSITIVENUMBER")});
    EXPECT_EQ(adder->added.size(), 1u);
}

TEST_F(AddToOrderPanel, AConfirmedPanelHandsOnItsRecordAndALanguageChangeClearsTheChoices)
{
    open(3);
    for (size_t i = 0; i < 4; ++i)
        choose(i, 1);
    panel->addCount();
    panel->addToOrderOKButtonClicked();
    ASSERT_EQ(adder->added.size(), 1u);
    EXPECT_EQ(adder->added[0], record);
    EXPECT_EQ(record->count, 2);
    // One name:value pair for each attribute, in the order of the chooser and joined by commas.
    EXPECT_EQ(record->attributes, "Colour:Grey,Size:M,Finish:Gloss,Legs:Steel");
    EXPECT_TRUE(popover->isPopoverVisible()) << "closing it is the delegate's choice";

    // The panel stays open through the change. Its title is compared with the text looked up after
    // the change, and with all choices cleared the next confirmation stops at attribute 0 again.
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    EXPECT_EQ(panel->addToOrderBtn()->currentTitle(), text("ADDTOORDER"));
    for (const auto& attribute : panel->attributeView()->attributeAry())
        EXPECT_FALSE(attribute->attributeValue) << attribute->fieldName.value_or("");
    panel->addToOrderOKButtonClicked();
    EXPECT_EQ(adder->added.size(), 1u);
    ASSERT_TRUE(panel->missingAttributeFrame());
    EXPECT_EQ(panel->missingAttributeFrame()->frame(), AddToOrderController::missingAttributeRect(0));
}

TEST_F(AddToOrderPanel, AnAttributeWithoutChoicesAsksForNothing)
{
    // The row is changed before the panel opens, so that the panel reads the attribute already
    // without choices.
    runSql("update kalvoria_product_attribute set selection_list = '' where attribute_id = 4");
    open(3);
    for (size_t i = 0; i < 3; ++i)
        choose(i, 0);
    panel->addToOrderOKButtonClicked();
    ASSERT_EQ(adder->added.size(), 1u);
    // Legs is left out of the text altogether; it neither blocks the order nor appears with an
    // empty value.
    EXPECT_EQ(record->attributes, "Colour:Black,Size:S,Finish:Matt");
}

TEST_F(DiscountPopover, AnAcceptedRateReachesTheDelegateAndARefusedOneChangesNothing)
{
    // No rate means refusal: the field keeps what was typed, one alert shows and the delegate
    // hears nothing.
    struct Case {
        const char* typed;
        const char* shown;
        std::optional<double> rate;
    };
    // Zero is accepted, although the alert for refused input asks for a positive number. "1234.50"
    // passes and gains its thousands comma, while "12.5" with a single decimal is refused.
    const Case cases[] = {
        {"0", "0.00", 0},
        {"1234.50", "1,234.50", 1234.5},
        {"90", "90.00", 90},
        {"12.5", "12.5", std::nullopt},
        {"", "", std::nullopt},
        {"abc", "abc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // One listener serves all the cases, so the rates of the case before would otherwise be
        // counted again.
        listener->rates.clear();
        auto field = open("33.33");
        EXPECT_EQ(field->frame(), (gfx::Rect{15, 10, 80, 30}));
        EXPECT_EQ(content->percentLabel()->frame(), (gfx::Rect{98, 8, 20, 30}));
        ASSERT_TRUE(field->becomeFirstResponder());
        field->setText(c.typed);
        // There is no confirm button in play: closing the popover ends the edit, and that is when
        // the text is checked and reported.
        popover->dismissPopoverAnimated(false);
        EXPECT_FALSE(field->isFirstResponder()) << "leaving the pop-over ends the edit";
        EXPECT_EQ(field->text(), c.shown);
        auto alerts = ui::AlertView::visibleAlerts();
        if (c.rate) {
            EXPECT_EQ(listener->rates, std::vector<double>{*c.rate});
            EXPECT_TRUE(alerts.empty());
        } else {
            EXPECT_TRUE(listener->rates.empty());
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->tag(), QVTextField::kFailureAlertTag);
            EXPECT_EQ(alerts[0]->message(), text("PLEASEINPUTAPOSITIVENUMBER"));
            // Clears the alert so that the next case starts with none and its count of alerts
            // holds.
            alerts[0]->dismissWithClickedButtonIndex(0, false);
        }
    }
}

TEST_F(DiscountPopover, EditingStartsFromTheBareNumberAndReturnEndsIt)
{
    auto field = open("1,234.50");
    ASSERT_TRUE(field->becomeFirstResponder());
    // The thousands comma is taken out for editing and put back when the edit ends.
    EXPECT_EQ(field->text(), "1234.50");
    m_driver->pressReturn();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "1,234.50");
    // The rate is reported when the edit ends even though it is the one the edit began with.
    EXPECT_EQ(listener->rates, std::vector<double>{1234.5});
}
