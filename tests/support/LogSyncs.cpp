/*
 * Counts SQLite's syncs of write-ahead logs by putting a wrapper VFS in front of the default one.
 * A connection opened while a LogSyncs object lives gets files whose methods forward to the
 * default VFS's file, and sync also counts when the file is a log. Such connections go on counting
 * after the object is gone. The count is the process's total and is not reset, so tests compare
 * two readings.
 */
#include "tests/support/LogSyncs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>

namespace testing_support {

namespace {

std::atomic<int> g_syncs {0};
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs {};
sqlite3_io_methods g_methods {};

// Our file: the default VFS's own follows it in the same allocation.
struct File {
    // Must stay the first member, because SQLite's sqlite3_file pointer is cast to File and back.
    sqlite3_file base;
    sqlite3_file* real;
    bool log;
};

sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

int closeFile(sqlite3_file* file) { return real(file)->pMethods->xClose(real(file)); }
int read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) { return real(file)->pMethods->xRead(real(file), data, amount, offset); }
int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) { return real(file)->pMethods->xWrite(real(file), data, amount, offset); }
int truncate(sqlite3_file* file, sqlite3_int64 size) { return real(file)->pMethods->xTruncate(real(file), size); }
int sync(sqlite3_file* file, int flags)
{
    if (reinterpret_cast<File*>(file)->log)
        ++g_syncs;
    return real(file)->pMethods->xSync(real(file), flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) { return real(file)->pMethods->xFileSize(real(file), size); }
int lock(sqlite3_file* file, int level) { return real(file)->pMethods->xLock(real(file), level); }
int unlock(sqlite3_file* file, int level) { return real(file)->pMethods->xUnlock(real(file), level); }
int checkReserved(sqlite3_file* file, int* out) { return real(file)->pMethods->xCheckReservedLock(real(file), out); }
int fileControl(sqlite3_file* file, int op, void* arg) { return real(file)->pMethods->xFileControl(real(file), op, arg); }
int sectorSize(sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); }
int characteristics(sqlite3_file* file) { return real(file)->pMethods->xDeviceCharacteristics(real(file)); }
int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) { return real(file)->pMethods->xShmMap(real(file), region, size, extend, out); }
int shmLock(sqlite3_file* file, int offset, int n, int flags) { return real(file)->pMethods->xShmLock(real(file), offset, n, flags); }
void shmBarrier(sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); }
int shmUnmap(sqlite3_file* file, int deleteFlag) { return real(file)->pMethods->xShmUnmap(real(file), deleteFlag); }
int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) { return real(file)->pMethods->xFetch(real(file), offset, amount, out); }
int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) { return real(file)->pMethods->xUnfetch(real(file), offset, page); }

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* ours = reinterpret_cast<File*>(file);
    // SQLite allocates szOsFile bytes for each file, which the constructor enlarges to hold both
    // parts. With 8-byte pointers File takes 24 bytes, so the default VFS's file starts at byte
    // 24.
    ours->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
    ours->log = (flags & SQLITE_OPEN_WAL) != 0;
    int result = g_base->xOpen(g_base, name, ours->real, flags, outFlags);
    // SQLite calls xClose only on a file that has methods.
    file->pMethods = ours->real->pMethods ? &g_methods : nullptr;
    return result;
}

}

LogSyncs::LogSyncs()
{
    // Done once: while another LogSyncs lives, the default VFS is this wrapper itself, and taking
    // it as the base would make open call itself without end.
    if (!g_base) {
        g_base = sqlite3_vfs_find(nullptr);
        // Copying keeps the default's other functions and its own data pointer; only the name,
        // file size and xOpen change.
        g_vfs = *g_base;
        g_vfs.zName = "kalvoria-log-syncs";
        g_vfs.szOsFile = int(sizeof(File)) + g_base->szOsFile;
        g_vfs.xOpen = open;
        // Version 3 tells SQLite that the shared-memory and fetch methods exist. They forward
        // without a check, so the default VFS's files must provide them too.
        g_methods = {3, closeFile, read, write, truncate, sync, fileSize, lock, unlock, checkReserved, fileControl, sectorSize,
                     characteristics, shmMap, shmLock, shmBarrier, shmUnmap, fetch, unfetch};
    }
    // The 1 makes it the default, so code that names no VFS is counted without being changed.
    sqlite3_vfs_register(&g_vfs, 1);
}

LogSyncs::~LogSyncs()
{
    // The VFS stays registered for the connections that still use it; the default is put back.
    sqlite3_vfs_register(g_base, 1);
}

int LogSyncs::count()
{
    return g_syncs.load();
}

}
