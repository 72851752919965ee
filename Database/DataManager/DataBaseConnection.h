#pragma once

#include "Database/DataManager/DataBaseValue.h"
#include "Database/DataManager/LogKeeper.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
class DataBaseResultSet;
class DataBaseStatement;

// The one connection of the process to the signed-in client's database.
//
// Rules:
// - At most one exists: databaseWithPath() creates it (without opening), sharedDataBase() finds
//   it, releaseDataBase() closes and forgets it. It is used on the main thread only: on another
//   thread both refuse (core::MainThread::check) and answer none. Workers read through
//   StoreReader's connections of their own.
// - Every value reaches SQLite as a bound "?" parameter; only fixed SQL text and integers that
//   the program chose are ever part of a statement's text. A number that is not finite (NaN,
//   infinity) is refused: the statement fails.
// - Prepared statements are cached by their SQL text, at most kStatementCacheLimit of them, least
//   recently used first out. A cached statement that an open result set is still stepping is
//   never handed out again: a second user gets a statement of its own.
// - Failures are values: false or no result set, with SQLite's code, message and the statement
//   text in the log. Bound values never reach the log.
// - A database locked by someone else is waited for up to kBusyTimeout.
// - Units of work are DataBaseTransaction objects: an exclusive transaction, or a savepoint
//   inside the one that is open.
// - Closing closes the open result sets and finalizes every statement first.
// - What is done about the write-ahead log (its syncs, deferred or not, copy-backs, hand-overs
//   and restarts) is its LogKeeper's (log()); the connection only holds it.
class DataBaseConnection : public std::enable_shared_from_this<DataBaseConnection> {
    struct Key { };

public:
    static constexpr std::size_t kStatementCacheLimit = 64;
    static constexpr int kBusyTimeoutMilliseconds = 2000;

    enum class OpenMode { ExistingFile, CreateIfMissing, ReadOnly };

    static std::shared_ptr<DataBaseConnection> databaseWithPath(const std::filesystem::path& path);
    // A connection of its own, not the shared one, opened read-only on an existing file; none
    // when it does not open. It may be used on any one thread at a time.
    static std::shared_ptr<DataBaseConnection> readOnlyConnection(const std::filesystem::path& path);
    // The same, opened for writing, on an existing file.
    static std::shared_ptr<DataBaseConnection> writerOfItsOwn(const std::filesystem::path& path);
    static std::shared_ptr<DataBaseConnection> sharedDataBase();
    static void releaseDataBase();

    DataBaseConnection(Key, std::filesystem::path path);
    ~DataBaseConnection();
    DataBaseConnection(const DataBaseConnection&) = delete;
    DataBaseConnection& operator=(const DataBaseConnection&) = delete;

    const std::filesystem::path& databasePath() const { return m_path; }
    // True also when already open. ExistingFile never creates a file.
    [[nodiscard]] bool open(OpenMode mode = OpenMode::ExistingFile);
    bool close();
    bool isOpen() const { return m_db != nullptr; }
    void setShouldCacheStatements(bool cache);

    // A result set before its first row, or none when SQLite refuses the statement.
    [[nodiscard]] std::shared_ptr<DataBaseResultSet> executeQuery(std::string_view sql, std::initializer_list<DataBaseValue> values = {});
    [[nodiscard]] std::shared_ptr<DataBaseResultSet> executeQuery(std::string_view sql, const std::vector<DataBaseValue>& values);
    // True when the statement ran to its end.
    [[nodiscard]] bool executeUpdate(std::string_view sql, std::initializer_list<DataBaseValue> values = {});
    [[nodiscard]] bool executeUpdate(std::string_view sql, const std::vector<DataBaseValue>& values);

    // "begin exclusive transaction" / "commit transaction" / "rollback transaction". A commit
    // that fails rolls the transaction back, so the connection never stays inside it. Units of
    // work use DataBaseTransaction rather than these.
    [[nodiscard]] bool beginTransaction();
    [[nodiscard]] bool commit();
    [[nodiscard]] bool rollback();
    bool inTransaction() const;
    // "begin deferred transaction": the reads until commit() all see the same commit, whatever
    // the writer commits meanwhile (write-ahead-log mode).
    [[nodiscard]] bool beginReadTransaction();

