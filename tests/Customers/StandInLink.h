#pragma once

// The stand-in server on loopback with the server settings pointing at it, and the link signed
// in to it as its sample account. The main loop is pumped by wall time here, since the replies
// come from the server's threads.

#include "Network/NetBaseRst.h"
#include "Network/RequestInterfaceBase.h"
#include "tools/sample-server/SampleServer.h"

#include <functional>
#include <memory>

namespace customer_testing {

class StandInLink {
public:
    // Starts the server and points the settings at it; false when it did not start.
    [[nodiscard]] bool start();
    void stop();
    [[nodiscard]] bool signIn();
    // The request's reply, once it came; none after the limit.
    std::shared_ptr<NetBaseRst> exchange(const std::shared_ptr<RequestInterfaceBase>& request);
    // Runs the main loop until the condition holds; the limit guards against a hung transfer.
    static bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 10);

    sample::SampleServer& server() { return m_server; }

private:
    sample::SampleServer m_server;
};

}
