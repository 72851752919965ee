#pragma once

#include "Network/ReplyFields.h"
#include "Network/ReplyValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One row of a table reply (an object of one of its arrays), read by ReplyValue's rules with
// one more: a numeric member whose text is no finite number ("NaN", "Infinity", "12abc", "")
// refuses the row, so that no price or id of it is stored as 0. The row's decoder leaves a
// refused row out of its table (refuse()), as the store leaves out a row it cannot write, and the
// rest of the reply stands.
template<std::size_t N>
class ReplyRow {
public:
    ReplyRow(const ReplyFields& fields, const ReplyScalars<N>& values)
        : m_fields(fields)
        , m_values(values)
    {
    }

    std::int32_t integer(int field) { return ReplyValue::integer(checked(field)); }
    double number(int field) { return ReplyValue::number(checked(field)); }
    float floatValue(int field) { return ReplyValue::floatValue(checked(field)); }
    core::Date date(int field) { return ReplyValue::date(checked(field)); }
    std::optional<std::string> text(int field) const { return ReplyValue::text(m_values[std::size_t(field)]); }
    std::string textOrEmpty(int field) const { return ReplyValue::textOrEmpty(m_values[std::size_t(field)]); }

    // YES, with a log line naming the table and the member, when a numeric member refused the row.
    bool refuse(std::string_view table) const
    {
        if (m_refusedBy == ReplyFields::kNone)
            return false;
        ReplyValue::logRefusedRow(table, m_fields.name(m_refusedBy));
        return true;
    }

private:
    const net::JsonScalar& checked(int field)
    {
        const auto& value = m_values[std::size_t(field)];
        if (m_refusedBy == ReplyFields::kNone && !ReplyValue::readsAsNumber(value))
            m_refusedBy = field;
        return value;
    }

    const ReplyFields& m_fields;
    const ReplyScalars<N>& m_values;
    int m_refusedBy = ReplyFields::kNone;
};
