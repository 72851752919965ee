/*
 * Wraps one SQLite handle: it opens the file, prepares and reuses statements, binds values, runs
 * transactions and nested savepoints, and counts the rows changed per table. Queries and updates
 * take the same path, statementFor() then bind(), but an update is stepped to its end here while a
 * query goes back unstepped inside a result set. Failures are logged and their code kept in
 * m_lastFailure, which undo steps preserve so that the first cause can still be read. The shared
 * connection belongs to the main thread; readOnlyConnection() and writerOfItsOwn() make separate
 * ones that never enter g_connection.
 */
#include "Database/DataManager/DataBaseConnection.h"

#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseStatement.h"
#include "Database/DataManager/SearchPattern.h"
#include "Database/DataManager/ShortTextTokenizer.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/SharedInstance.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

constinit core::SharedInstance<DataBaseConnection> g_connection;

// SQLite's memory statistics take one lock of the process on every allocation, for which the
// writer and the workers' readers then wait on each other; nothing reads them. This must come
// before SQLite starts, so it runs as the program starts.
[[maybe_unused]] const bool g_memoryStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

}

// A connection made here is not yet open: the maker only stores the path, and open() must follow
// before statements can run.
std::shared_ptr<DataBaseConnection> DataBaseConnection::databaseWithPath(const std::filesystem::path& path)
{
    if (!core::MainThread::check("the store's shared connection"))
        return nullptr;
    return g_connection.get([&] { return std::make_shared<DataBaseConnection>(Key {}, path); });
}

std::shared_ptr<DataBaseConnection> DataBaseConnection::sharedDataBase()
{
    if (!core::MainThread::check("the store's shared connection"))
        return nullptr;
    return g_connection.existing();
}

// Closes explicitly instead of relying on the last owner to let go: whoever still holds the
// pointer then has a connection without a handle, on which queries and updates fail.
void DataBaseConnection::releaseDataBase()
{
    if (auto connection = g_connection.take())
        connection->close();
}

std::shared_ptr<DataBaseConnection> DataBaseConnection::readOnlyConnection(const std::filesystem::path& path)
{
    auto connection = std::make_shared<DataBaseConnection>(Key {}, path);
    if (!connection->open(OpenMode::ReadOnly))
        return nullptr;
    connection->setShouldCacheStatements(true);
    return connection;
}

// For writing beside the shared connection. ExistingFile leaves out the create flag, so a missing
// file gives null and no empty database appears in its place.
std::shared_ptr<DataBaseConnection> DataBaseConnection::writerOfItsOwn(const std::filesystem::path& path)
{
    auto connection = std::make_shared<DataBaseConnection>(Key {}, path);
    if (!connection->open(OpenMode::ExistingFile))
        return nullptr;
    return connection;
}

DataBaseConnection::DataBaseConnection(Key, std::filesystem::path path)
    : m_path(std::move(path))
{
}

DataBaseConnection::~DataBaseConnection()
{
    close();
}

