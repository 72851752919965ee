#pragma once

#include <cerrno>

namespace testing_support {

// A disk that fails to sync, for the write-ahead logs (files whose name ends in "-wal"): while an
// object lives, every fdatasync of such a file fails with `error`, SQLite's own syncs of a log and
// the store's syncs from descriptors of its own alike, as this program's fdatasync stands in for
// the system's in the whole process. Other files sync as ever.
class FailingLogSyncs {
public:
    explicit FailingLogSyncs(int error = EIO);
    ~FailingLogSyncs();
    FailingLogSyncs(const FailingLogSyncs&) = delete;
    FailingLogSyncs& operator=(const FailingLogSyncs&) = delete;

    // The syncs that failed since the object was made.
    static int failed();
};

}
