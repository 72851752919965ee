#pragma once

// The application launched on a manual clock against the stand-in server on loopback, with a
// fake reachability watcher, a recording URL opener and a memory secure store. The application's
// own notices are collected; the session's and the panel's alerts show as real alerts.

#include "Classes/Login/LoginCheckBox.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/RecordingUrlOpener.h"
#include "tools/sample-server/SampleServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace login_testing {

class LoginFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the stand-in server (when not yet started: tests may change its data before) and the
    // application pointed at it.
    void launch();
    std::shared_ptr<WeclomeViewController> welcome() const;
    std::shared_ptr<LoginCheckBox> panel() const;
    // Types the three fields and touches the login button.
    void typeLogin(const std::string& account, const std::string& password, const std::string& client);
    // Runs the loop (replies come in real time) and moves the clock on in tenths of a second,
    // noting each new wait-box text, until the condition holds; the limit is of the clock.
    bool runUntil(const std::function<bool()>& done, double clockLimit = 30);
    bool signedIn() const { return m_delegate && m_delegate->isSignedIn(); }
    // Signs in from the panel as the server's first account and waits for the shell and for
    // the end of the login's last request.
    void signInTyped(const std::string& client = "demo");
    // Runs until the shell shows and the login's requests have all ended.
    bool runUntilSignedIn();

    // The texts of the alerts on screen, oldest first; dismissing answers with the button.
    static std::vector<std::string> alertMessages();
    static void answerAlert(int buttonIndex);
    static void dismissAlerts();
    std::string waitText() const;
    // Notes the wait box's text when it is new.
    void noteWaitText();

    static std::filesystem::path documents();
    std::vector<std::string> methodsSent() const;

    std::shared_ptr<core::ManualClock> m_clock;
    std::shared_ptr<core::FakeReachability> m_reachability;
    // What watches the network; the fake one when empty.
    KalvoriaAppDelegate::ReachabilityMaker m_makeReachability;
    std::shared_ptr<core::RecordingUrlOpener> m_opener;
    std::shared_ptr<KalvoriaAppDelegate> m_delegate;
    std::unique_ptr<ui::TestDriver> m_driver;
    std::vector<KalvoriaAppDelegate::AlertRequest> m_notices;
    // Each new wait-box text with the clock's time when it showed.
    std::vector<std::pair<double, std::string>> m_waitTexts;
    sample::SampleServer m_server;
};

}
