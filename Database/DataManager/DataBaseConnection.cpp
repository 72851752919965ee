#include "Database/DataManager/DataBaseConnection.h"

#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseStatement.h"
#include "Database/DataManager/SearchPattern.h"
#include "Database/DataManager/ShortTextTokenizer.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SharedInstance.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

constinit core::SharedInstance<DataBaseConnection> g_connection;

// SQLite's memory statistics take one lock of the process on every allocation, for which the
// writer and the workers' readers then wait on each other; nothing reads them. This must come
// before SQLite starts, so it runs as the program starts.
[[maybe_unused]] const bool g_memoryStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

// sqlite3_exec's row callback that keeps the first value of a row (a pragma's answer).
int keepFirstValue(void* into, int columns, char** values, char**)
{
    if (columns > 0 && values[0])
        *static_cast<std::string*>(into) = values[0];
    return 0;
}

}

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
    if (m_db)
        return true;
    int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    int result = sqlite3_open_v2(m_path.c_str(), &db, flags, nullptr);
    m_openResult = result;
    if (result != SQLITE_OK) {
        core::Log::printf("error opening the database: %d", result);
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    sqlite3_extended_result_codes(db, 1);
    // The product table's short-text index tokenizes what its triggers store.
    if (!ShortTextTokenizer::registerWith(db))
        core::Log::printf("the short-text search tokenizer could not be registered");
    if (!SearchPattern::registerWith(db))
        core::Log::printf("the product search's test could not be registered");
    sqlite3_update_hook(db, &DataBaseConnection::rowChanged, this);
    m_db = db;
    return true;
}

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
    m_syncLevel = -1;
    m_logPages = 0;
    if (m_db) {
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

void DataBaseConnection::logError(int code, const std::string& sql)
{
    m_lastFailure = code;
    core::Log::printf("SQLite error %d (%s): %s", code, m_db ? sqlite3_errmsg(m_db) : "not open", sql.c_str());
}

std::shared_ptr<DataBaseStatement> DataBaseConnection::statementFor(std::string_view sql)
{
    if (!m_db)
        return nullptr;
    if (m_shouldCacheStatements) {
        auto found = m_cache.find(sql);
        if (found != m_cache.end() && !(*found->second)->inUse()) {
            m_lru.splice(m_lru.begin(), m_lru, found->second);
            return *found->second;
        }
    }
    std::string key(sql);
    sqlite3_stmt* handle = nullptr;
    int result = sqlite3_prepare_v2(m_db, key.c_str(), int(key.size()), &handle, nullptr);
    if (result != SQLITE_OK || !handle) {
        logError(result, key);
        sqlite3_finalize(handle);
        return nullptr;
    }
    auto statement = std::make_shared<DataBaseStatement>(handle, key);
    if (m_shouldCacheStatements && !m_cache.count(key)) {
        m_lru.push_front(statement);
        m_cache.emplace(std::move(key), m_lru.begin());
        if (m_lru.size() > kStatementCacheLimit) {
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
    std::erase_if(m_openResultSets, [](const auto& weak) { return weak.expired(); });
    m_openResultSets.push_back(resultSet);
    return resultSet;
}

bool DataBaseConnection::update(std::string_view sql, const DataBaseValue* values, std::size_t count)
{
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
    return executePlain("rollback transaction");
}

bool DataBaseConnection::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

std::string DataBaseConnection::startSavePoint()
{
    std::string name = "unit_" + std::to_string(m_savePointDepth + 1);
    if (!executePlain(("savepoint " + name).c_str()))
        return {};
    ++m_savePointDepth;
    return name;
}

bool DataBaseConnection::releaseSavePoint(const std::string& name)
{
    if (!executePlain(("release savepoint " + name).c_str()))
        return false;
    --m_savePointDepth;
    return true;
}

bool DataBaseConnection::rollbackToSavePoint(const std::string& name)
{
    bool rolledBack = executePlain(("rollback transaction to savepoint " + name).c_str());
    // The unit is over whatever SQLite answers; a savepoint that an automatic rollback of the
    // outer transaction already removed cannot be released.
    bool released = executePlain(("release savepoint " + name).c_str());
    --m_savePointDepth;
    return rolledBack && released;
}

bool DataBaseConnection::beginReadTransaction()
{
    return executePlain("begin deferred transaction");
}

bool DataBaseConnection::useWriteAheadLog()
{
    if (!m_db)
        return false;
    std::string mode;
    int result = sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", keepFirstValue, &mode, nullptr);
    if (result != SQLITE_OK)
        logError(result, "PRAGMA journal_mode = WAL");
    return result == SQLITE_OK && mode == "wal";
}

bool DataBaseConnection::checkpoint()
{
    return executePlain("PRAGMA wal_checkpoint(TRUNCATE)");
}

bool DataBaseConnection::checkpointPassive()
{
    return executePlain("PRAGMA wal_checkpoint(PASSIVE)");
}

std::atomic<std::uint64_t> DataBaseConnection::s_logRestarts {0};

std::uint64_t DataBaseConnection::logRestarts()
{
    return s_logRestarts.load();
}

bool DataBaseConnection::startLogAgain(int pages)
{
    int logged = -1, copied = -1;
    if (!m_db || sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) != SQLITE_OK || logged < pages
        || copied != logged)
        return false;
    // The header's sync is the one wait: the commit itself can go unsynced, as it changes nothing.
    // The level cannot change inside a transaction.
    std::string level, version;
    if (sqlite3_exec(m_db, "PRAGMA synchronous", keepFirstValue, &level, nullptr) != SQLITE_OK || level.empty()
        || sqlite3_exec(m_db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // Whoever holds the write lock goes first; the log then stays as it is.
    sqlite3_busy_timeout(m_db, 0);
    bool made = sqlite3_exec(m_db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMilliseconds);
    if (made) {
        made = sqlite3_exec(m_db, "PRAGMA user_version", keepFirstValue, &version, nullptr) == SQLITE_OK && !version.empty()
            && executePlain(("PRAGMA user_version = " + version).c_str()) && executePlain("commit");
        if (!made)
            (void)sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
        else
            s_logRestarts.fetch_add(1);
    }
    (void)sqlite3_exec(m_db, ("PRAGMA synchronous = " + level).c_str(), nullptr, nullptr, nullptr);
    return made;
}

bool DataBaseConnection::deferLogSyncs(bool defer)
{
    if (!m_db || defer == (m_syncLevel >= 0))
        return false;
    if (!defer) {
        auto restore = "PRAGMA synchronous = " + std::to_string(std::exchange(m_syncLevel, -1));
        return executePlain(restore.c_str());
    }
    std::string mode, level;
    if (sqlite3_exec(m_db, "PRAGMA journal_mode", keepFirstValue, &mode, nullptr) != SQLITE_OK || mode != "wal"
        || sqlite3_exec(m_db, "PRAGMA synchronous", keepFirstValue, &level, nullptr) != SQLITE_OK)
        return false;
    // At NORMAL (1) or below a commit already leaves the log unsynced.
    int current = std::atoi(level.c_str());
    if (current < 2 || !executePlain("PRAGMA synchronous = NORMAL"))
        return false;
    m_syncLevel = current;
    return true;
}

bool DataBaseConnection::syncLog()
{
    if (!m_db)
        return false;
    sqlite3_file* log = nullptr;
    int result = sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (result != SQLITE_OK) {
        logError(result, "syncing the write-ahead log");
        return false;
    }
    // A log that no write has opened holds nothing to sync.
    if (!log || !log->pMethods)
        return true;
    result = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (result != SQLITE_OK)
        logError(result, "syncing the write-ahead log");
    return result == SQLITE_OK;
}

std::optional<std::filesystem::path> DataBaseConnection::logPath() const
{
    if (!m_db)
        return std::nullopt;
    std::string mode;
    if (sqlite3_exec(m_db, "PRAGMA journal_mode", keepFirstValue, &mode, nullptr) != SQLITE_OK || mode != "wal")
        return std::nullopt;
    const char* log = sqlite3_filename_wal(sqlite3_db_filename(m_db, "main"));
    if (!log || !*log)
        return std::nullopt;
    return std::filesystem::path(log);
}

bool DataBaseConnection::syncLogFile(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The file's pages are on the disk whichever descriptor wrote them.
    bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return synced;
}

void DataBaseConnection::checkpointAside(std::function<void(std::function<void(bool copied)> done)> aside)
{
    m_checkpointAside = std::move(aside);
    if (m_db)
        sqlite3_wal_hook(m_db, &DataBaseConnection::logCommitted, this);
}

int DataBaseConnection::logCommitted(void* connection, sqlite3* db, const char* schema, int pages)
{
    auto* self = static_cast<DataBaseConnection*>(connection);
    self->m_logPages = pages;
    // A log that started again from its beginning.
    if (pages < self->m_handedOverAt)
        self->m_handedOverAt = 0;
    if (pages < self->m_copiedBackAt->load())
        self->m_copiedBackAt->store(0);
    if (pages < kCheckpointPages)
        return SQLITE_OK;
    int limit = kCheckpointPages * kCheckpointBehind;
    // A copy-back here holds the writer's thread for tens of milliseconds, far more on a busy
    // disk: past the limit of what the hand-overs left the writer copies back itself, but not
    // while a hand-over is at work and merely slower than the commits. A log that merely grew
    // past the limit while the hand-overs copied it back is handed over again.
    auto now = core::RunLoop::main().clock()->workNow();
    bool atWork = self->m_checkpointBusy->load() && now - self->m_handedOverTime < kStuckSeconds;
    if (!self->m_checkpointAside || (pages - self->m_copiedBackAt->load() >= limit + kCheckpointPages && !atWork)) {
        (void)sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    // While commits follow each other the log cannot start again, so each hand-over copies
    // back what kCheckpointPages more of it hold, not what each commit adds; nearer the limit
    // the hand-overs come closer, and past it each commit hands over.
    if (pages - self->m_handedOverAt >= std::min(kCheckpointPages, (limit - pages) / 2) && !self->m_checkpointBusy->exchange(true)) {
        self->m_handedOverAt = pages;
        self->m_handedOverTime = now;
        self->m_checkpointAside([busy = self->m_checkpointBusy, copiedAt = self->m_copiedBackAt, pages](bool copied) {
            if (copied)
                copiedAt->store(pages);
            busy->store(false);
        });
    }
    return SQLITE_OK;
}

bool DataBaseConnection::logAwaitsCopyBack() const
{
    return m_db && m_checkpointAside && m_logPages >= kCheckpointPages * kCheckpointBehind && m_checkpointBusy->load();
}

void DataBaseConnection::interrupt()
{
    if (m_db)
        sqlite3_interrupt(m_db);
}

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

std::int64_t DataBaseConnection::totalChanges() const
{
    return m_db ? sqlite3_total_changes64(m_db) : 0;
}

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

std::uint64_t DataBaseConnection::rowChanges(std::string_view table) const
{
    auto found = std::find_if(m_rowChanges.begin(), m_rowChanges.end(), [&](const auto& count) { return count.first == table; });
    return found == m_rowChanges.end() ? 0 : found->second;
}

std::optional<std::int64_t> DataBaseConnection::dataVersion()
{
    auto rows = executeQuery("pragma data_version");
    if (!rows || !rows->next())
        return std::nullopt;
    return rows->longForColumn("data_version");
}

int DataBaseConnection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}
