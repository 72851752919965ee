#pragma once

#include "Database/DataManager/StoreFailure.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
class DataBaseConnection;

// The write-ahead log of one connection: when and where it is put on the disk, when its syncs are
// deferred, when and by whom it is copied back into the database file, and when it starts again
// from its beginning. The store's slices and its edits that must not wait for the disk on the main
// loop (DataAccessManager::writeSyncedAside) go through it alike.
//
// Rules:
// - One per connection, made and owned by it (DataBaseConnection::log()), used on the
//   connection's thread. syncFile() and the copy-backs handed over run on other threads, on
//   descriptors and connections of their own.
// - Commits wait for the disk unless syncs are deferred (deferSyncs(), DeferredSyncs); a deferral
//   leaves the log unsynced() until sync() or syncAside() has put it on the disk. A later commit
//   that waits takes the deferred ones along, but only a sync answered YES clears unsynced().
// - Nothing may be told to anyone (the server, the user) of rows that may not be on the disk: a
//   sync that fails (an I/O error, a full disk) answers NO, its caller's work is a failed store,
//   and the log line names the cause: errno and SQLite's extended code, each described, which
//   lastSyncFailure() keeps for the caller to tell.
// - Copying the log back into the file takes a commit milliseconds now and then: it is handed
//   over (handOverCopyBacks()), and the log starts again from its beginning only at a write that
//   finds it all copied back; see handOverCopyBacks() for when the writer copies back itself.
// - Without the log (a file system that cannot have it) there is nothing to defer or to sync
//   aside: deferSyncs() answers NO, sync() YES, path() none.
class LogKeeper {
public:
    static constexpr int kCheckpointPages = 1000;
    static constexpr int kCheckpointBehind = 8;
    static constexpr double kStuckSeconds = 2.0;

    // Who takes a copy-back handed over: it calls done(copied) once it has copied the log back,
    // or has not.
    using Aside = std::function<void(std::function<void(bool copied)> done)>;

    explicit LogKeeper(DataBaseConnection& connection);
    ~LogKeeper();
    LogKeeper(const LogKeeper&) = delete;
    LogKeeper& operator=(const LogKeeper&) = delete;

    // Write-ahead logging, so that read-only connections on other threads read beside the one
    // writer without holding it up; NO when the file system cannot have it (the rollback journal
    // stays).
    [[nodiscard]] bool useWriteAheadLog();
    // The log's file; none without the log.
    std::optional<std::filesystem::path> path() const;

    // With the log in use, commits that leave it unsynced until it is synced (or a later commit
    // that waits syncs it): a power cut may then lose the last of them, whole, and the file stays
    // sound. Never inside a transaction, whose level cannot change. NO when nothing changed.
    [[nodiscard]] bool deferSyncs(bool defer);
    // Defers the syncs of the commits made while it lives, when the keeper can (none given, or
    // deferSyncs() answering NO, leaves commits waiting for the disk).
    class DeferredSyncs {
    public:
        explicit DeferredSyncs(LogKeeper* keeper);
        ~DeferredSyncs();
        DeferredSyncs(const DeferredSyncs&) = delete;
        DeferredSyncs& operator=(const DeferredSyncs&) = delete;
        bool deferred() const { return m_keeper != nullptr; }

    private:
        LogKeeper* m_keeper = nullptr;
    };
    // Commits were deferred since the log was last put on the disk.
    bool unsynced() const { return m_deferrals > m_syncedThrough; }
    // Puts what the log holds on the disk, here and now; YES also when there is no log to sync.
    [[nodiscard]] bool sync();
    // The same from a descriptor of its own, on a worker, so that the main loop never waits for
    // the disk; done(synced) follows on the main loop (at once on the next pass when nothing is
    // unsynced). Where no descriptor opens, the connection syncs here instead.
    void syncAside(std::function<void(bool synced)> done);
    // Runs `write` with its commits deferred, then syncAside(): done(written) follows with
    // `write`'s answer, NO as well when the log could not be put on the disk.
    void writeSyncedAside(const std::function<bool()>& write, std::function<void(bool written)> done);
    // Puts the file's contents on the disk from a descriptor of its own, on any thread; NO when
    // the file does not open or the sync fails, with the cause logged. `opened` tells which,
    // `error` the errno.
    [[nodiscard]] static bool syncFile(const std::filesystem::path& path, bool* opened = nullptr, int* error = nullptr);
    // Why the last sync that answered NO failed.
    StoreFailure lastSyncFailure() const { return m_lastSyncFailure; }