bool DataBaseConnection::open(OpenMode mode)
{
    // An open connection stays as it is, whatever mode is asked for; to change the mode, close()
    // first.
    if (m_db)
        return true;
    // URI file names let an attach read a damaged file as it is; the store's own paths are
    // absolute, never URIs.
    int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    if (mode == OpenMode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    int result = sqlite3_open_v2(m_path.c_str(), &db, flags, nullptr);
    // Kept apart because the handle is closed on failure, after which holdsNoDatabase() has
    // nothing else to judge by.
    m_openResult = result;
    if (result != SQLITE_OK) {
        core::Log::printf("error opening the database: %d", result);
        // SQLite usually hands out a handle even when the open fails, and it must be closed;
        // closing a null one does nothing.
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    // From here on result codes carry their detail in the higher bits, so a comparison with a
    // primary code must first mask with 0xff.
    sqlite3_extended_result_codes(db, 1);
    // The product table's short-text index tokenizes what its triggers store.
    if (!ShortTextTokenizer::registerWith(db))
        core::Log::printf("the short-text search tokenizer could not be registered");
    if (!SearchPattern::registerWith(db))
        core::Log::printf("the product search's test could not be registered");
    // SQLite keeps this raw pointer until the handle closes, so the object must stay at its
    // address for as long as it is open.
    sqlite3_update_hook(db, &DataBaseConnection::rowChanged, this);
    m_db = db;
    return true;
}

// Result sets and cached statements go before the handle they belong to. A second call finds
// everything empty and does no harm, which matters because the destructor calls it again after
// releaseDataBase().
bool DataBaseConnection::close()
{
    for (auto& weak : m_openResultSets) {
        if (auto resultSet = weak.lock())
            resultSet->close();
    }
    m_openResultSets.clear();
    m_cache.clear();
    m_lru.clear();
    m_savePointDepth = 0;
    m_log.connectionClosed();
    if (m_db) {
        // The v2 close succeeds even while a statement is still held somewhere; SQLite then frees
        // the handle once the last statement is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    return true;
}

void DataBaseConnection::setShouldCacheStatements(bool cache)
{
    m_shouldCacheStatements = cache;
    if (!cache) {
        m_cache.clear();
        m_lru.clear();
    }
}

// The message is that of the handle's latest SQLite call, so call this before any other call on
// the handle.
void DataBaseConnection::logError(int code, const std::string& sql)
{
    m_lastFailure = code;
    core::Log::printf("SQLite error %d (%s): %s", code, m_db ? sqlite3_errmsg(m_db) : "not open", sql.c_str());
}

// Looks up a prepared statement by its exact text, with the most recently used at the front of
// m_lru and m_cache pointing into that list. A cached statement that is in use is passed over,
// because two readers of one statement would disturb each other's position; the second gets a
// freshly prepared one.
std::shared_ptr<DataBaseStatement> DataBaseConnection::statementFor(std::string_view sql)
{
    if (!m_db)
        return nullptr;
    if (m_shouldCacheStatements) {
        auto found = m_cache.find(sql);
        if (found != m_cache.end() && !(*found->second)->inUse()) {
            // Splicing moves the node without invalidating iterators, so the entry in m_cache
            // stays right.
            m_lru.splice(m_lru.begin(), m_lru, found->second);
            return *found->second;
        }
    }
    std::string key(sql);
    sqlite3_stmt* handle = nullptr;
    int result = sqlite3_prepare_v2(m_db, key.c_str(), int(key.size()), &handle, nullptr);
    // Text that is empty or only a comment prepares without an error but gives no handle, hence
    // the second test.
    if (result != SQLITE_OK || !handle) {
        logError(result, key);
        sqlite3_finalize(handle);
        return nullptr;
    }
    auto statement = std::make_shared<DataBaseStatement>(handle, key);
    // When the key is already there, its statement is busy; this extra one stays out of the cache
    // and lives only as long as its user holds it.
    if (m_shouldCacheStatements && !m_cache.count(key)) {
        m_lru.push_front(statement);
        m_cache.emplace(std::move(key), m_lru.begin());
        if (m_lru.size() > kStatementCacheLimit) {
            // The map entry goes first, since its key is read from the list node that the next
            // line removes. A user of the evicted statement keeps it alive through the shared
            // pointer.
            m_cache.erase(m_lru.back()->sql());
            m_lru.pop_back();
        }
    }
    return statement;
}

bool DataBaseConnection::bind(DataBaseStatement& statement, const DataBaseValue* values, std::size_t count, bool copyTexts)
{
    // A result set outlives the values it was given; an update runs while they are still there.
    auto destructor = copyTexts ? SQLITE_TRANSIENT : SQLITE_STATIC;
    sqlite3_stmt* handle = statement.handle();
    // SQLite would quietly take a parameter without a value as NULL, so a wrong count is refused
    // before anything runs.
    if (std::size_t(sqlite3_bind_parameter_count(handle)) != count) {
        core::Log::printf("SQLite statement takes %d values, %zu given: %s", sqlite3_bind_parameter_count(handle), count,
            statement.sql().c_str());
        m_lastFailure = SQLITE_MISMATCH;
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        int index = int(i) + 1;
        // SQLite would store a NaN as NULL and an infinity as a number that JSON cannot carry.
        if (auto* number = std::get_if<double>(&values[i].storage()); number && !std::isfinite(*number)) {
            core::Log::printf("SQLite statement refused: value %d is not a finite number: %s", index, statement.sql().c_str());
            m_lastFailure = SQLITE_MISMATCH;
            return false;
        }
        int result = std::visit(
            [&](const auto& value) -> int {
                using Kind = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Kind, std::monostate>)
                    return sqlite3_bind_null(handle, index);
                else if constexpr (std::is_same_v<Kind, std::int64_t>)
                    return sqlite3_bind_int64(handle, index, value);
                else if constexpr (std::is_same_v<Kind, double>)
                    return sqlite3_bind_double(handle, index, value);
                else
                    return sqlite3_bind_text(handle, index, value.data(), int(value.size()), destructor);
            },
            values[i].storage());
        if (result != SQLITE_OK) {
            logError(result, statement.sql());
            return false;
        }
    }
    return true;
}

// Nothing is stepped yet: a non-null answer means only that the text prepared and the values were
// bound. Errors while reading show up in the result set.
std::shared_ptr<DataBaseResultSet> DataBaseConnection::query(std::string_view sql, const DataBaseValue* values, std::size_t count)
{
    auto statement = statementFor(sql);
    if (!statement)
        return nullptr;
    statement->setInUse(true);
    if (!bind(*statement, values, count, true)) {
        statement->reset();
        statement->setInUse(false);
        return nullptr;
    }
    auto resultSet = std::make_shared<DataBaseResultSet>(statement);
    // Drops the entries of result sets already gone, so the list that close() walks does not grow
    // with every query made.
    std::erase_if(m_openResultSets, [](const auto& weak) { return weak.expired(); });
    m_openResultSets.push_back(resultSet);
    return resultSet;
}

bool DataBaseConnection::update(std::string_view sql, const DataBaseValue* values, std::size_t count)
{
    // Cleared first, so that the code read after the call belongs to this update and not to an
    // earlier one.
    m_lastFailure = SQLITE_OK;
    auto statement = statementFor(sql);
    if (!statement)
        return false;
    statement->setInUse(true);
    bool done = bind(*statement, values, count, false);
    while (done) {
        int result = sqlite3_step(statement->handle());
        if (result == SQLITE_DONE)
            break;
        if (result != SQLITE_ROW) {
            logError(result, statement->sql());
            done = false;
        }
    }
    statement->reset();
    statement->setInUse(false);
    return done;
}

std::shared_ptr<DataBaseResultSet> DataBaseConnection::executeQuery(std::string_view sql, std::initializer_list<DataBaseValue> values)
{
    return query(sql, values.begin(), values.size());
}

std::shared_ptr<DataBaseResultSet> DataBaseConnection::executeQuery(std::string_view sql, const std::vector<DataBaseValue>& values)
{
    return query(sql, values.data(), values.size());
}

bool DataBaseConnection::executeUpdate(std::string_view sql, std::initializer_list<DataBaseValue> values)
{
    return update(sql, values.begin(), values.size());
}

bool DataBaseConnection::executeUpdate(std::string_view sql, const std::vector<DataBaseValue>& values)
{
    return update(sql, values.data(), values.size());
}

bool DataBaseConnection::executePlain(const char* sql)
{
    if (!m_db)
        return false;
    m_lastFailure = SQLITE_OK;
    int result = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        logError(result, sql);
        return false;
    }
    return true;
}

// Example: an insert fails with 2067 (a unique constraint), then the rollback succeeds and
// executePlain() sets m_lastFailure to 0; this puts 2067 back. When the undo itself fails, its own
// code stays.
template <class Undo>
bool DataBaseConnection::keepingFailure(Undo undo)
{
    // An undo follows the failure it undoes: that failure stays the one to read.
    int failure = m_lastFailure;
    bool undone = undo();
    if (undone)
        m_lastFailure = failure;
    return undone;
}

// Takes the write lock at once, so waiting for another writer happens here and not at the first
// save. SQLite refuses a begin inside an open transaction; nested units use savepoints.
bool DataBaseConnection::beginTransaction()
{
    return executePlain("begin exclusive transaction");
}

bool DataBaseConnection::commit()
{
    if (executePlain("commit transaction"))
        return true;
    // The failed commit is what the caller hears; a failed rollback is logged as well.
    if (inTransaction())
        (void)rollback();
    return false;
}

bool DataBaseConnection::rollback()
{
    return keepingFailure([this] { return executePlain("rollback transaction"); });
}

bool DataBaseConnection::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

// Names follow the depth: the first unit is unit_1, one inside it unit_2, and a name is free again
// once its unit ends. Units must therefore end innermost first. An empty answer means that no
// savepoint was opened.
std::string DataBaseConnection::startSavePoint()
{
    std::string name = "unit_" + std::to_string(m_savePointDepth + 1);
    if (!executePlain(("savepoint " + name).c_str()))
        return {};
    ++m_savePointDepth;
    return name;
}

// On failure the depth stays, as the unit is not over; rollbackToSavePoint() then ends it and
// lowers the count.
bool DataBaseConnection::releaseSavePoint(const std::string& name)
{
    if (!executePlain(("release savepoint " + name).c_str()))
        return false;
    --m_savePointDepth;
    return true;
}

// Rolling back to a savepoint undoes the changes but leaves the savepoint open, so the release is
// needed as well to remove it.
bool DataBaseConnection::rollbackToSavePoint(const std::string& name)
{
    return keepingFailure([&] {
        bool rolledBack = executePlain(("rollback transaction to savepoint " + name).c_str());
        // The unit is over whatever SQLite answers; a savepoint that an automatic rollback of the
        // outer transaction already removed cannot be released.
        bool released = executePlain(("release savepoint " + name).c_str());
        --m_savePointDepth;
        return rolledBack && released;
    });
}

// Deferred means that no lock is taken until the first read; the reads that follow in the
// transaction see the database as it was then.
bool DataBaseConnection::beginReadTransaction()
{
    return executePlain("begin deferred transaction");
}

// SQLite allows this call from another thread, but the handle must not be closed while it runs. A
// statement under way then ends with an error.
void DataBaseConnection::interrupt()
{
    if (m_db)
        sqlite3_interrupt(m_db);
}

// Opening does not prove the file to be a database, as SQLite reads its content only when needed;
// this reads the whole table list to find out.
bool DataBaseConnection::goodConnection()
{
    if (!m_db)
        return false;
    auto resultSet = executeQuery("select name from sqlite_master where type='table'");
    if (!resultSet)
        return false;
    while (resultSet->next()) { }
    return !resultSet->failed();
}

// Tells bad content from passing trouble such as a lock. The failed read in goodConnection() comes
// first because it sets the code examined here; masking turns 267, for example, into 11,
// SQLITE_CORRUPT.
bool DataBaseConnection::holdsNoDatabase()
{
    if (m_db && goodConnection())
        return false;
    int code = (m_db ? sqlite3_errcode(m_db) : m_openResult) & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

bool DataBaseConnection::tableExists(std::string_view table)
{
    auto resultSet = executeQuery("select name from sqlite_master where type='table' and name = ?", {table});
    return resultSet && resultSet->next();
}

bool DataBaseConnection::columnExists(std::string_view table, std::string_view column)
{
    auto resultSet = executeQuery("select name from pragma_table_info(?) where name = ?", {table, column});
    return resultSet && resultSet->next();
}

// True when the cause lies in the row's own values, so other rows may still be saved: 2067 masked
// is 19, SQLITE_CONSTRAINT. The refusals in bind() count here too, through SQLITE_MISMATCH.
bool DataBaseConnection::refusesRowOnly(int failure)
{
    int primary = failure & 0xff;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG;
}

std::string DataBaseConnection::describe(int failure)
{
    return sqlite3_errstr(failure);
}

std::int64_t DataBaseConnection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// Counts since the connection was opened and includes rows changed by triggers, unlike changes().
std::int64_t DataBaseConnection::totalChanges() const
{
    return m_db ? sqlite3_total_changes64(m_db) : 0;
}

// SQLite calls this for a changed row in the middle of a step, so it must not use the connection.
// The last table's index is remembered: 500 inserts in a row into one table cost at most one
// search. Changes later rolled back stay counted.
void DataBaseConnection::rowChanged(void* connection, int, const char*, const char* table, long long)
{
    auto& self = *static_cast<DataBaseConnection*>(connection);
    auto& counts = self.m_rowChanges;
    if (self.m_lastChangedTable >= counts.size() || counts[self.m_lastChangedTable].first != table) {
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& count) { return count.first == table; });
        if (found == counts.end())
            found = counts.insert(counts.end(), {table, 0});
        self.m_lastChangedTable = std::size_t(found - counts.begin());
    }
    ++counts[self.m_lastChangedTable].second;
}

// Only a difference between two readings has meaning: an equal count says that this connection
// reported no row change in between. Other connections' writes are not in it.
std::uint64_t DataBaseConnection::rowChanges(std::string_view table) const
{
    auto found = std::find_if(m_rowChanges.begin(), m_rowChanges.end(), [&](const auto& count) { return count.first == table; });
    return found == m_rowChanges.end() ? 0 : found->second;
}

// SQLite moves this number when another connection commits a change, not for this connection's own
// commits, so it complements rowChanges(). Compare only values read on the same connection.
std::optional<std::int64_t> DataBaseConnection::dataVersion()
{
    auto rows = executeQuery("pragma data_version");
    if (!rows || !rows->next())
        return std::nullopt;
    return rows->longForColumn("data_version");
}

// Covers the latest insert, update or delete alone, without the rows its triggers changed; an
// update that matched nothing gives 0.
int DataBaseConnection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}
