#pragma once

// This program's fdatasync, which stands in for the system's in the whole process (SQLite's own
// syncs of a log and the store's syncs from descriptors of its own alike), as seen from the write-
// ahead logs (files whose name ends in "-wal"): FailingLogSyncs makes their syncs fail, and
// LogSyncsByThread counts them. Other files sync as ever, uncounted.
namespace testing_support::log_sync_seam {

// Every sync of a log fails with `error` from now on; 0 lets them through again.
void failWith(int error);
// The log syncs made to fail, and those asked for on the main thread and on others, since the
// process began.
int failed();
int onMainThread();
int elsewhere();

}
