/*
 * Drives a single order line cell in a window and checks what it shows, what it writes into its
 * line and what it reports to its delegate. show() builds a fresh line and cell, edit() types into
 * a field as a user would, and the test then compares the field texts, the line's values and the
 * recorded events. The listener stays the same through a test, so its events pile up over several
 * calls of show(). Tables of cases cover the rules for rates and prices, the editing modes and the
 * placing of the discount price.
 */
#include "tests/QuoteOrders/OrderFixture.h"

#include "Classes/Common/QVTextField.h"
#include "Classes/QuoteOrders/QuoteOrderItemsTableViewCell.h"
#include "tests/support/CommaDecimalLocale.h"

#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

#include <cmath>

using namespace order_testing;

namespace {

// Writes each callback down as text in one list, so a test can compare both the calls and their
// order.
class Listener : public QuoteOrderItemDelegate {
public:
    void tapImage(int tag) override { events.push_back("tap " + std::to_string(tag)); }
    void QuoteOrderItemCellBeginEdit(QuoteOrderItemsTableViewCell&) override { events.push_back("begin"); }
    void QuoteOrderItemCellChanged(QuoteOrderItemsTableViewCell& cell) override
    {
        // The quantity is read from the line during the call, so the event also shows that the
        // line was updated before the delegate was told.
        events.push_back("changed " + std::to_string(cell.quoteOrderItem()->quantity));
    }
    std::vector<std::string> events;
};

class OrderLineCell : public OrderFixture {
protected:
    // A line of product 1 in USD, on a cell in the window, editable with price editing on.
    std::shared_ptr<QuoteOrderItemsTableViewCell> show(double price, double finalPrice, int quantity)
    {
        // A new line for every call, so values left by an earlier edit do not reach the next case.
        line = std::make_shared<QuoteOrderItemEntity>();
        line->product = product(1);
        line->sku = line->product->product_sku;
        line->currency = "USD";
        line->price = price;
        line->finalPrice = finalPrice;
        line->quantity = quantity;
        line->attributes = "Colour:Grey,Size:M";
        if (cell)
            cell->removeFromSuperview();
        cell = std::make_shared<QuoteOrderItemsTableViewCell>(ui::TableViewCellStyle::Default, QuoteOrderItemsTableViewCell::kReuseIdentifier);
        cell->setFrame({0, 100, 1024, QuoteOrderItemsTableViewCell::kRowHeight});
        m_window->rootView()->addSubview(cell);
        cell->setDelegate(listener);
        cell->setTag(6502);
        cell->setQuoteOrderItem(line);
        cell->setReadOnly(false);
        cell->setCouldModifyPrice(true);
        // A negative price stands for a line without a price; the tests use -1.
        cell->setIsNullPrice(price < 0);
        // Fitting comes last, because the box depends on the text shown and on whether the field
        // can be edited.
        cell->fitDiscountPrice();
        return cell;
    }

    // The typed text is checked and taken over when the field gives up the focus, so afterwards it
    // shows the formatted value or, after a refusal, the old one. A failed ASSERT leaves only this
    // helper, not the calling test.
    void edit(QVTextField& field, const std::string& typed)
    {
        ASSERT_TRUE(field.becomeFirstResponder());
        field.setText(typed);
        (void)field.resignFirstResponder();
    }

    // Works out the text width that the fitted field should have: rounded up to whole points, at
    // most 100, and 0 for an empty text.
    static double measured(const ui::TextField& field)
    {
        if (field.text().empty())
            return 0;
        gfx::TextLayout layout(field.text(), field.font());
        layout.setLineBreakMode(gfx::LineBreakMode::WordWrap);
        layout.setMaximumSize({100, field.frame().height()});
        return std::min(100.0, std::ceil(layout.measure().width));
    }

