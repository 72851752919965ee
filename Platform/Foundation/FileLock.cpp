#include "Platform/Foundation/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace core {

namespace {

std::optional<long> readHolder(int descriptor)
{
    char text[32] = {};
    ssize_t size = ::pread(descriptor, text, sizeof text - 1, 0);
    long pid = 0;
    if (size <= 0 || std::from_chars(text, text + size, pid).ec != std::errc() || pid <= 0)
        return std::nullopt;
    return pid;
}

bool writeHolder(int descriptor)
{
    std::string pid = std::to_string(long(::getpid()));
    return ::ftruncate(descriptor, 0) == 0 && ::pwrite(descriptor, pid.data(), pid.size(), 0) == ssize_t(pid.size());
}

// Another process holding a flock on what the descriptor has open, as the kernel lists it
// ("1: FLOCK  ADVISORY  READ  1234 08:01:5678 0 EOF"; waiters carry "->" and hold nothing).
std::optional<long> listedHolder(int descriptor)
{
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return std::nullopt;
    char node[64];
    std::snprintf(node, sizeof node, "%02x:%02x:%llu", ::major(info.st_dev), ::minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string id, kind, advisory, access, where;
        long pid = 0;
        if (!(fields >> id >> kind >> advisory >> access >> pid >> where) || kind != "FLOCK")
            continue;
        if (where == node && pid != long(::getpid()))
            return pid;
    }
    return std::nullopt;
}

std::string openFailure(const std::filesystem::path& path, int error)
{
    if (error == ELOOP)
        return path.string() + " is a symbolic link";
    return std::strerror(error);
}

// Takes the lock on the open descriptor, or closes it and says why.
bool lockOrRefuse(int descriptor, int operation, bool readsHolder, FileLock::Refusal& why)
{
    int result = 0;
    do
        result = ::flock(descriptor, operation | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    int error = errno;
    why.heldElsewhere = error == EWOULDBLOCK;
    if (why.heldElsewhere)
        why.holder = readsHolder ? readHolder(descriptor) : listedHolder(descriptor);
    why.reason = std::strerror(error);
    ::close(descriptor);
    return false;
}

}

std::unique_ptr<FileLock> FileLock::tryLock(const std::filesystem::path& file, Refusal* refusal)
{
    Refusal ignored;
    Refusal& why = refusal ? *refusal : ignored;
    // O_NONBLOCK: a FIFO put in its place must not hold the start up before it is refused.
    int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (descriptor < 0) {
        why.reason = openFailure(file, errno);
        return nullptr;
    }
    // The holder's note truncates the file: never another file reached by a second name.
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        why.reason = file.string() + " is not a plain file of its own";
        ::close(descriptor);
        return nullptr;
    }
    if (!lockOrRefuse(descriptor, LOCK_EX, true, why))
        return nullptr;
    // The note of the holder is a courtesy to whoever is refused; the lock holds without it.
    (void)writeHolder(descriptor);
    return std::make_unique<FileLock>(Key {}, file, descriptor);
}

std::unique_ptr<FileLock> FileLock::tryLockFolder(const std::filesystem::path& folder, Mode mode, Refusal* refusal)
{
    Refusal ignored;
    Refusal& why = refusal ? *refusal : ignored;
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        why.reason = openFailure(folder, errno);
        return nullptr;
    }
    if (!lockOrRefuse(descriptor, mode == Mode::Shared ? LOCK_SH : LOCK_EX, false, why))
        return nullptr;
    return std::make_unique<FileLock>(Key {}, folder, descriptor);
}

FileLock::FileLock(Key, std::filesystem::path path, int descriptor)
    : m_path(std::move(path))
    , m_descriptor(descriptor)
{
}

FileLock::~FileLock()
{
    ::close(m_descriptor);
}

}
