#pragma once

#include <memory>

namespace core {

// Whether one host can be reached. Watchers report changes on the main run loop by posting
// kChangedNotification to the default notification centre, with the new Status as payload.
class Reachability {
public:
    enum class Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };
    static constexpr const char* kChangedNotification = "ReachabilityChanged";

    virtual ~Reachability() = default;
    virtual Status currentStatus() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

}
