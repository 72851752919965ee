#pragma once

#include "Classes/Shell/KalvoriaAppDelegate.h"

#include "Platform/Foundation/Clock.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/RecordingUrlOpener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace shell_testing {

// A launched application on a manual clock, with a fake reachability watcher, a recording URL
// opener and the notices it raises collected instead of shown.
class ShellFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the process's delegate; launch() then runs its start-up.
    std::shared_ptr<KalvoriaAppDelegate> makeDelegate();
    void launch(const KalvoriaAppDelegate::LaunchOptions& options = {});
    // Signs a user in as the login would: session values, configuration switches, the shell.
    void signIn(const std::string& clientID = "Acme", const std::string& account = "rep",
                const std::string& modules = "1,1,1,1,1,1,1", int loginType = 1);

    // Collect notices instead of showing them (screen tests show real alerts).
    bool m_captureAlerts = true;
    std::shared_ptr<core::ManualClock> m_clock;
    std::shared_ptr<core::FakeReachability> m_reachability;
    std::shared_ptr<core::RecordingUrlOpener> m_opener;
    std::shared_ptr<KalvoriaAppDelegate> m_delegate;
    std::vector<KalvoriaAppDelegate::AlertRequest> m_alerts;
    std::vector<std::string> m_steps;
};

}
