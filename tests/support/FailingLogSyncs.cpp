#include "tests/support/FailingLogSyncs.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <string_view>

namespace {

std::atomic<int> g_error {0};
std::atomic<int> g_failed {0};

bool isLog(int fd)
{
    char target[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t size = ::readlink(link.c_str(), target, sizeof target - 1);
    return size > 0 && std::string_view(target, std::size_t(size)).ends_with("-wal");
}

}

// The program's own definition comes before the C library's for every caller in the process,
// SQLite among them; the system's is the next one.
extern "C" __attribute__((visibility("default"))) int fdatasync(int fd)
{
    if (int error = g_error.load(); error != 0 && isLog(fd)) {
        g_failed.fetch_add(1);
        errno = error;
        return -1;
    }
    using Sync = int (*)(int);
    static const auto system = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fdatasync"));
    return system(fd);
}

namespace testing_support {

FailingLogSyncs::FailingLogSyncs(int error)
{
    g_failed.store(0);
    g_error.store(error);
}

FailingLogSyncs::~FailingLogSyncs()
{
    g_error.store(0);
}

int FailingLogSyncs::failed()
{
    return g_failed.load();
}

}
