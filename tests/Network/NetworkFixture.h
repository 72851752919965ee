#pragma once

// Tests of the server link against the stand-in server on loopback: the main loop runs on a
// manual clock, the server settings point at the server's ports and the session is client
// "demo", account "rep1", device "device-1".

#include "Classes/Services/CurrentSession.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/NetworkModel.h"
#include "Network/NetworkRecDelegate.h"
#include "Network/NetworkSession.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tools/sample-server/SampleServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace testing_support {

class Receiver : public NetworkRecDelegate, public DownloadProgressDelegate {
public:
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override { replies.push_back(reply); }
    void ReciveDownloadPercent(const DownLoadRequestInfo& info) override { percents.push_back(info.downloadPercent); }
    void setProgress(float progress) override { batchProgress.push_back(progress); }

    template<class T>
    std::shared_ptr<T> last() const { return replies.empty() ? nullptr : std::dynamic_pointer_cast<T>(replies.back()); }

    std::vector<std::shared_ptr<NetBaseRst>> replies;
    std::vector<float> percents;
    std::vector<float> batchProgress;
};

class NetworkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::RunLoop::main().setClock(m_clock);
        ASSERT_TRUE(m_server.start());
        auto& defaults = core::UserDefaults::standard();
        defaults.set("IP", "127.0.0.1");
        defaults.set("Port", m_server.messagePort());
        defaults.set("Path", "KalvoriaSaas");
        defaults.set("ImageIP", "127.0.0.1");
        defaults.set("ImagePort", m_server.filePort());
        defaults.set("ImagePath", "kalvoria_saas");
        CurrentSession::publish({.accountID = "rep1", .clientID = "demo", .deviceID = "device-1"});
        m_receiver = std::make_shared<Receiver>();
    }

    void TearDown() override
    {
        NetworkModel::sharedInstance()->cancelAllRequests();
        pumpUntil([] { return false; }, 0.05);
        m_server.stop();
        core::RunLoop::main().cancelAll();
        NetworkModel::setLockedUserHandler({});
        CurrentSession::clear();
    }

    // Runs the main loop until the condition holds; the limit guards against a hung transfer.
    bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 10)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(limitSeconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            core::RunLoop::main().runOnePass(0.005);
        }
        return true;
    }

    bool awaitReplies(std::size_t count) { return pumpUntil([&] { return m_receiver->replies.size() >= count; }); }

    std::shared_ptr<core::ManualClock> m_clock = std::make_shared<core::ManualClock>();
    sample::SampleServer m_server;
    std::shared_ptr<Receiver> m_receiver;
};

}
