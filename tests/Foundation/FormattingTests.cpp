/*
 * Checks the texts made from dates and numbers, and the dates read back from texts. The date tests
 * run in UTC where exact moments matter; the one-off static forms, which take no zone here, are
 * checked only by parsing and formatting in the same one. The number tests cover counts, money and
 * fixed decimals, the last under a locale whose decimal mark is a comma.
 */
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/NumberFormat.h"
#include "tests/support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using core::Date;
using core::DateFormatter;

namespace {
// 2013-04-05 06:07:08 UTC
constexpr double kMoment = 1365142028;
}

TEST(DateFormatter, WritesEachPatternTheApplicationUses)
{
    struct Case {
        const char* pattern;
        const char* text;
    };
    // Each text is written, read and written again. Comparing texts rather than moments is needed
    // because a pattern such as \"yy/MM/dd\" drops the time of day, so its parsed moment is not
    // the original one.
    for (auto [pattern, text] : {
             Case{"MM/dd/yyyy HH:mm:ss", "04/05/2013 06:07:08"},
             Case{"yyyy-MM-dd HH:mm:ss", "2013-04-05 06:07:08"},
             Case{"yy/MM/dd", "13/04/05"},
             Case{"MM/dd/yy", "04/05/13"},
             Case{"HH:mm MM/dd/yy", "06:07 04/05/13"},
             Case{"yyMMddHHmmss", "130405060708"},
             Case{"HH:mm ", "06:07 "},
         }) {
        DateFormatter formatter(pattern, "UTC");
        EXPECT_EQ(formatter.format(Date::fromSecondsSince1970(kMoment)), text) << pattern;
        auto parsed = formatter.parse(text);
        ASSERT_TRUE(parsed.has_value()) << pattern;
        EXPECT_EQ(formatter.format(*parsed), text) << pattern;
        // The patterns with seconds also carry the full date, so for them nothing is lost and the
        // exact moment must come back.
        if (std::string(pattern).find("ss") != std::string::npos) {
            EXPECT_EQ(parsed->secondsSince1970(), kMoment) << pattern;
        }
    }
}

TEST(DateFormatter, ParsesStrictly)
{
    DateFormatter formatter("yyyy-MM-dd HH:mm:ss", "UTC");
    EXPECT_EQ(formatter.parse("2013-04-05 06:07:08")->secondsSince1970(), kMoment);
    // The whole text has to match: no spaces before, nothing after, two digits in each short
    // field, and a date that exists, so February 30 is refused instead of rolling over into March.
    for (const char* bad : {"", "2013-04-05", "2013-04-05 06:07:08 trailing", "2013-02-30 00:00:00",
                            "2013-13-01 00:00:00", "2013-04-05 25:00:00", "04/05/2013 06:07:08", "garbage",
                            " 2013-04-05 06:07:08", "2013-4-5 6:7:8", "2013-04-05T06:07:08"})
        EXPECT_FALSE(formatter.parse(bad).has_value()) << bad;
    DateFormatter shortYear("MM/dd/yy", "UTC");
    EXPECT_TRUE(shortYear.parse("04/05/13").has_value());
    // A two-digit year must not take the 20 of 2013 and ignore the rest.
    EXPECT_FALSE(shortYear.parse("04/05/2013").has_value());
}

TEST(DateFormatter, LocalTimeRoundTripsBetweenPatterns)
{
    // Parsing and formatting share the default zone, so the expected texts hold whatever zone the
    // machine is set to.
    auto stored = DateFormatter::parse("2013-04-05 06:07:08", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(DateFormatter::format(*stored, "MM/dd/yy"), "04/05/13");
    EXPECT_EQ(DateFormatter::format(*stored, "yy/MM/dd"), "13/04/05");
    auto modified = DateFormatter::parse("03/21/2013 14:05:09", "MM/dd/yyyy HH:mm:ss");
    ASSERT_TRUE(modified.has_value());
    EXPECT_EQ(DateFormatter::format(*modified, "HH:mm MM/dd/yy"), "14:05 03/21/13");
}

// The one-off forms keep a formatter per pattern: past more patterns than they keep, each still
// answers with its own pattern.
TEST(DateFormatter, OneOffFormsKeepEachPatternApart)
{
    auto stored = DateFormatter::parse("2013-04-05 06:07:08", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(stored.has_value());
    for (int round = 0; round < 2; ++round) {
        // The number stands in quotes and is copied as it is: for i = 7 the pattern '7' MM/dd/yy
        // gives \"7 04/05/13\". The second round asks for the same 40 patterns again, after many
        // others have been used.
        for (int i = 0; i < 40; ++i) {
            std::string tag = std::to_string(i);
            EXPECT_EQ(DateFormatter::format(*stored, "'" + tag + "' MM/dd/yy"), tag + " 04/05/13");
            EXPECT_EQ(DateFormatter::format(*stored, "yy/MM/dd"), "13/04/05");
        }
        EXPECT_FALSE(DateFormatter::parse("04/05/2013", "MM/dd/yy").has_value());
        // The pattern starts like the one just refused but goes on with a time; 13 is read as
        // 2013, so the moment equals the stored one.
        EXPECT_EQ(DateFormatter::parse("04/05/13 06:07:08", "MM/dd/yy HH:mm:ss"), stored);
    }
}

TEST(NumberFormat, CountTexts)
{
    struct Case {
        int value;
        const char* text;
    };
    // Negative counts show as 0, and the largest int checks that grouping does not overflow.
    for (auto [value, text] : {Case{0, "0"}, Case{-5, "0"}, Case{1, "1"}, Case{999, "999"}, Case{1000, "1,000"},
                               Case{1234567, "1,234,567"}, Case{std::numeric_limits<int>::max(), "2,147,483,647"}})
        EXPECT_EQ(core::NumberFormat::count(value), text) << value;
}

TEST(NumberFormat, MoneyTexts)
{
    struct Case {
        double value;
        const char* text;
    };
    // Negative amounts and NaN show as 0.00. Rounding comes before grouping: 999.999 becomes
    // 1000.00 and only then gets its comma, while 999.99 gets none.
    for (auto [value, text] : {Case{0, "0.00"}, Case{-3.5, "0.00"}, Case{std::nan(""), "0.00"}, Case{0.004, "0.00"},
                               Case{0.005, "0.01"}, Case{1234.5, "1,234.50"}, Case{999.999, "1,000.00"},
                               Case{999.99, "999.99"}, Case{1234567.891, "1,234,567.89"}})
        EXPECT_EQ(core::NumberFormat::money(value), text) << value;
}

TEST(NumberFormat, FixedTextsKeepTheirPointUnderACommaLocale)
{
    testing_support::CommaDecimalLocale comma;
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Unlike money, fixed keeps the sign and NaN and does not group thousands. -0.125 and 79.5 are
    // exact ties in binary and go to the even digit: -0.12 and 80.
    for (auto [value, decimals, text] : {Case{22.5, 2, "22.50"}, Case{-0.125, 2, "-0.12"}, Case{1350, 2, "1350.00"}, Case{66.666664, 2, "66.67"},
                                         Case{79.5, 0, "80"}, Case{std::nan(""), 2, "nan"}})
        EXPECT_EQ(core::NumberFormat::fixed(value, decimals), text) << value;
    // The comma locale is still in force here, so money must keep its point and its own grouping
    // as well.
    EXPECT_EQ(core::NumberFormat::money(1234.5), "1,234.50");
}
