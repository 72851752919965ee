#pragma once

#include "Platform/Foundation/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DataBaseStatement;

// The rows of one query, read forward. It starts before the first row: call next() until it
// answers false, then ask failed() whether that was the end of the rows or an error; read columns
// by name; close (or drop) it, which hands the statement back.
//
// Rules:
// - Reading a NULL gives 0, 0.0, false, or no text / no date.
// - A column read by a name that the statement lacks is a fault of the program: it gives the NULL
//   value, is logged once per statement and name, and stops a debug build at once.
// - intForColumn() never truncates: a value outside the 32-bit range is logged once and read as
//   0; ids that SQLite keeps as 64-bit are read with longForColumn().
class DataBaseResultSet {
public:
    DataBaseResultSet(std::shared_ptr<DataBaseStatement> statement);
    ~DataBaseResultSet();
    DataBaseResultSet(const DataBaseResultSet&) = delete;
    DataBaseResultSet& operator=(const DataBaseResultSet&) = delete;

    // Steps to the next row; false at the end, on an error (logged), and ever after either.
    bool next();
    // True when stepping stopped on an error rather than at the end of the rows.
    [[nodiscard]] bool failed() const { return m_failed; }
    void close();
    bool isClosed() const { return !m_statement; }

    bool columnIsNull(std::string_view column) const;
    int intForColumn(std::string_view column) const;
    std::int64_t longForColumn(std::string_view column) const;
    double doubleForColumn(std::string_view column) const;
    bool boolForColumn(std::string_view column) const;
    std::optional<std::string> stringForColumn(std::string_view column) const;
    std::optional<core::Date> dateForColumn(std::string_view column) const;

private:
    int indexOf(std::string_view column) const;

    std::shared_ptr<DataBaseStatement> m_statement;
    bool m_onRow = false;
    bool m_finished = false;
    bool m_failed = false;
};
