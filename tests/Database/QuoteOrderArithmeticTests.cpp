/*
 * Checks the amounts, rates and display texts that orders and their lines work out in memory,
 * without a database. Lines feed the order: prices add up to the original total, final prices to
 * the total, and the discount is either a fixed amount or a share of that total. A price of -1
 * marks a line without a price, which sums skip and texts show as a dash.
 */
#include "Database/Records/QuoteOrderEntity.h"
#include "Database/Records/QuoteOrderItemEntity.h"

#include <gtest/gtest.h>

namespace {

// Both prices are for one unit; the totals multiply them by the quantity.
std::shared_ptr<QuoteOrderItemEntity> line(int quantity, double price, double finalPrice, const char* currency = "USD")
{
    auto item = std::make_shared<QuoteOrderItemEntity>();
    item->quantity = quantity;
    item->price = price;
    item->finalPrice = finalPrice;
    item->currency = std::string(currency);
    return item;
}

}

TEST(QuoteOrderArithmeticTests, AFreshOrderHasNoLinesAndADerivedDiscount)
{
    QuoteOrderEntity order;
    order.currency = std::string("USD");
    EXPECT_EQ(order.originalTotal(), 0);
    EXPECT_EQ(order.total(), 0);
    EXPECT_FALSE(order.hasItems());
    EXPECT_EQ(order.newItemIndex(), 1);
    EXPECT_EQ(order.discount(), 0);
    EXPECT_EQ(order.strTotal(), "$0.00");
    EXPECT_EQ(order.strOriginalTotal(), "$0.00");
    EXPECT_EQ(order.customerNote(), "");
    // The customer object exists from the start, so callers can set its fields without creating
    // it.
    ASSERT_TRUE(order.customer);
    EXPECT_EQ(order.customer->customer_id, 0);
}

// A fixed discount of -1 means none is set, and discount() is then total times rate / 100. First
// case: 3 x 17.99 + 2 x 5.00 = 63.97, and 90 percent of it is 57.573, so the result is what
// remains to pay, not what is taken off. A fixed 0 is a real value and gives 0, not the derived
// amount.
TEST(QuoteOrderArithmeticTests, TotalsAndDiscountsOverPricedLines)
{
    struct Case {
        std::vector<std::shared_ptr<QuoteOrderItemEntity>> lines;
        double rate;
        double fixedDiscount;
        double originalTotal;
        double total;
        double discount;
        const char* strDiscount;
    };
    for (const auto& c : std::vector<Case> {
             {{line(3, 19.99, 17.99), line(2, 5.00, 5.00)}, 90, -1.0, 69.97, 63.97, 57.573, "$57.57"},
             {{line(3, 19.99, 17.99), line(2, 5.00, 5.00)}, 100, -1.0, 69.97, 63.97, 63.97, "$63.97"},
             {{line(1, -1, -1), line(2, 10, 8)}, 50, -1.0, 20, 16, 8, "$8.00"},
             {{line(2, 10, 8)}, 90, 0, 20, 16, 0, "$0.00"},
             {{line(2, 10, 8)}, 90, 12.5, 20, 16, 12.5, "$12.50"},
             {{line(1000, 1234.5, 1234.5)}, 100, -1.0, 1234500, 1234500, 1234500, "$1,234,500.00"},
         }) {
        QuoteOrderEntity order;
        order.currency = std::string("USD");
        order.items = c.lines;
        order.discountRat = c.rate;
        order.setDiscount(c.fixedDiscount);
        EXPECT_NEAR(order.originalTotal(), c.originalTotal, 1e-9);
        EXPECT_NEAR(order.total(), c.total, 1e-9);
        EXPECT_NEAR(order.discount(), c.discount, 1e-9);
        EXPECT_EQ(order.strDiscount(), c.strDiscount);
        EXPECT_TRUE(order.hasItems());
    }
}

