#include "tests/Shell/ShellTestSupport.h"

#include "Config/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Network/NetworkModel.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UrlOpener.h"
#include "Platform/Net/HttpClient.h"
#include "tests/support/MemorySecureStore.h"

#include <chrono>

namespace shell_testing {

void ShellFixture::SetUp()
{
    m_clock = std::make_shared<core::ManualClock>();
    core::RunLoop::main().setClock(m_clock);
    m_opener = std::make_shared<core::RecordingUrlOpener>();
    core::UrlOpener::setShared(m_opener);
    core::SecureStore::setShared(std::make_shared<core::MemorySecureStore>());
    m_reachability = std::make_shared<core::FakeReachability>();
}

void ShellFixture::TearDown()
{
    // Signing out frees the session's models, as between two sessions of one process.
    if (m_delegate) {
        // A test's own observer may point into the test body, which is gone.
        m_delegate->setStepObserver({});
        m_delegate->showLoginPage();
    }
    NetworkModel::sharedInstance()->cancelAllRequests();
    // The cancelled transfers report on the main loop: they are let in, so that none is still
    // counted as under way in the next test (a headless step follows real time while one is).
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (net::HttpClient::activeInProcess() > 0 && std::chrono::steady_clock::now() < limit)
        (void)core::RunLoop::main().runOnePass(0.01);
    core::RunLoop::main().cancelAll();
    KalvoriaAppDelegate::setShared(nullptr);
    m_delegate.reset();
}

std::shared_ptr<KalvoriaAppDelegate> ShellFixture::makeDelegate()
{
    m_delegate = std::make_shared<KalvoriaAppDelegate>();
    KalvoriaAppDelegate::setShared(m_delegate);
    m_delegate->setReachabilityMaker([this](const std::string&) { return m_reachability; });
    if (m_captureAlerts)
        m_delegate->setAlertPresenter([this](const KalvoriaAppDelegate::AlertRequest& alert) { m_alerts.push_back(alert); });
    m_delegate->setStepObserver([this](const std::string& step) { m_steps.push_back(step); });
    return m_delegate;
}

void ShellFixture::launch(const KalvoriaAppDelegate::LaunchOptions& options)
{
    if (!m_delegate)
        makeDelegate();
    m_delegate->didFinishLaunchingWithOptions(options);
    m_steps.clear();
}

void ShellFixture::signIn(const std::string& clientID, const std::string& account, const std::string& modules,
                          int loginType)
{
    auto login = LoginMode::sharedInstance();
    login->setClientID(clientID);
    login->setAcountID(account);
    login->setLoginType(loginType);
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules(modules));
    m_delegate->showMainController();
}

}
