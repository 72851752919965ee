/*
 * Checks the lenient conversions from text, parsed JSON and Value to numbers, booleans and
 * descriptions, and then the trip of a Value through JSON text. Input that does not fit gives 0,
 * false or a null description rather than an error, and numbers too large are held at a limit. The
 * tables pair each text with its expected result and print the text when they differ.
 */
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ValueConversion.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using core::Value;
using core::ValueConversion;

TEST(ValueConversion, IntegerFromTextTakesTheLeadingInteger)
{
    struct Case {
        const char* text;
        long long value;
    };
    // Leading white space and one sign are accepted, then digits up to the first other character:
    // "3.9" gives 3 and "0x1A" gives 0. In "- 5" the space parts the sign from the digit, so no
    // number is found.
    for (auto [text, value] : {Case{"42", 42}, Case{"  -17abc", -17}, Case{"+8", 8}, Case{"3.9", 3}, Case{"abc", 0},
                               Case{"", 0}, Case{"(null)", 0}, Case{"- 5", 0}, Case{"0x1A", 0}, Case{"\t12 34", 12},
                               Case{"99999999999", 99999999999LL}}) {
        EXPECT_EQ(ValueConversion::integerValue(text), value) << text;
    }
    // Too large a number stops at the limit of the result type instead of wrapping round.
    EXPECT_EQ(ValueConversion::intValue("99999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(ValueConversion::intValue("-99999999999"), std::numeric_limits<int>::min());
    EXPECT_EQ(ValueConversion::integerValue("999999999999999999999"), std::numeric_limits<long long>::max());
}

TEST(ValueConversion, BoolFromTextLooksAtTheFirstSignificantCharacter)
{
    // Spaces, a sign and zeros are passed over, and the next character decides: Y, T in either
    // case or a digit from 1 to 9 means true. "+0009" gets as far as the 9, while " x1" stops at
    // the x.
    for (const char* yes : {"1", "true", "YES", "y", "T", "  t", "-1", "+0009", "007", "2abc", "Yellow"})
        EXPECT_TRUE(ValueConversion::boolValue(yes)) << yes;
    for (const char* no : {"0", "false", "NO", "(null)", "<null>", "", "   ", "000", "-0", "abc", "n", " x1"})
        EXPECT_FALSE(ValueConversion::boolValue(no)) << no;
}

TEST(ValueConversion, DoubleFromTextTakesTheLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    };
    // An exponent without digits is ignored, so "2e" is 2, and a comma ends the number. "inf" and
    // "nan" give 0, although strtod would accept both.
    for (auto [text, value] : {Case{"12.5", 12.5}, Case{" -0.25kg", -0.25}, Case{".5", 0.5}, Case{"5.", 5},
                               Case{"1e3", 1000}, Case{"2e", 2}, Case{"abc", 0}, Case{"-", 0}, Case{"1,234.5", 1},
                               Case{"inf", 0}, Case{"nan", 0}})
        EXPECT_DOUBLE_EQ(ValueConversion::doubleValue(text), value) << text;
    EXPECT_EQ(ValueConversion::doubleValue("1e999"), HUGE_VAL);
}

TEST(ValueConversion, LooselyTypedValuesAndMissingObjects)
{
    auto json = nlohmann::json::parse(R"({"n": 7, "f": 3.9, "s": "12x", "t": "true", "b": true, "z": null, "a": [1]})");
    // member gives a null pointer for a missing key or a non-object, but a JSON null is a real
    // element. describe keeps them apart as "(null)" and "<null>".
    auto member = [&](const char* key) { return ValueConversion::member(json, key); };
    EXPECT_EQ(ValueConversion::intValueOf(member("n")), 7);
    EXPECT_EQ(ValueConversion::intValueOf(member("f")), 3);
    EXPECT_EQ(ValueConversion::intValueOf(member("s")), 12);
    EXPECT_EQ(ValueConversion::intValueOf(member("b")), 1);
    EXPECT_EQ(ValueConversion::intValueOf(member("missing")), 0);
    EXPECT_TRUE(ValueConversion::boolValueOf(member("t")));
    EXPECT_FALSE(ValueConversion::boolValueOf(member("z")));
    EXPECT_EQ(ValueConversion::describe(member("n")), "7");
    EXPECT_EQ(ValueConversion::describe(member("f")), "3.9");
    EXPECT_EQ(ValueConversion::describe(member("missing")), "(null)");
    EXPECT_EQ(ValueConversion::describe(member("z")), "<null>");
    EXPECT_EQ(ValueConversion::member(nlohmann::json::array(), "n"), nullptr);

    EXPECT_EQ(ValueConversion::describe(Value()), "(null)");
    EXPECT_EQ(ValueConversion::describe(Value(3.0)), "3");
    EXPECT_EQ(ValueConversion::describe(Value(0.1)), "0.1");
    EXPECT_EQ(ValueConversion::describe(Value(true)), "1");
    EXPECT_EQ(ValueConversion::intValueOf(Value("48080")), 48080);
    // 1e20 lies far outside int, where a plain cast would be undefined, so the result is held at
    // the maximum.
    EXPECT_EQ(ValueConversion::intValueOf(Value(1e20)), std::numeric_limits<int>::max());
    EXPECT_FALSE(ValueConversion::boolValueOf(Value("(null)")));
    EXPECT_DOUBLE_EQ(ValueConversion::doubleValueOf(Value(5)), 5.0);
}

TEST(Value, RoundTripsThroughJsonKeepingEveryType)
{
    Value::Dictionary login{{"Input_UserID", "rep"}, {"Input_AutoLogin", false}};
    Value original(Value::Dictionary{
        {"int", 5},
        {"double", 3.0},
        {"text", "x"},
        {"date", core::Date::fromSecondsSince1970(1365142028.5)},
        {"array", Value::Array{Value(login), Value(), Value(-1)}},
        {"empty", Value::Dictionary{}},
    });
    nlohmann::json json = original;
    // Going through dump and parse tests the written text, not just the JSON object in memory.
    Value back = nlohmann::json::parse(json.dump()).get<Value>();
    EXPECT_EQ(back, original);
    // Type is checked on its own because 3.0 could easily come back from text as the integer 3.
    EXPECT_EQ(back.dictionary()->at("double").type(), Value::Type::Double);
    EXPECT_EQ(back.dictionary()->at("date").date()->secondsSince1970(), 1365142028.5);
}
