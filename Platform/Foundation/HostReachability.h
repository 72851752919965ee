#pragma once

#include "Platform/Foundation/Reachability.h"

#include <memory>
#include <string>

namespace core {

class NotificationCenter;
class RunLoop;

// Watches one host name from a background thread: every probe interval it resolves the name and
// asks the kernel for a route to one of its addresses (no packet is sent). The first result and
// every change are posted to the run loop, where currentStatus() takes the new value.
// stop() (and the destructor) return at once; a probe that is still resolving is abandoned.
// Only the application runs this; tests use FakeReachability.
class HostReachability final : public Reachability {
public:
    explicit HostReachability(std::string hostName, double probeIntervalSeconds = 10.0);
    HostReachability(std::string hostName, double probeIntervalSeconds, RunLoop& loop, NotificationCenter& center);
    ~HostReachability() override;

    Status currentStatus() const override;
    void start() override;
    void stop() override;

    static Status probe(const std::string& hostName);

private:
    struct Shared;

    std::string m_hostName;
    double m_interval;
    RunLoop& m_loop;
    NotificationCenter& m_center;
    std::shared_ptr<Shared> m_shared;
};

}
