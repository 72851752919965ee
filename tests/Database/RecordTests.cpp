/*
 * Checks how records turn their stored fields into display text. Each test fills an entity's
 * fields by hand, without a database, and compares what its methods return. The table-driven tests
 * build a fresh entity for each row, so no value carries over from the row before.
 */
#include "Database/Records/kalvoria_library_files_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Database/Records/kalvoria_product_price_Entity.h"

#include <gtest/gtest.h>

// Zero is a price like any other, so a new record is not hidden.
TEST(RecordTests, NewRecordsHaveZeroesAndNoTexts)
{
    kalvoria_product_price_Entity price;
    EXPECT_EQ(price.price, 0);
    EXPECT_FALSE(price.currency);
    EXPECT_FALSE(price.discount_start_date);
    EXPECT_FALSE(price.discount_flag);
    EXPECT_FALSE(price.isHidden());
}

// Each piece between commas gets its own newline, even an empty one: "a,,b" shows a blank line in
// the middle. Absent and empty attributes give no newline at all.
TEST(RecordTests, AttributesShowPutsEachPairOnItsOwnLine)
{
    struct Case { std::optional<std::string> attributes; std::string shown; };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, ""},
             {"", ""},
             {"Colour:Red", "Colour:Red\n"},
             {"Colour:Red,Size:L", "Colour:Red\nSize:L\n"},
             {"a,,b", "a\n\nb\n"},
         }) {
        kalvoria_product_Entity product;
        product.attributes = c.attributes;
        EXPECT_EQ(product.attributesShow(), c.shown) << c.attributes.value_or("<none>");
    }
}

// Only the first comma splits, so "a,b,c" gives "a" and "b,c". A single character after it yields
// no duration: "Video,5" gives none, ",10" gives "10".
TEST(RecordTests, LibraryInfoSplitsIntoKindAndDuration)
{
    struct Case { std::optional<std::string> info; std::string infoShow; std::string duration; };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, "", ""},
             {"", "", ""},
             {"Video,12:30", "Video", "12:30"},
             {"Brochure", "Brochure", ""},
             {"Video,5", "Video", ""},
             {"Video,", "Video", ""},
             {",10", "", "10"},
             {"a,b,c", "a", "b,c"},
         }) {
        kalvoria_library_files_Entity file;
        file.info = c.info;
        EXPECT_EQ(file.infoShow(), c.infoShow) << c.info.value_or("<none>");
        EXPECT_EQ(file.duration(), c.duration) << c.info.value_or("<none>");
    }
}

TEST(RecordTests, LibraryFileCopiesEveryField)
{
    kalvoria_library_files_Entity file;
    file.id = 4;
    file.title = "Range";
    file.info = "PDF,2";
    file.published = 1;
    // Copied before the title changes, so "Range" below shows that the two records share no text.
    auto copy = file;
    file.title = "changed";
    EXPECT_EQ(copy.id, 4);
    EXPECT_EQ(copy.title, "Range");
    EXPECT_EQ(copy.info, "PDF,2");
    EXPECT_EQ(copy.published, 1);
}

// A negative price empties both texts, even with a discount of 4, while a negative discount shows
// as 0.00. Rounding comes before grouping: 999.999 becomes $1,000.00.
TEST(RecordTests, PriceTextsFollowTheCurrencyAndHideNoPrice)
{
    struct Case { double price; double discount; std::optional<std::string> currency; std::string text; std::string discountText; bool hidden; };
    for (const auto& c : std::vector<Case>{
             {0, 0, "CNY", "\u00a50.00", "\u00a50.00", false},
             {1234.5, 999.999, "USD", "$1,234.50", "$1,000.00", false},
             {12, -3, "EUR", "12.00", "0.00", false},
             {12, 3, std::nullopt, "12.00", "3.00", false},
             {-0.5, 4, "USD", "", "", true},
             {-1, 4, "CNY", "", "", true},
         }) {
        kalvoria_product_price_Entity price;
        price.price = c.price;
        price.discount_price = c.discount;
        price.currency = c.currency;
        EXPECT_EQ(price.strPrice(), c.text) << c.price;
        EXPECT_EQ(price.strDiscountPrice(), c.discountText) << c.price;
        EXPECT_EQ(price.isHidden(), c.hidden) << c.price;
    }
}
