#pragma once

#include "Platform/Foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// One value bound to a "?" placeholder: NULL, an integer, a real or a text. The conversions
// carry the store's rules: flags bind as 1 or 0, dates as seconds since 1970 (a real), a missing
// text or date as NULL. A single-precision value is narrowed by its caller before it gets here.
class DataBaseValue {
public:
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string>;

    DataBaseValue() = default;
    DataBaseValue(std::nullopt_t) { }
    DataBaseValue(int value) : m_value(std::int64_t(value)) { }
    DataBaseValue(long value) : m_value(std::int64_t(value)) { }
    DataBaseValue(long long value) : m_value(std::int64_t(value)) { }
    DataBaseValue(bool value) : m_value(std::int64_t(value ? 1 : 0)) { }
    DataBaseValue(double value) : m_value(value) { }
    DataBaseValue(float value) : m_value(double(value)) { }
    DataBaseValue(const char* text) : m_value(std::string(text)) { }
    DataBaseValue(std::string_view text) : m_value(std::string(text)) { }
    DataBaseValue(std::string text) : m_value(std::move(text)) { }
    DataBaseValue(const std::optional<std::string>& text)
    {
        if (text)
            m_value = *text;
    }
    DataBaseValue(core::Date date) : m_value(date.secondsSince1970()) { }
    DataBaseValue(const std::optional<core::Date>& date)
    {
        if (date)
            m_value = date->secondsSince1970();
    }

    const Storage& storage() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }

private:
    Storage m_value;
};
