#pragma once

namespace testing_support {

// Counts the syncs of SQLite's write-ahead logs. While an object lives, databases opened without
// a VFS name go through a VFS that passes everything to the default one and counts each sync of
// a log file; connections opened meanwhile may outlive the object.
class LogSyncs {
public:
    LogSyncs();
    ~LogSyncs();
    LogSyncs(const LogSyncs&) = delete;
    LogSyncs& operator=(const LogSyncs&) = delete;

    // The syncs of logs of every connection opened through the VFS, since the process began.
    static int count();
};

}
