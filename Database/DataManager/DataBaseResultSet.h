#pragma once

#include "Platform/Foundation/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DataBaseStatement;

// The rows of one query, read forward. It starts before the first row: call next() until it
// answers false, read columns by name, then close (or drop) it, which hands the statement back.
// Reading a NULL (or a column that is not there) gives 0, 0.0, false, or no text / no date.
class DataBaseResultSet {
public:
    DataBaseResultSet(std::shared_ptr<DataBaseStatement> statement);
    ~DataBaseResultSet();
    DataBaseResultSet(const DataBaseResultSet&) = delete;
    DataBaseResultSet& operator=(const DataBaseResultSet&) = delete;

    // Steps to the next row; false at the end, on an error (logged) and once closed.
    bool next();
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
};