    std::shared_ptr<QuoteOrderItemEntity> line;
    std::shared_ptr<QuoteOrderItemsTableViewCell> cell;
    // Shared by all cells of a test; show() does not clear its events.
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

}

TEST_F(OrderLineCell, ShowsTheLineWithItsPricesAttributesAndAmount)
{
    // The rate is 22.5 / 25 = 90.00% and the amount 22.5 * 1500 = 33,750.00, so the amount is
    // based on the discount price.
    show(25, 22.5, 1500);
    EXPECT_EQ(cell->nameLabel()->text(), line->product->product_name.value_or(""));
    EXPECT_EQ(cell->skuLabel()->text(), line->sku.value_or(""));
    // The comma between attributes becomes a line break, and the last attribute is followed by one
    // too.
    EXPECT_EQ(cell->attributesLabel()->text(), "Colour:Grey\nSize:M\n");
    EXPECT_EQ(cell->priceLabel()->text(), "$25.00");
    EXPECT_EQ(cell->quantityTextField()->text(), "1,500");
    EXPECT_EQ(cell->txtDiscountRat()->text(), "90.00");
    EXPECT_EQ(cell->txtDiscountPrice()->text(), "22.50");
    EXPECT_EQ(cell->lblDiscountCurrency()->text(), "$");
    EXPECT_EQ(cell->lblPercentFlag()->text(), "%");
    EXPECT_EQ(cell->subTotalLabel()->text(), "$33,750.00");
    EXPECT_FALSE(cell->imageImageView()->subviews().empty()) << "the thumbnail";

    cell->imageImageView()->sendActionsForControlEvents(ui::TouchUpInside);
    // The same quantity is typed again, without the grouping comma, and the change is still
    // reported.
    edit(*cell->quantityTextField(), "1500");
    EXPECT_EQ(listener->events, (std::vector<std::string>{"tap 6502", "begin", "changed 1500"}));
    // Editing again starts from the bare number and remembers the shown text.
    ASSERT_TRUE(cell->quantityTextField()->becomeFirstResponder());
    EXPECT_EQ(cell->quantityTextField()->text(), "1500");
    // The old value is the text as it was shown, with its comma, not the bare number now in the
    // field.
    EXPECT_EQ(cell->editingFieldOldValue(), "1,500");
}

TEST_F(OrderLineCell, ARateGivesTheDiscountPriceAndADiscountPriceTheRateInAnyLocale)
{
    enum Field { Quantity, Rate, DiscountPrice };
    // One edit: the starting price, the field and the text typed, then the texts, final price and
    // rate expected afterwards.
    struct Case {
        const char* name;
        double price;
        Field field;
        const char* typed;
        const char* rateText;
        const char* discountText;
        const char* quantityText;
        double finalPrice;
        double readRate;
        bool refused;
    };
    // Traced: 19.99 / 24.99 is 0.79992, shown and read as 80.00. A discount price of 30.00 is
    // capped at the price of 24.99, yet a rate of 150 is not capped and gives 20 * 1.5 = 30. One
    // decimal, as in 12.5, is refused while 12.50 is taken, and a quantity too large for an int
    // becomes 2,147,483,647.
    const Case cases[] = {
        {"rate 90", 25, Rate, "90", "90.00", "22.50", "2", 22.5, 90, false},
        {"discount price 19.99", 24.99, DiscountPrice, "19.99", "80.00", "19.99", "2", 19.99, 80, false},
        {"discount price 1200", 1500, DiscountPrice, "1200", "80.00", "1,200.00", "2", 1200, 80, false},
        {"capped discount price", 24.99, DiscountPrice, "30.00", "100.00", "24.99", "2", 24.99, 100, false},
        {"rate above 100", 20, Rate, "150", "150.00", "30.00", "2", 30, 150, false},
        {"discount price 0", 20, DiscountPrice, "0", "100.00", "0.00", "2", 0, 100, false},
        {"rate 0", 20, Rate, "0", "0.00", "0.00", "2", 0, 100, false},
        {"one decimal", 20, Rate, "12.5", "100.00", "20.00", "2", 20, 100, true},
        {"two decimals", 20, Rate, "12.50", "12.50", "2.50", "2", 2.5, 12.5, false},
        {"empty", 20, DiscountPrice, "", "100.00", "20.00", "2", 20, 100, true},
        {"quantity", 20, Quantity, "1500", "100.00", "20.00", "1,500", 20, 100, false},
        {"quantity past the largest", 20, Quantity, "99999999999", "100.00", "20.00", "2,147,483,647", 20, 100, false},
    };
    for (bool comma : {false, true}) {
        // The locale object lives for one pass of the loop, so the decimal comma is gone when the
        // pass ends. Both passes expect the same texts, which means neither reading nor formatting
        // may follow the locale.
        std::optional<testing_support::CommaDecimalLocale> locale;
        if (comma)
            locale.emplace();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (comma ? ", decimal comma" : ""));
            // Every case starts undiscounted with a quantity of 2, so a refused entry must bring
            // back a rate of 100.00 and the full price.
            show(c.price, c.price, 2);
            auto field = c.field == Quantity ? cell->quantityTextField() : c.field == Rate ? cell->txtDiscountRat() : cell->txtDiscountPrice();
            edit(*field, c.typed);
            auto alerts = ui::AlertView::visibleAlerts();
            ASSERT_EQ(alerts.size(), c.refused ? 1u : 0u);
            if (c.refused) {
                EXPECT_EQ(alerts[0]->message(), text("PLEASEINPUTAPOSITIVENUMBER"));
                EXPECT_EQ(alerts[0]->tag(), QVTextField::kFailureAlertTag);
                // Without this the alert would still be on screen and be counted in the next case.
                alerts[0]->dismissWithClickedButtonIndex(0, false);
            }
            EXPECT_EQ(cell->txtDiscountRat()->text(), c.rateText);
            EXPECT_EQ(cell->txtDiscountPrice()->text(), c.discountText);
            EXPECT_EQ(cell->quantityTextField()->text(), c.quantityText);
            EXPECT_DOUBLE_EQ(line->finalPrice, c.finalPrice);
            EXPECT_DOUBLE_EQ(line->discontRat(), c.readRate);
            EXPECT_EQ(cell->subTotalLabel()->text(), line->strSubtotal());
            // Only the last event is compared, since those of the earlier cases are still in the
            // list.
            EXPECT_EQ(listener->events.back(), "changed " + std::to_string(line->quantity)) << "told also of a refusal";
        }
    }
}

