/*
 * Steps a prepared statement row by row and converts the current row's columns to C++ values.
 * next() keeps the state that the readers depend on: they look a column up through indexOf(),
 * which answers -1 unless the last step gave a row, and then return the NULL value without asking
 * SQLite. close() hands the statement back, after which next() and the readers find nothing to
 * read.
 */
#include "Database/DataManager/DataBaseResultSet.h"

#include "Database/DataManager/DataBaseStatement.h"
#include "Platform/Foundation/Log.h"

#include <cassert>
#include <limits>

DataBaseResultSet::DataBaseResultSet(std::shared_ptr<DataBaseStatement> statement)
    : m_statement(std::move(statement))
{
}

DataBaseResultSet::~DataBaseResultSet()
{
    close();
}

bool DataBaseResultSet::next()
{
    m_onRow = false;
    // Stepping again after the end or an error would start the query over.
    if (!m_statement || m_finished)
        return false;
    int result = sqlite3_step(m_statement->handle());
    if (result == SQLITE_ROW) {
        m_onRow = true;
        return true;
    }
    // Set after an error too, so a failed query is not stepped again; m_failed tells the two
    // endings apart.
    m_finished = true;
    if (result != SQLITE_DONE) {
        m_failed = true;
        sqlite3* db = sqlite3_db_handle(m_statement->handle());
        core::Log::printf("SQLite error %d (%s) stepping: %s", result, sqlite3_errmsg(db), m_statement->sql().c_str());
    }
    return false;
}

void DataBaseResultSet::close()
{
    if (!m_statement)
        return;
    // Reset before the in-use mark goes, so the next user finds no old bindings and no
    // half-stepped query.
    m_statement->reset();
    m_statement->setInUse(false);
    m_statement.reset();
    m_onRow = false;
}

int DataBaseResultSet::indexOf(std::string_view column) const
{
    // Off a row this is silent; only a name missing from a current row is reported.
    if (!m_statement || !m_onRow)
        return -1;
    int index = m_statement->columnIndex(column);
    if (index < 0 && m_statement->firstReport("unknown", column)) {
        core::Log::printf("SQLite statement has no column %.*s: %s", int(column.size()), column.data(), m_statement->sql().c_str());
        assert(!"a column is read by a name that its statement lacks");
    }
    return index;
}

bool DataBaseResultSet::columnIsNull(std::string_view column) const
{
    int index = indexOf(column);
    return index < 0 || sqlite3_column_type(m_statement->handle(), index) == SQLITE_NULL;
}

int DataBaseResultSet::intForColumn(std::string_view column) const
{
    // Read as 64 bits first so the range can be tested: 3000000000 is above 2147483647 and gives
    // 0, not a wrapped negative number.
    std::int64_t value = longForColumn(column);
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        return int(value);
    if (m_statement->firstReport("range", column))
        core::Log::printf("SQLite column %.*s holds %lld, beyond a 32-bit field; read as 0: %s", int(column.size()), column.data(),
            static_cast<long long>(value), m_statement->sql().c_str());
    return 0;
}

std::int64_t DataBaseResultSet::longForColumn(std::string_view column) const
{
    int index = indexOf(column);
    return index < 0 ? 0 : sqlite3_column_int64(m_statement->handle(), index);
}

double DataBaseResultSet::doubleForColumn(std::string_view column) const
{
    int index = indexOf(column);
    return index < 0 ? 0.0 : sqlite3_column_double(m_statement->handle(), index);
}

bool DataBaseResultSet::boolForColumn(std::string_view column) const
{
    // Goes through the 64-bit read, so 4294967296 is true rather than out of range.
    return longForColumn(column) != 0;
}

std::optional<std::string> DataBaseResultSet::stringForColumn(std::string_view column) const
{
    int index = indexOf(column);
    if (index < 0)
        return std::nullopt;
    sqlite3_stmt* statement = m_statement->handle();
    // No text for NULL; a text (even empty) otherwise, where only an allocation failure gives
    // none.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    if (!text)
        return sqlite3_column_type(statement, index) == SQLITE_NULL ? std::nullopt : std::optional<std::string>(std::string());
    // The byte count keeps a text with a zero byte inside whole, and the copy outlives the next
    // step.
    return std::string(text, std::size_t(sqlite3_column_bytes(statement, index)));
}

std::optional<core::Date> DataBaseResultSet::dateForColumn(std::string_view column) const
{
    int index = indexOf(column);
    // NULL is tested first because SQLite would convert it to 0.0, which is the valid date 1
    // January 1970.
    if (index < 0 || sqlite3_column_type(m_statement->handle(), index) == SQLITE_NULL)
        return std::nullopt;
    return core::Date::fromSecondsSince1970(sqlite3_column_double(m_statement->handle(), index));
}
