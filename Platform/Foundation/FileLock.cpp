#include "Platform/Foundation/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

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

}

std::unique_ptr<FileLock> FileLock::tryLock(const std::filesystem::path& file, Refusal* refusal)
{
    Refusal ignored;
    Refusal& why = refusal ? *refusal : ignored;
    int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        why.reason = std::strerror(errno);
        return nullptr;
    }
    int result = 0;
    do
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        int error = errno;
        why.heldElsewhere = error == EWOULDBLOCK;
        why.holder = why.heldElsewhere ? readHolder(descriptor) : std::nullopt;
        why.reason = std::strerror(error);
        ::close(descriptor);
        return nullptr;
    }
    // The note of the holder is a courtesy to whoever is refused; the lock holds without it.
    (void)writeHolder(descriptor);
    return std::make_unique<FileLock>(Key {}, file, descriptor);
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
