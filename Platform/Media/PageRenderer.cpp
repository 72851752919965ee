/*
 * Draws PDF pages in helper processes, so that a drawing can be limited in memory and killed when
 * it is cancelled or late. render() takes an idle helper or starts one, sends the request over a
 * socket pair, and reads the reply's head and then the pixels straight into a cairo image. A
 * helper goes back to the idle list only after its reply has been read to the end, because
 * leftover bytes would be taken for the next answer. The limits and the idle list are shared under
 * g_mutex; a helper that has been taken belongs to one render alone.
 */
#include "Platform/Media/PageRenderer.h"

#include "Platform/Foundation/AppIdentity.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Graphics/FontLibrary.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/PageRenderProtocol.h"

#include <cairo.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

extern char** environ;

namespace media {

namespace {

using namespace page_render;
using Clock = std::chrono::steady_clock;

// This bounds the helpers kept waiting, not those at work: a render that finds none idle starts
// another.
constexpr size_t kIdleHelpers = 2;
// A helper is retired after this many pages, so that what poppler keeps grows no further.
constexpr int kPagesPerHelper = 200;
// How often a waiting render looks at its token.
constexpr int kCancelCheckMs = 10;

// A plain value without a destructor: whoever takes one must pass it to keepHelper() or
// endHelper(), or the process and its socket leak. The memory limit and fonts file are fixed when
// the process starts, so it can serve only renders that want the same two.
struct Helper {
    pid_t pid = -1;
    int fd = -1;
    std::uint64_t memoryBytes = 0;
    std::string fonts;
    int pages = 0;
};

// Guards the limits and the idle list. It is not held while a helper is started or waited for, so
// a slow one does not block other renders.
std::mutex g_mutex;
PageRenderer::Limits g_limits;
std::vector<Helper> g_idle;

// Ends a helper at once and waits for it; answers how it ended.
int endHelper(Helper& helper)
{
    ::kill(helper.pid, SIGKILL);
    // The kill does not change the status of a child that had already ended, so the caller still
    // learns how it ended by itself. Waiting also reaps the child, which would otherwise stay a
    // zombie.
    int status = 0;
    while (::waitpid(helper.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(helper.fd);
    helper = {};
    return status;
}

// A kept helper may have ended while it waited (killed from outside, say).
bool hasEnded(const Helper& helper)
{
    int status = 0;
    // True means the child has been reaped here and its pid may be given to another process. The
    // caller then just closes the socket; endHelper() would send its kill to that pid.
    return ::waitpid(helper.pid, &status, WNOHANG) == helper.pid;
}

std::optional<Helper> spawnHelper(std::uint64_t memoryBytes, const std::string& fonts)
{
    std::string program = PageRenderer::helperPath().string();
    if (program.empty()) {
        core::Log::write("PageRenderer: the application names no page helper");
        return std::nullopt;
    }
    // The first end stays with us, the second becomes the helper's standard input and output. Our
    // copy of the second is closed after the spawn; while it stayed open, a helper's death would
    // not show as the end of the stream.
    int ends[2];
    // Close-on-exec keeps a process started meanwhile by another thread from inheriting these
    // ends. The copies made by dup2 for the helper do not carry the flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return std::nullopt;
    std::string memory = std::to_string(memoryBytes);
    std::string fontsFile = fonts;
    std::vector<char*> argv = {program.data(), const_cast<char*>("--memory"), memory.data()};
    if (!fontsFile.empty())
        argv.insert(argv.end(), {const_cast<char*>("--fonts"), fontsFile.data()});
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // File actions run in the order they were added, so this has to follow the dup2 calls that
    // still need the original descriptor.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) {
        ::close(ends[0]);
        core::Log::printf("PageRenderer: the page helper %s does not start: %s", program.c_str(), std::strerror(error));
        return std::nullopt;
    }
    return Helper{pid, ends[0], memoryBytes, fonts, 0};
}

// An idle helper with the memory limit, else a new one. Fonts a page names but does not embed
// are found as our own text finds them.
std::optional<Helper> takeHelper(std::uint64_t memoryBytes)
{
    std::string fonts = gfx::FontLibrary::configurationFile().string();
    // Helpers with another memory limit or fonts file are collected here and ended once the lock
    // is released, since ending one waits for the process.
    std::vector<Helper> stale;
    std::optional<Helper> taken;
    {
        std::lock_guard lock(g_mutex);
        while (!g_idle.empty() && !taken) {
            Helper helper = g_idle.back();
            g_idle.pop_back();
            if (hasEnded(helper))
                ::close(helper.fd);
            else if (helper.memoryBytes == memoryBytes && helper.fonts == fonts)
                taken = helper;
            else
                stale.push_back(helper);
        }
    }
    for (auto& helper : stale)
        (void)endHelper(helper);
    return taken ? taken : spawnHelper(memoryBytes, fonts);
}

void keepHelper(Helper helper)
{
    // The count includes the page just served, so the 200th ends the helper. It also ends when two
    // are already idle.
    if (++helper.pages < kPagesPerHelper) {
        std::lock_guard lock(g_mutex);
        if (g_idle.size() < kIdleHelpers) {
            g_idle.push_back(helper);
            return;
        }
    }
    (void)endHelper(helper);
}

enum class Wait { Done, Closed, TimedOut, Cancelled };

// Reads length bytes, looking at the token between waits.
Wait receive(int fd, void* data, size_t length, Clock::time_point deadline, const core::CancelToken& token)
{
    auto* bytes = static_cast<char*>(data);
    while (length > 0) {
        if (token.isCancelled())
            return Wait::Cancelled;
        // One deadline covers the whole read, however many pieces it arrives in. Less than a
        // millisecond left rounds down to 0 and counts as timed out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Wait::TimedOut;
        pollfd ready {fd, POLLIN, 0};
        // Waiting at most 10 ms at a time lets a cancel be noticed soon; with 4 ms left it waits
        // 4.
        int polled = ::poll(&ready, 1, int(std::min<long long>(left, kCancelCheckMs)));
        if (polled < 0 && errno != EINTR)
            return Wait::Closed;
        // Nothing has arrived yet or a signal interrupted the wait: go round again, past the token
        // and the deadline.
        if (polled <= 0)
            continue;
        ssize_t got = ::recv(fd, bytes, length, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // 0 means the helper closed its end, so a reply cut short counts as Closed too.
        if (got <= 0)
            return Wait::Closed;
        bytes += got;
        length -= size_t(got);
    }
    return Wait::Done;
}

const char* describe(PageRendering::Outcome outcome)
{
    switch (outcome) {
    case PageRendering::Outcome::Drawn:
        return "drawn";
    case PageRendering::Outcome::Cancelled:
        return "cancelled";
    case PageRendering::Outcome::TimedOut:
        return "past its deadline";
    case PageRendering::Outcome::OutOfMemory:
        return "over its memory limit";
    case PageRendering::Outcome::Failed:
        break;
    }
    return "the helper failed";
}

// What a helper's end says of its page. Under the memory limit poppler's allocator aborts when
// refused, so an abort counts as memory; the helper's own alarm is its deadline.
PageRendering::Outcome outcomeOfEnd(int status)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == kExitOutOfMemory)
        return PageRendering::Outcome::OutOfMemory;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT)
        return PageRendering::Outcome::OutOfMemory;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return PageRendering::Outcome::TimedOut;
    // This includes a helper that was still running when endHelper() killed it.
    return PageRendering::Outcome::Failed;
}

}

