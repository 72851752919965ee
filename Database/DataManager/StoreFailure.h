#pragma once

// What SQLite and the system said when a write or a sync of the store failed: SQLite's extended
// result code (SQLITE_OK when only a system call failed) and errno (0 when none was told).
struct StoreFailure {
    int code = 0;
    int systemError = 0;
};
