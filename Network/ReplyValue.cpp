#include "Network/ReplyValue.h"

#include "Platform/Foundation/ValueConversion.h"

#include <nlohmann/json.hpp>


using core::ValueConversion;
using Kind = net::JsonScalar::Kind;

std::optional<std::string> ReplyValue::text(const Scalar& value)
{
    switch (value.kind) {
    case Kind::Text:
        return std::string(value.text);
    case Kind::Bool:
    case Kind::Integer:
    case Kind::Unsigned:
    case Kind::Float:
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
        return ValueConversion::intValue(value.text);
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
        return ValueConversion::doubleValue(value.text);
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
        return parsed.is_discarded() ? std::string(value.text) : parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    }
    return std::string();
}
