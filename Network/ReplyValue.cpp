/*
 * Turns the scalars of a reply into texts, numbers and dates. The numeric readers choose by the
 * value's kind and send a text through finiteNumber, which checks its whole form before from_chars
 * computes the value; floatValue and date build on number. Both text and describe write numbers
 * the same way. Since a refused text reads as 0, a caller that must tell it from a real 0 asks
 * readsAsNumber.
 */
#include "Network/ReplyValue.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/ValueConversion.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>


using core::ValueConversion;
using Kind = net::JsonScalar::Kind;

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}

std::optional<double> ReplyValue::finiteNumber(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    // The sign is taken off here because from_chars accepts no leading '+'; a minus is put back at
    // the return.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    // Digits on one side of the point are enough: ".5" and "5." pass, while "." and "-" end here.
    if (digits == 0)
        return std::nullopt;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        // An exponent needs at least one digit, so "1e" and "1e+" are refused as a whole instead
        // of being read as 1.
        if (i == text.size() || !isDigit(text[i]))
            return std::nullopt;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    // Whatever is left over refuses the text. This check also keeps "inf" and "nan" from
    // from_chars, which would accept them.
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value, std::chars_format::general);
    // The error is the same for a magnitude too large and one too small, so the exponent's sign
    // decides: "1e-999" gives 0, "1e999" gives none.
    if (error == std::errc::result_out_of_range && negativeExponent)
        value = 0;
    else if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

bool ReplyValue::readsAsNumber(const Scalar& value)
{
    return value.kind != Kind::Text || finiteNumber(value.text).has_value();
}

void ReplyValue::logRefusedRow(std::string_view table, std::string_view member)
{
    // A string_view need not end in a null character, so each length is passed as the precision of
    // its %.*s.
    core::Log::printf("reply row refused: %.*s member \"%.*s\" is not a finite number", int(table.size()), table.data(),
        int(member.size()), member.data());
}

std::optional<std::string> ReplyValue::text(const Scalar& value)
{
    switch (value.kind) {
    case Kind::Text:
        return std::string(value.text);
    case Kind::Bool:
    case Kind::Integer:
    case Kind::Unsigned:
    case Kind::Float:
        // A boolean becomes "1" or "0" here, not "true" or "false".
        return describe(value);
    default:
        return std::nullopt;
    }
}

std::string ReplyValue::textOrEmpty(const Scalar& value)
{
    return text(value).value_or(std::string());
}

std::int32_t ReplyValue::integer(const Scalar& value)
{
    switch (value.kind) {
    case Kind::Bool:
        return value.boolean ? 1 : 0;
    case Kind::Integer:
        return ValueConversion::intFromInteger(value.integer);
    case Kind::Unsigned:
        return ValueConversion::intFromDouble(static_cast<double>(value.unsignedInteger));
    case Kind::Float:
        return ValueConversion::intFromDouble(value.real);
    case Kind::Text:
        // The text is read as a double first, so "1e3" gives 1000; "12abc" gives 0.
        return ValueConversion::intFromDouble(finiteNumber(value.text).value_or(0));
    default:
        return 0;
    }
}

double ReplyValue::number(const Scalar& value)
{
    switch (value.kind) {
    case Kind::Bool:
        return value.boolean ? 1 : 0;
    case Kind::Integer:
        return static_cast<double>(value.integer);
    case Kind::Unsigned:
        return static_cast<double>(value.unsignedInteger);
    case Kind::Float:
        return value.real;
    case Kind::Text:
        return finiteNumber(value.text).value_or(0);
    default:
        return 0;
    }
}

float ReplyValue::floatValue(const Scalar& value)
{
    return static_cast<float>(number(value));
}

core::Date ReplyValue::date(const Scalar& value)
{
    return core::Date::fromSecondsSince1970(number(value));
}

bool ReplyValue::isNumeric(const Scalar& value)
{
    if (value.isNumber())
        return true;
    if (value.kind != Kind::Text)
        return false;
    std::string_view text = value.text;
    // Narrower than finiteNumber: one optional sign and then only digits. "-12" passes, while
    // "3.5", "1e3" and a lone "-" do not.
    std::size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string_view::npos;
}

std::string ReplyValue::describe(const Scalar& value)
{
    switch (value.kind) {
    case Kind::Absent:
        return "(null)";
    case Kind::Null:
        return "<null>";
    case Kind::Bool:
        return value.boolean ? "1" : "0";
    case Kind::Integer:
        return std::to_string(value.integer);
    case Kind::Unsigned:
        return std::to_string(value.unsignedInteger);
    case Kind::Float:
        return ValueConversion::describe(value.real);
    case Kind::Text:
        return std::string(value.text);
    case Kind::Array:
    case Kind::Object: {
        // The text was checked when it was read; a parsed tree writes it back compactly.
        auto parsed = nlohmann::json::parse(value.text, nullptr, false);
        // The parse reports failure by a discarded value instead of an exception, and the raw text
        // then stands in. The replace handler keeps dump from throwing on invalid UTF-8.
        return parsed.is_discarded() ? std::string(value.text) : parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    }
    return std::string();
}