TEST_F(OrderLineCell, TheThreeModesPlaceAndEnableTheFields)
{
    // Where a field stands and whether it can be edited; the border is derived from the second.
    struct Placed {
        double y;
        bool editable;
    };
    struct Case {
        bool readOnly;
        bool prices;
        bool noPrice;
        Placed quantity;
        Placed rates;
    };
    // Read-only wins over price editing, and a line without a price locks the rate and discount
    // price but not the quantity. Editable fields stand at y 38, the others at 40.
    const Case cases[] = {
        {true, true, false, {40, false}, {40, false}},
        {false, true, false, {38, true}, {38, true}},
        {false, false, false, {38, true}, {40, false}},
        {false, true, true, {38, true}, {40, false}},
        {true, false, true, {40, false}, {40, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.readOnly) + std::to_string(c.prices) + std::to_string(c.noPrice));
        show(c.noPrice ? -1 : 25, c.noPrice ? -1 : 25, 1);
        // show() has already fitted the discount price; setting the modes puts its box back to x
        // 775 and 120 wide, which is what is checked below.
        cell->setReadOnly(c.readOnly);
        cell->setCouldModifyPrice(c.prices);
        cell->setIsNullPrice(c.noPrice);
        auto check = [](const QVTextField& field, gfx::Rect frame, Placed placed) {
            EXPECT_EQ(field.frame(), frame);
            EXPECT_EQ(field.isEnabled(), placed.editable);
            EXPECT_EQ(field.borderStyle(), placed.editable ? ui::TextBorderStyle::RoundedRect : ui::TextBorderStyle::None);
        };
        check(*cell->quantityTextField(), {480, c.quantity.y, 60, 30}, c.quantity);
        check(*cell->txtDiscountRat(), {667, c.rates.y, 68, 30}, c.rates);
        check(*cell->txtDiscountPrice(), {775, c.rates.y, 120, 30}, c.rates);
        auto alignment = c.noPrice ? gfx::TextAlignment::Center : gfx::TextAlignment::Right;
        EXPECT_EQ(cell->priceLabel()->textAlignment(), alignment);
        EXPECT_EQ(cell->txtDiscountPrice()->textAlignment(), alignment);
        if (c.noPrice) {
            // A missing price shows as a dash in all three places, and the percent and currency
            // signs are emptied so that none stands beside a dash.
            for (const auto& shown : {cell->priceLabel()->text(), cell->txtDiscountRat()->text(), cell->txtDiscountPrice()->text()})
                EXPECT_EQ(shown, "-");
            EXPECT_EQ(cell->lblPercentFlag()->text(), "");
            EXPECT_EQ(cell->lblDiscountCurrency()->text(), "");
            EXPECT_EQ(cell->subTotalLabel()->text(), "-");
        }
    }
}

