/*
 * Reads a Value by kind and converts it to and from JSON. The accessors answer only for the exact
 * kind held and convert nothing. The JSON library finds to_json and from_json by
 * argument-dependent lookup, and both work through nested arrays and dictionaries by calling
 * themselves again for each item.
 */
#include "Platform/Foundation/Value.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace core {

namespace {
constexpr const char* kDateMember = "$date";
}

// An Integer 1 gives nothing here, as get_if matches the stored type alone; turning numbers or
// texts into flags is left to ValueConversion.
std::optional<bool> Value::boolean() const
{
    if (auto value = std::get_if<bool>(&m_storage))
        return *value;
    return std::nullopt;
}

std::optional<std::int64_t> Value::integer() const
{
    if (auto value = std::get_if<std::int64_t>(&m_storage))
        return *value;
    return std::nullopt;
}

std::optional<double> Value::real() const
{
    if (auto value = std::get_if<double>(&m_storage))
        return *value;
    return std::nullopt;
}

std::optional<Date> Value::date() const
{
    if (auto value = std::get_if<Date>(&m_storage))
        return *value;
    return std::nullopt;
}

void to_json(nlohmann::json& json, const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        json = nullptr;
        break;
    case Value::Type::Bool:
        json = *value.boolean();
        break;
    case Value::Type::Integer:
        json = *value.integer();
        break;
    case Value::Type::Double:
        json = *value.real();
        break;
    case Value::Type::Text:
        json = *value.text();
        break;
    case Value::Type::Date:
        // The inner braces are one key and value pair, which the library takes as an object with a
        // single member.
        json = nlohmann::json{{kDateMember, value.date()->secondsSince1970()}};
        break;
    case Value::Type::Array:
        // Made an array before the loop, so that an empty Array is written as [] and not as null.
        json = nlohmann::json::array();
        for (const auto& item : *value.array())
            json.push_back(item);
        break;
    case Value::Type::Dictionary:
        json = nlohmann::json::object();
        for (const auto& [key, item] : *value.dictionary())
            json[key] = item;
        break;
    }
}

void from_json(const nlohmann::json& json, Value& value)
{
    switch (json.type()) {
    case nlohmann::json::value_t::boolean:
        value = json.get<bool>();
        break;
    case nlohmann::json::value_t::number_integer:
        value = json.get<std::int64_t>();
        break;
    // The parser gives this kind to integers without a minus sign, so a plain 5 comes here.
    // 9223372036854775807 still fits an Integer; 9223372036854775808 becomes a Double, where a
    // cast would make it negative.
    case nlohmann::json::value_t::number_unsigned: {
        auto number = json.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            value = static_cast<std::int64_t>(number);
        else
            value = static_cast<double>(number);
        break;
    }
    case nlohmann::json::value_t::number_float:
        value = json.get<double>();
        break;
    case nlohmann::json::value_t::string:
        value = json.get<std::string>();
        break;
    case nlohmann::json::value_t::array: {
        Value::Array items;
        items.reserve(json.size());
        for (const auto& item : json)
            items.push_back(item.get<Value>());
        value = std::move(items);
        break;
    }
    case nlohmann::json::value_t::object: {
        // Only an object whose single member is a numeric "$date" counts as a date; with a second
        // member, or with a text there, it stays a Dictionary.
        if (json.size() == 1 && json.contains(kDateMember) && json[kDateMember].is_number()) {
            value = Date::fromSecondsSince1970(json[kDateMember].get<double>());
            break;
        }
        Value::Dictionary items;
        for (auto it = json.begin(); it != json.end(); ++it)
            items.emplace(it.key(), it.value().get<Value>());
        value = std::move(items);
        break;
    }
    // JSON null ends here, and so do the library's binary and discarded kinds.
    default:
        value = Value();
        break;
    }
}

}
