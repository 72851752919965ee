/*
 * Watches whether a host can be reached by probing it repeatedly on a detached thread. A first or
 * changed result is posted to the run loop, where a task stores it and then sends the
 * notification. The object and its thread share one reference-counted state, so stopping never
 * waits for a probe in progress; a flag in that state tells the thread and tasks still queued to
 * give up.
 */
#include "Platform/Foundation/HostReachability.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace core {

// Lives until the object, the thread and the last queued task have let go of it. The mutex guards
// stopped; status is atomic, so it is read without the lock.
struct HostReachability::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    std::atomic<Status> status{Status::NotReachable};
};

HostReachability::HostReachability(std::string hostName, double probeIntervalSeconds)
    : HostReachability(std::move(hostName), probeIntervalSeconds, RunLoop::main(), NotificationCenter::defaultCenter())
{
}

HostReachability::HostReachability(std::string hostName, double probeIntervalSeconds, RunLoop& loop, NotificationCenter& center)
    : m_hostName(std::move(hostName))
    , m_interval(probeIntervalSeconds > 0.1 ? probeIntervalSeconds : 0.1)
    , m_loop(loop)
    , m_center(center)
{
}

HostReachability::~HostReachability()
{
    stop();
}

Reachability::Status HostReachability::currentStatus() const
{
    return m_shared ? m_shared->status.load() : Status::NotReachable;
}

// Blocks while the name is resolved. The first address with a route settles the answer, and any
// route counts as ReachableViaWiFi, whatever the kind of link.
Reachability::Status HostReachability::probe(const std::string& hostName)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(hostName.c_str(), "80", &hints, &addresses) != 0 || !addresses)
        return Status::NotReachable;
    Status status = Status::NotReachable;
    for (addrinfo* address = addresses; address && status == Status::NotReachable; address = address->ai_next) {
        int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0)
            continue;
        // Connecting a datagram socket only looks up the route; nothing goes on the wire.
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0)
            status = Status::ReachableViaWiFi;
        ::close(fd);
    }
    freeaddrinfo(addresses);
    return status;
}

void HostReachability::start()
{
    if (m_shared)
        return;
    auto shared = std::make_shared<Shared>();
    m_shared = shared;
    RunLoop* loop = &m_loop;
    NotificationCenter* center = &m_center;
    std::thread([shared, loop, center, host = m_hostName, interval = m_interval] {
        bool first = true;
        Status last = Status::NotReachable;
        for (;;) {
            Status status = probe(host);
            // Taken only after the probe, so stop() is not held up by a slow name lookup.
            std::unique_lock lock(shared->mutex);
            if (shared->stopped)
                return;
            // The first result is sent even when it is NotReachable, which equals the initial
            // value of last and would otherwise pass as no change.
            if (first || status != last) {
                first = false;
                last = status;
                // The task locks the mutex held here, so post must queue it and not run it on the
                // spot.
                loop->post([shared, center, status] {
                    {
                        // stop() may have come between queuing and running; the task then leaves
                        // without touching center.
                        std::lock_guard guard(shared->mutex);
                        if (shared->stopped)
                            return;
                    }
                    shared->status.store(status);
                    center->post(kChangedNotification, status);
                });
            }
            // Releases the mutex while waiting, and a stop ends the wait early.
            shared->wake.wait_for(lock, std::chrono::duration<double>(interval), [&] { return shared->stopped; });
            if (shared->stopped)
                return;
        }
    }).detach();
}

void HostReachability::stop()
{
    if (!m_shared)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        // Set under the mutex so that the thread cannot miss it between testing the flag and going
        // to sleep.
        m_shared->stopped = true;
    }
    m_shared->wake.notify_all();
    // A later start() makes a fresh state; the old thread keeps its own, which stays stopped.
    m_shared.reset();
}

}
