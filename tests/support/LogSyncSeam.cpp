/*
 * Replaces fdatasync for the whole process, so that syncs of write-ahead logs can be counted by
 * thread and made to fail. The counters only grow, so callers compare against an earlier value;
 * atomics allow syncs from several threads.
 */
#include "tests/support/LogSyncSeam.h"

#include "Platform/Foundation/MainThread.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>

namespace {

std::atomic<int> g_error {0};
std::atomic<int> g_failed {0};
std::atomic<int> g_onMainThread {0};
std::atomic<int> g_elsewhere {0};

bool isLog(int fd)
{
    char target[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink adds no terminator, so the returned size bounds the view; an unreadable link counts
    // as no log.
    ssize_t size = ::readlink(link.c_str(), target, sizeof target - 1);
    return size > 0 && std::string_view(target, std::size_t(size)).ends_with("-wal");
}

}

// The program's own definition comes before the C library's for every caller in the process,
// SQLite among them; the system's is the next one.
extern "C" __attribute__((visibility("default"))) int fdatasync(int fd)
{
    if (isLog(fd)) {
        (core::MainThread::isCurrent() ? g_onMainThread : g_elsewhere).fetch_add(1);
        if (int error = g_error.load(); error != 0) {
            g_failed.fetch_add(1);
            errno = error;
            return -1;
        }
    }
    using Sync = int (*)(int);
    // RTLD_NEXT skips this definition; calling fdatasync by name would come back here endlessly.
    static const auto system = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fdatasync"));
    return system(fd);
}

namespace testing_support::log_sync_seam {

void failWith(int error)
{
    g_error.store(error);
}

int failed()
{
    return g_failed.load();
}

int onMainThread()
{
    return g_onMainThread.load();
}

int elsewhere()
{
    return g_elsewhere.load();
}

}