    // Writes the log back into the database file and empties it, so that the file alone holds
    // every committed change (before any copy of it, at release).
    [[nodiscard]] bool copyBackWhole();
    // Copies back what the log holds without waiting for readers or the writer; NO on failure.
    [[nodiscard]] bool copyBack();
    // A log that starts again from its beginning waits for its header to reach the disk, on a busy
    // disk far longer than a frame. When the log holds `pages` or more and is all copied back,
    // and nobody else reads it or writes, the keeper starts it again with a commit of its own
    // that writes the database header's user version again as it is, so that the writer's next
    // commit adds to the log without that wait. YES when the commit was made.
    bool startAgain(int pages);
    // The commits startAgain() made in this process, on any connection: they change no row, but
    // another connection's data version moves with each.
    static std::uint64_t restarts();

    // Copy-backs are handed to aside(done), on this connection's thread, so that another
    // connection can make them on another thread. A hand-over follows a commit that leaves the
    // log at kCheckpointPages or more, kCheckpointPages more than at the last hand-over (less near
    // the limit of kCheckpointPages * kCheckpointBehind pages, and after every commit past it),
    // while no earlier hand-over is still working (its done() not yet called). Empty stops them.
    //
    // The log starts again from its beginning only at a write that finds it all copied back,
    // which writes that follow each other never do: past the limit a writer that can wait
    // (awaitsCopyBack()) lets the hand-over end before it writes again, and the hand-overs to
    // workers start the log again themselves (startAgainGate()). kCheckpointPages past the
    // limit of what the hand-overs have not copied back (each tells done(copied) whether it did)
    // the connection copies back what it can itself, so the log stays bounded when aside falls
    // behind, unless a hand-over is at work, for less than kStuckSeconds of the main loop's work
    // time: a copy-back of the whole log holds this thread far past a frame.
    void handOverCopyBacks(Aside aside);
    // Hands the copy-backs of the database at `database` to the shared work queue, each made on
    // a writer connection of StoreReader's (which closeAll() waits for) and starting the log
    // again when it copied it back whole, through startAgainGate().
    void handOverCopyBacksToWorkers(const std::filesystem::path& database);
    // The log is past its limit and a hand-over is copying it back.
    bool awaitsCopyBack() const;

    // Between the writes that can wait (a store's slices, on the connection's thread) and a
    // hand-over that starts the log again (on a worker): a write beside that start would wait for
    // the hand-over's commit, or find the log all copied back and start it again itself, each
    // waiting for the log's header to reach the disk. Whichever comes second gives way: no write
    // begins while the log is being started again, and the start waits until the write in
    // progress has ended.
    class StartAgainGate {
    public:
        // NO, and the write must not run, while a hand-over starts the log again.
        [[nodiscard]] bool beginWrite();
        void endWrite();
        // Waits until no write is in progress, and keeps new ones from beginning until
        // endStartAgain().
        void beginStartAgain();
        void endStartAgain();
        bool startingAgain() const { return m_startingAgain.load(); }

    private:
        std::atomic<bool> m_writing {false};
        std::atomic<bool> m_startingAgain {false};
    };
    const std::shared_ptr<StartAgainGate>& startAgainGate() const { return m_gate; }

    // The connection closed: what the keeper knew of its log is gone with it.
    void connectionClosed();

private:
    sqlite3* handle() const;
    bool inWriteAheadMode() const;
    // The deferrals that a sync starting now puts on the disk.
    std::uint64_t coveredBySyncNow() const;
    // The hook that watches the log's size after each commit.
    static int logCommitted(void* keeper, sqlite3* db, const char* schema, int pages);

    static std::atomic<std::uint64_t> s_restarts;

    DataBaseConnection& m_connection;
    Aside m_aside;
    std::shared_ptr<std::atomic<bool>> m_asideBusy = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<StartAgainGate> m_gate = std::make_shared<StartAgainGate>();
    // The log's pages at the last hand-over that copied it back, as far as readers let it.
    std::shared_ptr<std::atomic<int>> m_copiedBackAt = std::make_shared<std::atomic<int>>(0);
    // The log's pages at the last hand-over, and after the last commit.
    int m_handedOverAt = 0;
    // The main loop's work time at the last hand-over.
    double m_handedOverTime = 0;
    int m_logPages = 0;
    // The "synchronous" level that deferSyncs(false) restores; none while not deferred.
    int m_syncLevel = -1;
    // Deferrals begun, and those a sync that answered YES has covered.
    std::uint64_t m_deferrals = 0;
    std::uint64_t m_syncedThrough = 0;
    StoreFailure m_lastSyncFailure;
};
