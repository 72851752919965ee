/*
 * Turns texts, Values and JSON values into numbers, flags and texts without failing on a kind that
 * does not fit: such input gives 0 or false. The overloads for Value and for JSON pick a path by
 * kind and hand texts to the text readers, so a text follows the same rules wherever it came from.
 * Narrowing to 32 bits goes through the two clamping templates. Nothing here keeps state between
 * calls.
 */
#include "Platform/Foundation/ValueConversion.h"

#include "Platform/Foundation/DateFormatter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace core {

namespace {

// Spelled out because std::isspace depends on the locale and is undefined for negative char
// values, which bytes of UTF-8 text can be.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives text.size() when only blanks are left, so callers compare the result with the size before
// they read a character.
size_t skipBlanks(std::string_view text, size_t i = 0)
{
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

template<class Int>
Int clampedFromDouble(double value)
{
    // NaN goes first: it fails both comparisons below and would reach the cast, which is undefined
    // for it.
    if (std::isnan(value))
        return 0;
    // The 64-bit maximum rounds up to 2^63 as a double, so the test needs >=: 2^63 itself must not
    // reach the cast. Values within the limits lose their fraction, so 2.9 gives 2 and -2.9 gives
    // -2.
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

template<class Int>
Int clamped(std::int64_t value)
{
    if (value > std::numeric_limits<Int>::max())
        return std::numeric_limits<Int>::max();
    if (value < std::numeric_limits<Int>::min())
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

// The zone is fixed to UTC, so the text of a date does not change with the machine's own zone.
std::string describeDate(Date date)
{
    return DateFormatter("yyyy-MM-dd HH:mm:ss Z", "UTC").format(date);
}

}

// Reads digits until the first other character: " -42abc" goes 0, -4, -42 and stops at "a". A text
// without digits leaves the result at 0.
std::int64_t ValueConversion::integerValue(std::string_view text)
{
    size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t result = 0;
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size() && isDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        if (!negative) {
            // Tested before multiplying, as signed overflow is undefined. With 922337203685477580
            // read so far, a 7 gives exactly the maximum, while an 8 lowers the bound to
            // 922337203685477579 and the maximum is returned.
            if (result > (max - digit) / 10)
                return max;
            result = result * 10 + digit;
        } else {
            // A negative number is built downward from 0, because the minimum has no positive
            // counterpart: "-9223372036854775808" is reached digit by digit without overflow.
            if (result < (min + digit) / 10)
                return min;
            result = result * 10 - digit;
        }
    }
    return result;
}

// Reads 64 bits first and then narrows, so "3000000000" gives 2147483647 instead of a wrapped
// number.
std::int32_t ValueConversion::intValue(std::string_view text)
{
    return clamped<std::int32_t>(integerValue(text));
}

// First finds where the number ends, then gives just that range to from_chars, which ignores the
// locale. The sign is read by hand because from_chars does not accept a leading "+".
double ValueConversion::doubleValue(std::string_view text)
{
    size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    size_t start = i;
    size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    }
    // Needs a digit before or after the point: ".5" and "5." pass, "." and "-" give 0. Words such
    // as "inf" and "nan", which from_chars would accept, stop here too.
    if (digits == 0)
        return 0;
    bool positiveExponent = true;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is looked at with a second index, and i moves on only when a digit follows.
        // "2e3" is read whole as 2000, while "2e" and "2e+x" are read as 2.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            positiveExponent = text[j++] != '-';
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        } else {
            positiveExponent = true;
        }
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    (void)end;
    if (error == std::errc::result_out_of_range)
        value = positiveExponent ? HUGE_VAL : 0.0;
    else if (error != std::errc())
        value = 0;
    return negative ? -value : value;
}

std::int32_t ValueConversion::intFromDouble(double value)
{
    return clampedFromDouble<std::int32_t>(value);
}

std::int32_t ValueConversion::intFromInteger(std::int64_t value)
{
    return clamped<std::int32_t>(value);
}

// "007" gives true and "-0" false. "0.5" gives false, as the point follows the skipped zero,
// although the Double 0.5 is true in boolValueOf().
bool ValueConversion::boolValue(std::string_view text)
{
    size_t i = skipBlanks(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i >= text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Null, dates, arrays and dictionaries have no number and give 0. A text such as "3.9" gives 3,
// because the integer reader stops at the point.
std::int64_t ValueConversion::integerValueOf(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Bool:
        return *value.boolean() ? 1 : 0;
    case Value::Type::Integer:
        return *value.integer();
    case Value::Type::Double:
        return clampedFromDouble<std::int64_t>(*value.real());
    case Value::Type::Text:
        return integerValue(*value.text());
    default:
        return 0;
    }
}

// A Double is clamped in one step; the other kinds take the 64-bit path first and are narrowed
// after it.
std::int32_t ValueConversion::intValueOf(const Value& value)
{
    if (auto real = value.real())
        return clampedFromDouble<std::int32_t>(*real);
    return clamped<std::int32_t>(integerValueOf(value));
}

double ValueConversion::doubleValueOf(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Bool:
        return *value.boolean() ? 1 : 0;
    case Value::Type::Integer:
        // Integers beyond 2^53 in size may be rounded here, as a double has 53 bits of precision.
        return static_cast<double>(*value.integer());
    case Value::Type::Double:
        return *value.real();
    case Value::Type::Text:
        return doubleValue(*value.text());
    default:
        return 0;
    }
}

