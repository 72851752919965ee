#pragma once

#include <sys/socket.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

// What the application and its page-drawing helper process say to each other over one stream
// socket. Both are built from the same sources, so the structures are sent as they lie in memory.
//
// A request is a RequestHead, then the file's path and the password (their lengths in the head).
// The reply is a ReplyHead, then, for a drawn page, height rows of stride bytes of opaque ARGB32
// pixels (cairo's layout). The helper serves requests until its input ends.
namespace media::page_render {

constexpr std::uint32_t kRequestMagic = 0x4b565251; // "KVRQ"
constexpr std::uint32_t kReplyMagic = 0x4b565250;   // "KVRP"
// Longest path and password a request may carry.
constexpr std::uint32_t kMaxTextLength = 1u << 16;

struct RequestHead {
    std::uint32_t magic = kRequestMagic;
    std::int32_t page = 1;
    double width = 0;
    double height = 0;
    double scale = 1;
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
    std::int32_t stride = 0;
    std::uint32_t pathLength = 0;
    std::uint32_t passwordLength = 0;
    // Seconds after which the helper ends itself should nobody stop it first.
    std::uint32_t backstopSeconds = 0;
};

enum class Status : std::int32_t { Drawn = 0, NoDocument = 1, NoPage = 2, OutOfMemory = 3, BadRequest = 4 };

struct ReplyHead {
    std::uint32_t magic = kReplyMagic;
    Status status = Status::Drawn;
    std::uint64_t bytes = 0;
};

// The helper's exit status when an allocation fails under its memory limit.
constexpr int kExitOutOfMemory = 3;

// Sends all of it; false once the other side has gone (never a SIGPIPE).
inline bool sendAll(int fd, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t put = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        length -= std::size_t(put);
    }
    return true;
}

}
