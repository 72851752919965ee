/*
 * Chooses the connection that a model operation runs on and holds the checks shared by reads and
 * saves. A thread-local slot, filled by ConnectionScope, comes before the shared connection. When
 * neither gives one, query() answers a null row set, which forEachRow() reports as a failed read.
 */
#include "Database/DataManager/BaseDataModel.h"

#include "Database/DataManager/DataBaseConnection.h"
#include "Platform/Foundation/Log.h"

#include <utility>

namespace {

thread_local std::shared_ptr<DataBaseConnection> t_scopeConnection;

}

// The slot's earlier connection is kept, so scopes can nest: the end of the inner one brings back
// the outer one's. They must therefore end in reverse order, on the thread that made them.
BaseDataModel::ConnectionScope::ConnectionScope(std::shared_ptr<DataBaseConnection> connection)
    : m_previous(std::exchange(t_scopeConnection, std::move(connection)))
{
}

BaseDataModel::ConnectionScope::~ConnectionScope()
{
    t_scopeConnection = std::move(m_previous);
}

std::shared_ptr<DataBaseConnection> BaseDataModel::database()
{
    return t_scopeConnection ? t_scopeConnection : DataBaseConnection::sharedDataBase();
}

std::shared_ptr<DataBaseConnection> BaseDataModel::checkedDatabase()
{
    auto db = database();
    return db && db->goodConnection() ? db : nullptr;
}

bool BaseDataModel::addColumnIfMissing(DataBaseConnection& db, const std::string& table, const std::string& column, const std::string& type)
{
    // SQL cannot bind identifiers as parameters, so table, column and type are joined in as they
    // stand and must be valid SQL.
    return db.columnExists(table, column) || db.executeUpdate("ALTER TABLE " + table + " ADD " + column + " " + type);
}

bool BaseDataModel::hasColumns(DataBaseConnection& db, const std::string& table, std::initializer_list<const char*> columns)
{
    // The check stops at the first missing column, so the log names that one even if others are
    // missing too.
    for (const char* column : columns) {
        if (!db.columnExists(table, column)) {
            core::Log::printf("%s has no column %s (its upgrade has not finished); nothing is saved", table.c_str(), column);
            return false;
        }
    }
    return true;
}

bool BaseDataModel::endsBatch(const DataBaseConnection& db, std::size_t rows)
{
    int failure = db.lastFailure();
    // A write that the model itself declined reached no statement: that row alone is left out.
    if (failure == 0 || DataBaseConnection::refusesRowOnly(failure))
        return false;
    core::Log::printf("a batch of %zu rows was not stored: %s (%d)", rows, DataBaseConnection::describe(failure).c_str(), failure);
    return true;
}

std::optional<std::int64_t> BaseDataModel::readInteger(const std::shared_ptr<DataBaseResultSet>& rows, std::string_view column)
{
    // A result without rows answers 0 rather than none, and of several rows the last one counts.
    std::int64_t value = 0;
    if (!forEachRow(rows, [&](DataBaseResultSet& row) { value = row.longForColumn(column); }))
        return std::nullopt;
    return value;
}

std::shared_ptr<DataBaseResultSet> BaseDataModel::query(std::string_view sql, std::initializer_list<DataBaseValue> values)
{
    auto db = database();
    return db ? db->executeQuery(sql, values) : nullptr;
}

std::shared_ptr<DataBaseResultSet> BaseDataModel::query(std::string_view sql, const std::vector<DataBaseValue>& values)
{
    auto db = database();
    return db ? db->executeQuery(sql, values) : nullptr;
}
