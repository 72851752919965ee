#pragma once

#include "Platform/Foundation/Reachability.h"

#include <atomic>

namespace core {

class NotificationCenter;
class RunLoop;

// A reachability watcher for tests: the test sets the status; a change is posted on the run loop
// like the real watcher's (run the loop to deliver it). Nothing is posted before start().
class FakeReachability final : public Reachability {
public:
    explicit FakeReachability(Status initial = Status::ReachableViaWiFi);
    FakeReachability(Status initial, RunLoop& loop, NotificationCenter& center);

    Status currentStatus() const override { return m_status.load(); }
    void start() override { m_started = true; }
    void stop() override { m_started = false; }

    void setStatus(Status status);

private:
    std::atomic<Status> m_status;
    RunLoop& m_loop;
    NotificationCenter& m_center;
    bool m_started = false;
};

}
