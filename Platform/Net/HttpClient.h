#pragma once

// The HTTP client: runs transfers over libcurl's multi interface on one transfer thread of its
// own and posts every report (data received, finished, failed) to the main loop through the
// poster it was made with. Rules:
// - start, cancel and clearCookies are called on the main thread; reports never come from inside
//   them, only later through the poster, in the order the transfer thread saw the events.
// - cookies that servers set are kept for the client's lifetime and sent back; clearCookies
//   forgets them.
// - time-outs mean inactivity, a low speed or an overall deadline (see HttpRequest), read on the
//   injected clock, so that tests advance a manual clock instead of waiting; the connect limit is
//   libcurl's own. Inactivity counts from the request's start on the wire (its connection made),
//   the deadline from the start() call.
// - only http and https are spoken; https always verifies certificates and host names.
// - each start sends its request at most once: libcurl's own re-sending on a fresh connection,
//   when a kept-alive one died before the reply, ends the transfer instead; retrying is the
//   caller's decision.
// Destroying the client stops its thread; reports not yet delivered are dropped.

#include "Platform/Net/HttpRequest.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace net {

class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    using Task = std::function<void()>;
    using Poster = std::function<void(Task)>;
    // Monotonic seconds; may be called from the transfer thread.
    using Clock = std::function<double()>;
    using EndHandler = std::function<void(const std::shared_ptr<HttpRequest>&)>;

    static std::shared_ptr<HttpClient> create(Poster poster, Clock clock = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the transfer; onEnded runs on the main loop after the request's own finish or
    // failure callback, also when those were cleared.
    void start(const std::shared_ptr<HttpRequest>& request, EndHandler onEnded = {});
    void clearCookies();
    // Reports the request as failed from the main loop without sending it.
    void failLater(const std::shared_ptr<HttpRequest>& request, FailureKind kind, EndHandler onEnded = {});

    // Transfers started and not yet reported as ended.
    std::size_t activeCount() const { return m_active.size(); }
    // The same over every client of the process, readable from any thread: a headless run lets
    // its clock follow real time while the outside world is being waited on.
    static std::size_t activeInProcess() { return s_activeInProcess.load(); }

    struct Report;
    struct Transfer;
    struct ProgressCell;

private:
    HttpClient(Poster poster, Clock clock);

    // Main thread: command() queues a task for the transfer thread and wakes it.
    void command(Task task);
    void cancelTransfer(std::uint64_t id);
    void deliver(Report report);

    // Transfer thread.
    void run();
    void begin(const std::shared_ptr<Transfer>& transfer);
    std::size_t receiveBody(Transfer& transfer, const char* data, std::size_t length);
    void decide(Transfer& transfer);
    void postProgress(Transfer& transfer);
    static double deadlineOf(const Transfer& transfer);
    void complete(std::uint64_t id, int code, FailureKind forced);
    // Either thread: hands the report to the main loop through the poster.
    void postReport(Report report);

    Poster m_poster;
    Clock m_clock;

    struct Pending {
        std::shared_ptr<HttpRequest> request;
        EndHandler onEnded;
    };
    std::unordered_map<std::uint64_t, Pending> m_active; // main thread only
    static inline std::atomic<std::size_t> s_activeInProcess { 0 };
    std::uint64_t m_nextId { 1 };

    std::mutex m_commandMutex;
    std::vector<Task> m_commands;
    std::atomic<bool> m_stop { false };
    void* m_multi { nullptr };
    void* m_share { nullptr };
    std::unordered_map<std::uint64_t, std::shared_ptr<Transfer>> m_transfers; // transfer thread only
    std::thread m_thread;
};

}
