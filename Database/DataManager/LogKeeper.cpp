#include "Database/DataManager/LogKeeper.h"

#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/StoreReader.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// sqlite3_exec's row callback that keeps the first value of a row (a pragma's answer).
int keepFirstValue(void* into, int columns, char** values, char**)
{
    if (columns > 0 && values[0])
        *static_cast<std::string*>(into) = values[0];
    return 0;
}

// errno, described; thread-safe.
std::string describeErrno(int error)
{
    return std::error_code(error, std::generic_category()).message() + " (errno " + std::to_string(error) + ")";
}

constexpr const char* kNotOnDisk = "the write-ahead log could not be put on the disk";

}

std::atomic<std::uint64_t> LogKeeper::s_restarts {0};

LogKeeper::LogKeeper(DataBaseConnection& connection)
    : m_connection(connection)
{
}

LogKeeper::~LogKeeper() = default;

sqlite3* LogKeeper::handle() const
{
    return m_connection.m_db;
}

bool LogKeeper::inWriteAheadMode() const
{
    std::string mode;
    return handle() && sqlite3_exec(handle(), "PRAGMA journal_mode", keepFirstValue, &mode, nullptr) == SQLITE_OK && mode == "wal";
}

bool LogKeeper::useWriteAheadLog()
{
    if (!handle())
        return false;
    std::string mode;
    int result = sqlite3_exec(handle(), "PRAGMA journal_mode = WAL", keepFirstValue, &mode, nullptr);
    if (result != SQLITE_OK)
        m_connection.logError(result, "PRAGMA journal_mode = WAL");
    return result == SQLITE_OK && mode == "wal";
}

std::optional<std::filesystem::path> LogKeeper::path() const
{
    if (!inWriteAheadMode())
        return std::nullopt;
    const char* log = sqlite3_filename_wal(sqlite3_db_filename(handle(), "main"));
    if (!log || !*log)
        return std::nullopt;
    return std::filesystem::path(log);
}

bool LogKeeper::deferSyncs(bool defer)
{
    if (!handle() || defer == (m_syncLevel >= 0))
        return false;
    if (!defer) {
        auto restore = "PRAGMA synchronous = " + std::to_string(std::exchange(m_syncLevel, -1));
        return m_connection.executePlain(restore.c_str());
    }
    std::string level;
    if (m_connection.inTransaction() || !inWriteAheadMode()
        || sqlite3_exec(handle(), "PRAGMA synchronous", keepFirstValue, &level, nullptr) != SQLITE_OK)
        return false;
    // At NORMAL (1) or below a commit already leaves the log unsynced.
    int current = std::atoi(level.c_str());
    if (current < 2 || !m_connection.executePlain("PRAGMA synchronous = NORMAL"))
        return false;
    m_syncLevel = current;
    ++m_deferrals;
    return true;
}

LogKeeper::DeferredSyncs::DeferredSyncs(LogKeeper* keeper)
    : m_keeper(keeper && keeper->deferSyncs(true) ? keeper : nullptr)
{
}

LogKeeper::DeferredSyncs::~DeferredSyncs()
{
    if (m_keeper)
        (void)m_keeper->deferSyncs(false);
}

bool LogKeeper::sync()
{
    if (!handle())
        return false;
    auto through = coveredBySyncNow();
    sqlite3_file* log = nullptr;
    int result = sqlite3_file_control(handle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    // A log that no write has opened holds nothing to sync.
    if (result == SQLITE_OK && log && log->pMethods)
        result = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (result != SQLITE_OK) {
        // The failed call is the file's, not a statement's: the connection's message would say
        // "not an error". The file keeps the errno of its last failure.
        int error = 0;
        if (log && log->pMethods)
            (void)log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &error);
        core::Log::printf("%s: %s (SQLite %d)%s", kNotOnDisk, sqlite3_errstr(result), result,
            error ? (", " + describeErrno(error)).c_str() : "");
        m_lastSyncFailure = {result, error};
        return false;
    }
    m_syncedThrough = std::max(m_syncedThrough, through);
    return true;
}

bool LogKeeper::syncFile(const std::filesystem::path& path, bool* opened, int* error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened)
        *opened = fd >= 0;
    if (fd < 0) {
        int failure = errno;
        if (error)
            *error = failure;
        core::Log::printf("%s: it does not open for a sync: %s", kNotOnDisk, describeErrno(failure).c_str());
        return false;
    }
    // The file's pages are on the disk whichever descriptor wrote them.
    bool synced = ::fdatasync(fd) == 0;
    int failure = synced ? 0 : errno;
    ::close(fd);
    if (error)
        *error = failure;
    if (!synced)
        core::Log::printf("%s: %s", kNotOnDisk, describeErrno(failure).c_str());
    return synced;
}

void LogKeeper::writeSyncedAside(const std::function<bool()>& write, std::function<void(bool written)> done)
{
    bool written = false;
    {
        DeferredSyncs deferred(this);
        written = write();
    }
    syncAside([done = std::move(done), written](bool synced) { done(written && synced); });
}