TEST_F(OrderLineCell, TheDiscountPriceEndsTenPointsLeftOfTheAmountWithItsSignBeforeIt)
{
    // A short, a middle and a very long text; the last one reaches the limit of 100 points.
    for (double price : {0.0, 1200.0, 123456789.0}) {
        for (bool editable : {true, false}) {
            SCOPED_TRACE(std::to_string(price) + (editable ? " editable" : " read-only"));
            show(price, price, 1);
            cell->setReadOnly(!editable);
            // The box has to be fitted again, because changing the mode put it back to its
            // unfitted frame.
            cell->fitDiscountPrice();
            const auto& field = *cell->txtDiscountPrice();
            // An editable field is 15 points wider than its text: a text of 40 points gives a box
            // of 55, or of 40 when read-only.
            double w = measured(field) + (editable ? 15 : 0);
            double right = cell->subTotalLabel()->frame().x() - 10;
            EXPECT_DOUBLE_EQ(field.frame().x(), right - w);
            EXPECT_DOUBLE_EQ(field.frame().width(), w);
            EXPECT_DOUBLE_EQ(field.frame().y(), editable ? 38 : 40);
            // The sign's box is the Part's, moved onto the digits' baseline.
            gfx::Rect sign = cell->lblDiscountCurrency()->frame();
            EXPECT_EQ(sign.size, (gfx::Size{10, 30}));
            EXPECT_DOUBLE_EQ(sign.x(), right - w - 10);
            auto baseline = [](gfx::Rect box, const gfx::Font& font) {
                // The text is taken as centred in its box, so half the spare height and the
                // ascender lead to the baseline. A box at y 40, 30 high, with a line height of 20
                // and an ascender of 15, has it at 40 + 5 + 15 = 60.
                return box.y() + (box.height() - font.lineHeight()) / 2 + font.ascender();
            };
            EXPECT_NEAR(baseline(sign, cell->lblDiscountCurrency()->font()), baseline(field.frame(), field.font()), 0.5);
        }
    }
    show(123456789, 123456789, 1);
    EXPECT_DOUBLE_EQ(measured(*cell->txtDiscountPrice()), 100) << "a long price is measured within 100 points";
    // An edit fits the field again.
    edit(*cell->txtDiscountPrice(), "1");
    // No call to fitDiscountPrice() is needed here; taking over the edit has already fitted the
    // box to the new text.
    EXPECT_DOUBLE_EQ(cell->txtDiscountPrice()->frame().width(), measured(*cell->txtDiscountPrice()) + 15);
}

TEST_F(OrderLineCell, ALineWithoutAPriceKeepsItWhenItsQuantityChanges)
{
    show(-1, -1, 2);
    // The rate is set to 0 so that a rate worked out again during the edit would show as a change.
    line->setDiscontRat(0);
    edit(*cell->quantityTextField(), "3");
    EXPECT_EQ(line->quantity, 3);
    EXPECT_DOUBLE_EQ(line->price, -1);
    EXPECT_DOUBLE_EQ(line->finalPrice, -1);
    // The stored value is compared, because discontRat() can read 100 where a rate of 0 was
    // entered, as the table of rates above shows.
    EXPECT_DOUBLE_EQ(line->storedDiscontRat(), 0);
    // The -1 must not enter the sum: a plain product would give 3 * -1 = -3 instead of the dash.
    EXPECT_EQ(cell->subTotalLabel()->text(), "-");
    EXPECT_EQ(cell->quantityTextField()->text(), "3");
}