    // Open, and the list of tables can be read.
    [[nodiscard]] bool goodConnection();
    // The file cannot be opened or read because it is no database ("not a database", "corrupt"),
    // which a busy or missing file is not.
    [[nodiscard]] bool holdsNoDatabase();
    [[nodiscard]] bool tableExists(std::string_view table);
    [[nodiscard]] bool columnExists(std::string_view table, std::string_view column);
    // SQLite's extended result code of the last statement that failed, from its preparing to its
    // last step, or SQLITE_OK when the last one ran; a value refused before SQLite saw it counts
    // as a mismatch. A rollback that runs keeps the failure that led to it.
    int lastFailure() const { return m_lastFailure; }
    // A failure of the row itself (a constraint, a value of the wrong kind or too big): the
    // store can still write other rows, which a read-only or full disk, an I/O error, no memory
    // or a busy file does not let it.
    static bool refusesRowOnly(int failure);
    // SQLite's English text of a result code.
    static std::string describe(int failure);
    std::int64_t lastInsertRowId() const;
    int changes() const;
    std::int64_t totalChanges() const;
    // The rows inserted, updated or deleted in the table through this connection since it
    // opened, those rolled back included; rows that a rename brings, or that another connection
    // changes, are not counted (dataVersion() tells of the latter).
    std::uint64_t rowChanges(std::string_view table) const;
    // SQLite's data version: it stays the same while no other connection commits to the file.
    std::optional<std::int64_t> dataVersion();

    std::size_t cachedStatementCount() const { return m_cache.size(); }

    // The connection's write-ahead log: its syncs, copy-backs and restarts.
    LogKeeper& log() { return m_log; }

    // Makes the statement running on this connection, on another thread, stop as failed soon.
    void interrupt();

private:
    friend class DataBaseTransaction;
    friend class LogKeeper;
    // Nested units of work (DataBaseTransaction): a savepoint named after its depth; empty when
    // it could not be started.
    [[nodiscard]] std::string startSavePoint();
    [[nodiscard]] bool releaseSavePoint(const std::string& name);
    // Undoes everything since the savepoint and ends it.
    [[nodiscard]] bool rollbackToSavePoint(const std::string& name);
    // Runs undo() and keeps lastFailure() as it was before, unless the undo itself fails.
    template <class Undo>
    bool keepingFailure(Undo undo);

    std::shared_ptr<DataBaseStatement> statementFor(std::string_view sql);
    bool bind(DataBaseStatement& statement, const DataBaseValue* values, std::size_t count, bool copyTexts);
    std::shared_ptr<DataBaseResultSet> query(std::string_view sql, const DataBaseValue* values, std::size_t count);
    bool update(std::string_view sql, const DataBaseValue* values, std::size_t count);
    bool executePlain(const char* sql);
    void logError(int code, const std::string& sql);

    static void rowChanged(void* connection, int operation, const char* schema, const char* table, long long rowid);

    std::filesystem::path m_path;
    sqlite3* m_db = nullptr;
    LogKeeper m_log {*this};
    bool m_shouldCacheStatements = false;
    // Most recently used first.
    std::list<std::shared_ptr<DataBaseStatement>> m_lru;
    // Looked up by the caller's text as it is: a save runs a statement per row.
    struct SqlHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view sql) const { return std::hash<std::string_view> {}(sql); }
    };
    std::unordered_map<std::string, std::list<std::shared_ptr<DataBaseStatement>>::iterator, SqlHash, std::equal_to<>> m_cache;
    std::vector<std::weak_ptr<DataBaseResultSet>> m_openResultSets;
    int m_savePointDepth = 0;
    int m_openResult = 0;
    // Changed rows by table, and the table of the last row changed (rows come in runs of one
    // table).
    std::vector<std::pair<std::string, std::uint64_t>> m_rowChanges;
    std::size_t m_lastChangedTable = 0;
    int m_lastFailure = 0;
};