// A missing price (-1) gives -1, and a price or final price of 0 gives 100, both ahead of the
// stored rate. Otherwise a stored rate other than 0 wins, and 0 means derive it: 20 x 100 / 30.
TEST(QuoteOrderArithmeticTests, LineRatesAtSinglePrecision)
{
    struct Case { double price; double finalPrice; double stored; double rate; };
    for (const auto& c : std::vector<Case> {
             {50, 0, 30, 100},
             {0, 20, 30, 100},
             {-1, 5, 30, -1},
             {30, 20, 0, double(float(20.0 * 100 / 30))},
             {30, 20, 12.345, double(12.345f)},
             {30, 30, 0, 100},
         }) {
        auto item = line(1, c.price, c.finalPrice);
        item->setDiscontRat(c.stored);
        // Exact comparison works because the expected values are rounded to float and widened
        // again, as the rate is.
        EXPECT_EQ(item->discontRat(), c.rate) << c.price << " " << c.finalPrice << " " << c.stored;
    }
    EXPECT_EQ(line(1, 30, 20)->discontRat(), 66.66666412353516);
    auto stored = line(1, 30, 20);
    stored->setDiscontRat(12.345);
    EXPECT_EQ(stored->discontRat(), 12.345000267028809);
}

TEST(QuoteOrderArithmeticTests, LineTextsFollowTheLinesOwnCurrency)
{
    auto priced = line(3, 1234.5, 1000, "USD");
    EXPECT_EQ(priced->subtotal(), 3000);
    EXPECT_EQ(priced->strPrice(), "$1,234.50");
    EXPECT_EQ(priced->strFinalPrice(), "$1,000.00");
    EXPECT_EQ(priced->strSubtotal(), "$3,000.00");
    auto unpriced = line(2, -1, -1, "USD");
    EXPECT_EQ(unpriced->strPrice(), "-");
    EXPECT_EQ(unpriced->strFinalPrice(), "-");
    // Two units at -1 must not become an amount of -2.
    EXPECT_EQ(unpriced->strSubtotal(), "-");

    QuoteOrderEntity order;
    order.currency = std::string("CNY");
    order.items = {priced};
    // The order writes its totals in its own currency and converts nothing: the line's 3,000
    // dollars read as 3,000 yuan.
    EXPECT_EQ(order.strTotal(), "\u00a53,000.00");
    EXPECT_EQ(order.strOriginalTotal(), "\u00a53,703.50");
}

TEST(QuoteOrderArithmeticTests, AttributeTexts)
{
    QuoteOrderItemEntity item;
    EXPECT_EQ(item.attributesShow(), "");
    EXPECT_TRUE(item.attributesArray().empty());
    item.attributes = std::string("Color:Red,Finish,Size:L:XL,Size:M");
    auto cells = item.attributesArray();
    // Cells are cut at commas and kept only with exactly one colon, so "Finish" and "Size:L:XL"
    // are dropped and two remain.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->fieldName, "Color");
    EXPECT_EQ(cells[0]->attributeValue, "Red");
    EXPECT_EQ(cells[1]->fieldName, "Size");
    EXPECT_EQ(cells[1]->attributeValue, "M");
    item.attributes = std::string("Color:Red,Size:L");
    EXPECT_EQ(item.attributesShow(), "Color:Red\nSize:L\n");
}

TEST(QuoteOrderArithmeticTests, ModificationTimeForDisplay)
{
    QuoteOrderEntity order;
    order.mdate = std::string("03/21/2013 14:05:09");
    // The time comes first, without its seconds, and only the date follows the given pattern.
    EXPECT_EQ(order.mdateShow("MM/dd/yy"), "14:05 03/21/13");
    EXPECT_EQ(order.mdateShow("yy/MM/dd"), "14:05 13/03/21");
    order.mdate = std::string("not a date");
    EXPECT_EQ(order.mdateShow("MM/dd/yy"), "");
}

TEST(QuoteOrderArithmeticTests, NewItemIndexFollowsTheLargestLineSerial)
{
    QuoteOrderEntity order;
    order.items = {line(1, 1, 1), line(1, 1, 1)};
    order.items[0]->serial = 7;
    order.items[1]->serial = 3;
    // One more than the largest serial, 7, wherever it stands; counting the lines would give 3.
    EXPECT_EQ(order.newItemIndex(), 8);
}