PageRenderer::Limits PageRenderer::limits()
{
    std::lock_guard lock(g_mutex);
    return g_limits;
}

void PageRenderer::setLimits(const Limits& limits)
{
    // Renders under way keep the copy they took. Idle helpers started under another memory limit
    // are ended when takeHelper() next comes across them.
    std::lock_guard lock(g_mutex);
    g_limits = limits;
}

std::filesystem::path PageRenderer::helperPath()
{
    return core::AppIdentity::current()->pageHelper;
}

void PageRenderer::closeIdleHelpers()
{
    std::vector<Helper> idle;
    {
        std::lock_guard lock(g_mutex);
        // Swapping empties the list under the lock, and the waiting happens outside it. Helpers at
        // work are not in the list and are not touched.
        idle.swap(g_idle);
    }
    for (auto& helper : idle)
        (void)endHelper(helper);
}

PageRendering PageRenderer::render(const std::filesystem::path& file, const std::string& password, int page, gfx::Size size,
                                   double scale, const core::CancelToken& token)
{
    using Outcome = PageRendering::Outcome;
    if (token.isCancelled())
        return {Outcome::Cancelled, nullptr};
    auto image = gfx::Image::createOpaque(size, scale, gfx::Color::white());
    std::string path = std::filesystem::absolute(file).string();
    // The length checks also make the casts to 32 bits below lossless.
    if (!image || path.size() > kMaxTextLength || password.size() > kMaxTextLength)
        return {Outcome::Failed, nullptr};
    cairo_surface_t* surface = image->surface();
    // Cairo wants a flush before its pixels are written directly and a mark_dirty afterwards.
    cairo_surface_flush(surface);
    Limits limits = PageRenderer::limits();

    RequestHead request;
    request.page = page;
    request.width = size.width;
    request.height = size.height;
    request.scale = scale;
    request.pixelWidth = image->pixelWidth();
    request.pixelHeight = image->pixelHeight();
    request.stride = cairo_image_surface_get_stride(surface);
    request.pathLength = std::uint32_t(path.size());
    request.passwordLength = std::uint32_t(password.size());
    // The helper's own limit lies beyond ours: with 2.5 seconds allowed it is 3 + 5 = 8, so our
    // deadline passes first.
    request.backstopSeconds = std::uint32_t(std::ceil(limits.seconds)) + 5;
    // Both factors are widened before multiplying, so a large image does not overflow 32 bits.
    const size_t pixelBytes = size_t(request.stride) * size_t(request.pixelHeight);

    auto helper = takeHelper(limits.memoryBytes);
    if (!helper)
        return {Outcome::Failed, nullptr};
    // The clock starts once a helper is in hand, so the time to start one is not charged to the
    // page. Head and pixels share this deadline.
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.seconds));
    ReplyHead reply;
    // A fresh ReplyHead already looks like a good answer. Clearing the magic keeps a failed send
    // from being read as a reply in the switch below.
    reply.magic = 0;
    Wait waited = Wait::Closed;
    if (sendAll(helper->fd, &request, sizeof request) && sendAll(helper->fd, path.data(), path.size())
        && sendAll(helper->fd, password.data(), password.size()))
        waited = receive(helper->fd, &reply, sizeof reply, deadline, token);
    // The byte count must match the image exactly, since that many bytes are written into its
    // buffer. A complete reply that does not fit, or that reports a failure, becomes Closed and is
    // sorted out by its status below.
    if (waited == Wait::Done && reply.magic == kReplyMagic && reply.status == Status::Drawn && reply.bytes == pixelBytes)
        waited = receive(helper->fd, cairo_image_surface_get_data(surface), pixelBytes, deadline, token);
    else if (waited == Wait::Done)
        waited = Wait::Closed;

    Outcome outcome = Outcome::Failed;
    const char* why = nullptr;
    switch (waited) {
    case Wait::Done:
        cairo_surface_mark_dirty(surface);
        keepHelper(*helper);
        return {Outcome::Drawn, image};
    // The helper may still be drawing, and its late reply would reach the next render, so it is
    // ended and not kept. A cancel is no failure and returns before the log line.
    case Wait::Cancelled:
        (void)endHelper(*helper);
        return {Outcome::Cancelled, nullptr};
    case Wait::TimedOut:
        (void)endHelper(*helper);
        outcome = Outcome::TimedOut;
        break;
    case Wait::Closed:
        if (reply.magic == kReplyMagic && reply.status == Status::OutOfMemory) {
            (void)endHelper(*helper);
            outcome = Outcome::OutOfMemory;
        } else if (reply.magic == kReplyMagic && reply.status != Status::Drawn) {
            // A page the document does not have, or a file that no longer opens: the helper is fine.
            keepHelper(*helper);
            why = reply.status == Status::NoPage ? "no such page" : "the file does not open";
        } else {
            // The helper ended, or answered out of turn: either way it goes.
            outcome = outcomeOfEnd(endHelper(*helper));
        }
        break;
    }
    // A refusal the helper explained keeps the outcome Failed, and its reason is logged in place
    // of the general text.
    core::Log::printf("PageRenderer: page %d of %s not drawn: %s", page, file.filename().c_str(), why ? why : describe(outcome));
    return {outcome, nullptr};
}

}
