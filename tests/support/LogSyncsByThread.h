#pragma once

namespace testing_support {

// Counts the syncs of the write-ahead logs (files whose name ends in "-wal") that the main thread
// and the other threads ask for while the object lives, through the process's fdatasync
// (log_sync_seam): SQLite's syncs of a commit and the store's syncs from descriptors of its own.
class LogSyncsByThread {
public:
    LogSyncsByThread();
    LogSyncsByThread(const LogSyncsByThread&) = delete;
    LogSyncsByThread& operator=(const LogSyncsByThread&) = delete;

    int onMainThread() const;
    int elsewhere() const;

private:
    int m_mainBefore = 0;
    int m_elsewhereBefore = 0;
};

}