bool ValueConversion::boolValueOf(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Bool:
        return *value.boolean();
    case Value::Type::Integer:
        return *value.integer() != 0;
    case Value::Type::Double:
        return *value.real() != 0;
    case Value::Type::Text:
        return boolValue(*value.text());
    default:
        return false;
    }
}

// Text comes back without quotes and flags as "1" or "0". Arrays and dictionaries become compact
// JSON, so a date inside one is written as its "$date" object, not in the form that describeDate()
// gives a date on its own.
std::string ValueConversion::describe(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return "(null)";
    case Value::Type::Bool:
        return *value.boolean() ? "1" : "0";
    case Value::Type::Integer:
        return std::to_string(*value.integer());
    case Value::Type::Double:
        return describe(*value.real());
    case Value::Type::Text:
        return *value.text();
    case Value::Type::Date:
        return describeDate(*value.date());
    default:
        return nlohmann::json(value).dump();
    }
}

std::int64_t ValueConversion::integerValueOf(const nlohmann::json* value)
{
    if (!value)
        return 0;
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<std::int64_t>();
    if (value->is_number())
        return clampedFromDouble<std::int64_t>(value->get<double>());
    if (value->is_string())
        return integerValue(value->get_ref<const std::string&>());
    return 0;
}

// Takes the same two paths as the overload for Value. An absent member gives 0 through
// integerValueOf().
std::int32_t ValueConversion::intValueOf(const nlohmann::json* value)
{
    if (value && value->is_number_float())
        return intFromDouble(value->get<double>());
    return intFromInteger(integerValueOf(value));
}

double ValueConversion::doubleValueOf(const nlohmann::json* value)
{
    if (!value)
        return 0;
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string())
        return doubleValue(value->get_ref<const std::string&>());
    return 0;
}

bool ValueConversion::boolValueOf(const nlohmann::json* value)
{
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    if (value->is_string())
        return boolValue(value->get_ref<const std::string&>());
    return false;
}

// Handles strings itself because dump() would add quotes and escapes; only arrays, objects and the
// library's rarer kinds are left to dump().
std::string ValueConversion::describe(const nlohmann::json* value)
{
    if (!value)
        return "(null)";
    switch (value->type()) {
    case nlohmann::json::value_t::null:
        return "<null>";
    case nlohmann::json::value_t::string:
        return value->get<std::string>();
    case nlohmann::json::value_t::boolean:
        return value->get<bool>() ? "1" : "0";
    case nlohmann::json::value_t::number_integer:
        return std::to_string(value->get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return std::to_string(value->get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        return describe(value->get<double>());
    default:
        return value->dump();
    }
}

// The pointer leads into the object, so it holds only while the object lives unchanged. It can go
// straight to the overloads above, which take nullptr as absent.
const nlohmann::json* ValueConversion::member(const nlohmann::json& object, const std::string& key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string ValueConversion::describe(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back the same. That takes
    // at most 24 characters for a double, so the buffer has room.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return "0";
    return std::string(buffer, end);
}

// Writes the value with 15 digits and reads it back: 0.1 + 0.2 is 0.30000000000000004, becomes
// "0.3" and returns as 0.3. Whole numbers are rounded too: 1234567890123456 gives
// 1234567890123460.
double ValueConversion::decimalOf(double value)
{
    if (!std::isfinite(value))
        return value;
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, std::numeric_limits<double>::digits10);
    // Starts as the value itself, because from_chars leaves its target alone on failure. The
    // largest double does this: rounded up to 15 digits it is out of range, and so comes back
    // unchanged.
    double decimal = value;
    if (error == std::errc())
        (void)std::from_chars(buffer, end, decimal);
    return decimal;
}

double ValueConversion::decimalOf(float value)
{
    if (!std::isfinite(value))
        return value;
    char buffer[64];
    // Must be given the float: its shortest text is "0.1", while 0.1f widened to double first
    // would be written as 0.10000000149011612.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double decimal = value;
    if (error == std::errc())
        (void)std::from_chars(buffer, end, decimal);
    return decimal;
}

}