void LogKeeper::syncAside(std::function<void(bool synced)> done)
{
    auto log = unsynced() ? path() : std::nullopt;
    if (!log) {
        // Nothing to sync, or no file to sync from a descriptor of its own.
        bool synced = !unsynced() || sync();
        core::RunLoop::main().post([done = std::move(done), synced] { done(synced); });
        return;
    }
    struct Outcome {
        bool synced = false;
        bool opened = false;
        int error = 0;
    };
    core::WorkQueue::shared()->submit(
        [path = *log] {
            Outcome outcome;
            outcome.synced = syncFile(path, &outcome.opened, &outcome.error);
            return outcome;
        },
        [connection = m_connection.weak_from_this(), through = coveredBySyncNow(), done = std::move(done)](Outcome outcome) {
            auto db = connection.lock();
            auto* keeper = db ? &db->log() : nullptr;
            // A log that a descriptor of its own cannot reach is synced by the connection.
            if (!outcome.opened)
                outcome.synced = keeper && keeper->sync();
            else if (outcome.synced && keeper)
                keeper->m_syncedThrough = std::max(keeper->m_syncedThrough, through);
            else if (keeper)
                keeper->m_lastSyncFailure = {SQLITE_OK, outcome.error};
            done(outcome.synced);
        });
}

bool LogKeeper::copyBackWhole()
{
    return m_connection.executePlain("PRAGMA wal_checkpoint(TRUNCATE)");
}

bool LogKeeper::copyBack()
{
    return m_connection.executePlain("PRAGMA wal_checkpoint(PASSIVE)");
}

std::uint64_t LogKeeper::restarts()
{
    return s_restarts.load();
}

bool LogKeeper::startAgain(int pages)
{
    sqlite3* db = handle();
    int logged = -1, copied = -1;
    if (!db || sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) != SQLITE_OK || logged < pages
        || copied != logged)
        return false;
    // The header's sync is the one wait: the commit itself can go unsynced, as it changes nothing.
    // The level cannot change inside a transaction.
    std::string level, version;
    if (sqlite3_exec(db, "PRAGMA synchronous", keepFirstValue, &level, nullptr) != SQLITE_OK || level.empty()
        || sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // Whoever holds the write lock goes first; the log then stays as it is.
    sqlite3_busy_timeout(db, 0);
    bool made = sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, DataBaseConnection::kBusyTimeoutMilliseconds);
    if (made) {
        made = sqlite3_exec(db, "PRAGMA user_version", keepFirstValue, &version, nullptr) == SQLITE_OK && !version.empty()
            && m_connection.executePlain(("PRAGMA user_version = " + version).c_str()) && m_connection.executePlain("commit");
        if (!made)
            (void)sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        else
            s_restarts.fetch_add(1);
    }
    (void)sqlite3_exec(db, ("PRAGMA synchronous = " + level).c_str(), nullptr, nullptr, nullptr);
    return made;
}

void LogKeeper::handOverCopyBacks(Aside aside)
{
    m_aside = std::move(aside);
    if (handle())
        sqlite3_wal_hook(handle(), &LogKeeper::logCommitted, this);
}

void LogKeeper::handOverCopyBacksToWorkers(const std::filesystem::path& database)
{
    handOverCopyBacks([database, gate = m_gate](std::function<void(bool copied)> done) {
        // done() runs when the task ends, or is dropped without running.
        auto copied = std::make_shared<std::atomic<bool>>(false);
        std::shared_ptr<void> ended(nullptr, [done = std::move(done), copied](void*) { done(copied->load()); });
        core::WorkQueue::shared()->submit([database, generation = StoreReader::generation(), ended, copied, gate] {
            copied->store(StoreReader::checkpoint(database, generation, gate));
        }, [] { });
    });
}

int LogKeeper::logCommitted(void* keeper, sqlite3* db, const char* schema, int pages)
{
    auto* self = static_cast<LogKeeper*>(keeper);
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
    bool atWork = self->m_asideBusy->load() && now - self->m_handedOverTime < kStuckSeconds;
    if (!self->m_aside || (pages - self->m_copiedBackAt->load() >= limit + kCheckpointPages && !atWork)) {
        (void)sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    // While commits follow each other the log cannot start again, so each hand-over copies
    // back what kCheckpointPages more of it hold, not what each commit adds; nearer the limit
    // the hand-overs come closer, and past it each commit hands over.
    if (pages - self->m_handedOverAt >= std::min(kCheckpointPages, (limit - pages) / 2) && !self->m_asideBusy->exchange(true)) {
        self->m_handedOverAt = pages;
        self->m_handedOverTime = now;
        self->m_aside([busy = self->m_asideBusy, copiedAt = self->m_copiedBackAt, pages](bool copied) {
            if (copied)
                copiedAt->store(pages);
            busy->store(false);
        });
    }
    return SQLITE_OK;
}

bool LogKeeper::awaitsCopyBack() const
{
    return handle() && m_aside && m_logPages >= kCheckpointPages * kCheckpointBehind && m_asideBusy->load();
}

bool LogKeeper::StartAgainGate::beginWrite()
{
    // Each side marks itself before it looks at the other (both sequentially consistent), so at
    // least one of them sees the other and gives way.
    m_writing.store(true);
    if (!m_startingAgain.load())
        return true;
    m_writing.store(false);
    return false;
}

void LogKeeper::StartAgainGate::endWrite()
{
    m_writing.store(false);
}

void LogKeeper::StartAgainGate::beginStartAgain()
{
    m_startingAgain.store(true);
    // A write holds the connection's thread for one slice, a few milliseconds.
    while (m_writing.load())
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void LogKeeper::StartAgainGate::endStartAgain()
{
    m_startingAgain.store(false);
}

void LogKeeper::connectionClosed()
{
    m_syncLevel = -1;
    m_logPages = 0;
    m_deferrals = m_syncedThrough = 0;
}

std::uint64_t LogKeeper::coveredBySyncNow() const
{
    // Commits of a deferral still in effect may come after the sync.
    return m_deferrals - (m_syncLevel >= 0 ? 1 : 0);
}
