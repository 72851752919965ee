#include "Network/ReplyValue.h"

#include "Platform/Foundation/ValueConversion.h"

using core::ValueConversion;

const net::Json* ReplyValue::member(const net::Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    // A transparent look-up: no text is made for the key.
    auto it = object.find(std::string_view(key));
    return it == object.end() ? nullptr : &*it;
}

const net::Json* ReplyValue::array(const net::Json* value)
{
    return value && value->is_array() ? value : nullptr;
}

const net::Json* ReplyValue::object(const net::Json* value)
{
    return value && value->is_object() ? value : nullptr;
}

const net::Json* ReplyValue::at(const net::Json* array, std::size_t index)
{
    if (!array || !array->is_array() || index >= array->size())
        return nullptr;
    return &(*array)[index];
}

std::optional<std::string> ReplyValue::text(const net::Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_number() || value->is_boolean())
        return ValueConversion::describe(value);
    return std::nullopt;
}

std::string ReplyValue::textOrEmpty(const net::Json* value)
{
    return text(value).value_or(std::string());
}

static const net::Json* scalar(const net::Json* value)
{
    if (!value || value->is_null() || value->is_array() || value->is_object())
        return nullptr;
    return value;
}

std::int32_t ReplyValue::integer(const net::Json* value)
{
    return ValueConversion::intValueOf(scalar(value));
}

double ReplyValue::number(const net::Json* value)
{
    return ValueConversion::doubleValueOf(scalar(value));
}

float ReplyValue::floatValue(const net::Json* value)
{
    return static_cast<float>(number(value));
}

core::Date ReplyValue::date(const net::Json* value)
{
    return core::Date::fromSecondsSince1970(number(value));
}

bool ReplyValue::isNumeric(const net::Json* value)
{
    if (!value)
        return false;
    if (value->is_number())
        return true;
    if (!value->is_string())
        return false;
    const auto& text = value->get_ref<const std::string&>();
    std::size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}
