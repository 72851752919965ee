/*
 * Holds one value of a fixed set of kinds in a variant, with typed reads that give nothing when
 * another kind is held. The constructors are implicit, so plain C++ values can be passed where a
 * Value is wanted. Arrays and dictionaries hold further Values, so a whole tree is copied and
 * compared by content.
 */
#pragma once

#include "Platform/Foundation/Date.h"

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace core {

// A property-list style value: nothing (an absent object), bool, integer, double, text, date,
// array or dictionary. User defaults store these; they convert to and from JSON, where a date is
// the object {"$date": seconds since 1970}.
class Value {
public:
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;
    // Must keep the order of the alternatives in m_storage, because type() casts the variant's
    // index: index 2 is both Integer and std::int64_t.
    enum class Type { Null, Bool, Integer, Double, Text, Date, Array, Dictionary };

    Value() = default;
    Value(bool value) : m_storage(value) { }
    // Without this template an int would fit the bool and double constructors equally well, and
    // the call would not compile.
    template<std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T value) : m_storage(integerStorage(value)) { }
    Value(double value) : m_storage(value) { }
    // Without this constructor a literal would become a Bool, as a pointer converts to bool before
    // it converts to std::string. A null pointer gives empty text, not a null Value.
    Value(const char* value) : m_storage(std::string(value ? value : "")) { }
    Value(std::string value) : m_storage(std::move(value)) { }
    Value(Date value) : m_storage(value) { }
    Value(Array value) : m_storage(std::move(value)) { }
    Value(Dictionary value) : m_storage(std::move(value)) { }

    Type type() const { return static_cast<Type>(m_storage.index()); }
    bool isNull() const { return type() == Type::Null; }

    std::optional<bool> boolean() const;
    std::optional<std::int64_t> integer() const;
    std::optional<double> real() const;
    std::optional<Date> date() const;
    // The pointer leads into this Value, so it must not be kept once the Value changes or goes.
    const std::string* text() const { return std::get_if<std::string>(&m_storage); }
    const Array* array() const { return std::get_if<Array>(&m_storage); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&m_storage); }

    // The kinds must match as well: Value(1) and Value(1.0) are not equal.
    bool operator==(const Value& other) const { return m_storage == other.m_storage; }

private:
    template<std::integral T>
    static std::int64_t integerStorage(T value)
    {
        // Only unsigned types this wide can exceed INT64_MAX; a plain cast would turn UINT64_MAX
        // into -1.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (value > static_cast<T>(INT64_MAX))
                return INT64_MAX;
        }
        return static_cast<std::int64_t>(value);
    }

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Date, Array, Dictionary> m_storage;
};

void to_json(nlohmann::json& json, const Value& value);
void from_json(const nlohmann::json& json, Value& value);

}
