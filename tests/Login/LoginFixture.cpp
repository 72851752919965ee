/*
 * Runs the whole application against a local server for the login tests, with a manual clock and
 * in-memory or recording services. SetUp() installs the services but does not launch, so a test
 * can change the server or the reachability before calling launch(). Requests travel over real
 * sockets while the application's timers follow the manual clock, and runUntil() moves both
 * forward together. The text of the wait box is noted along the way, so a test can check
 * afterwards what the user saw and when.
 */
#include "tests/Login/LoginFixture.h"

#include "Classes/Common/MessageBox.h"
#include "Classes/Common/childMsgBox.h"
#include "Classes/Login/AutoInputTextField.h"
#include "Classes/Login/LoginMode.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/HttpNetworkCtrl.h"
#include "Network/NetworkModel.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UrlOpener.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"
#include "tests/support/MemorySecureStore.h"
#include "tests/support/PumpUntil.h"

#include <chrono>

namespace login_testing {

namespace {

// Far above the ids the test driver gives its own touches.
constexpr int kTypedLoginTouch = 100000;

// Idle means that all three queues are empty: messages, downloads and current downloads. A
// transfer counts until its end has been reported on the main loop, so the loop must be pumped for
// this to become true.
bool transportIsIdle()
{
    auto transport = HttpNetworkCtrl::sharedInstance();
    return transport->workQueueMsg()->operationCount() == 0 && transport->workQueueDownload()->operationCount() == 0
        && transport->workQueueDownloadCur()->operationCount() == 0;
}

}

void LoginFixture::SetUp()
{
    m_clock = std::make_shared<core::ManualClock>();
    core::RunLoop::main().setClock(m_clock);
    m_opener = std::make_shared<core::RecordingUrlOpener>();
    core::UrlOpener::setShared(m_opener);
    core::SecureStore::setShared(std::make_shared<core::MemorySecureStore>());
    m_reachability = std::make_shared<core::FakeReachability>();
}

// Cancelling comes first and the server stops only after the transfers have ended. The main loop's
// leftovers are dropped before the driver and the delegate go, so that none of them runs against
// objects already released.
void LoginFixture::TearDown()
{
    dismissAlerts();
    NetworkModel::sharedInstance()->cancelAllRequests();
    // Cancelled transfers leave the transport's queues through reports on the main loop; dropped
    // with the loop's leftovers, they would hold their places in those queues for the rest of
    // the process, and the next test's requests would wait behind them for ever.
    EXPECT_TRUE(testing_support::pumpUntil([] { return transportIsIdle(); })) << "a cancelled transfer never ended";
    LoginMode::freeInstance();
    DataAccessManager::releaseDataModel();
    m_server.stop();
    core::RunLoop::main().cancelAll();
    m_driver.reset();
    KalvoriaAppDelegate::setShared(nullptr);
    m_delegate.reset();
}

void LoginFixture::launch()
{
    // Port 0 means that the server is not running yet. A second launch in the same test keeps the
    // server along with its state, and the ports are known before the addresses below are built
    // from them.
    if (m_server.messagePort() == 0) {
        ASSERT_TRUE(m_server.start());
    }
    m_delegate = std::make_shared<KalvoriaAppDelegate>();
    KalvoriaAppDelegate::setShared(m_delegate);
    // A test may supply its own maker. Otherwise the application gets the shared fake, which the
    // test can steer through m_reachability.
    if (m_makeReachability)
        m_delegate->setReachabilityMaker(m_makeReachability);
    else
        m_delegate->setReachabilityMaker([this](const std::string&) { return m_reachability; });
    // Set before the launch call so that notices raised during the launch itself are recorded too.
    m_delegate->setAlertPresenter([this](const KalvoriaAppDelegate::AlertRequest& alert) { m_notices.push_back(alert); });
    KalvoriaAppDelegate::LaunchOptions options;
    options.server = "http://127.0.0.1:" + std::to_string(m_server.messagePort()) + "/KalvoriaSaas/";
    options.fileServer = "http://127.0.0.1:" + std::to_string(m_server.filePort()) + "/kalvoria_saas/";
    m_delegate->didFinishLaunchingWithOptions(options);
    m_driver = std::make_unique<ui::TestDriver>(m_delegate->window());
    m_driver->settle();
}

std::shared_ptr<WeclomeViewController> LoginFixture::welcome() const
{
    return std::dynamic_pointer_cast<WeclomeViewController>(m_delegate->window()->rootViewController());
}

// Null when the root is no longer the welcome screen, for instance after a login, so callers have
// to check it.
std::shared_ptr<LoginCheckBox> LoginFixture::panel() const
{
    auto screen = welcome();
    return screen ? screen->loginCheckBox() : nullptr;
}

void LoginFixture::typeLogin(const std::string& account, const std::string& password, const std::string& client)
{
    auto box = panel();
    ASSERT_TRUE(box);
    box->userNameInputText()->setText(account);
    box->passWordInputText()->setText(password);
    box->clientIDInputText()->setText(client);
    // The touch is sent by hand so that the wait box's first text is noted before the loop runs:
    // on a busy machine the login's reply can arrive while a tap settles.
    auto button = box->loginBut();
    ASSERT_TRUE(button && m_driver->isOnScreen(*button));
    auto point = m_driver->centerOf(*button);
    m_driver->window().sendTouch(kTypedLoginTouch, ui::TouchPhase::Began, point);
    m_driver->window().sendTouch(kTypedLoginTouch, ui::TouchPhase::Ended, point);
    noteWaitText();
    m_driver->settle();
}

// Adds an entry only when the text differs from the last one noted. Showing "A", then "B", then
// "A" gives three entries, but "A", an empty box and "A" again give one, because empty text is
// skipped and does not reset the comparison.
void LoginFixture::noteWaitText()
{
    std::string text = waitText();
    if (!text.empty() && (m_waitTexts.empty() || m_waitTexts.back().second != text))
        m_waitTexts.emplace_back(m_clock->monotonicNow(), text);
}

// Empty when there is no wait box, when the box has no alert view or when the view has no label
// under the text tag. Callers can treat all of these as nothing being shown.
std::string LoginFixture::waitText() const
{
    auto box = MessageBox::sharedInstance()->boxWithTag(MessageBox::sharedInstance()->waitMsgBoxtag());
    if (!box || !box->av())
        return {};
    auto label = std::dynamic_pointer_cast<ui::Label>(box->av()->viewWithTag(MessageBox::kTextTag));
    return label ? label->text() : std::string();
}

// Turns the main loop until done() holds or a limit is reached. The first limit counts the manual
// clock in steps of 0.1, so a clockLimit of 0.3 allows three rounds and 0 allows none. The second
// is 20 seconds of real time. The result is what done() says at the end.
bool LoginFixture::runUntil(const std::function<bool()>& done, double clockLimit)
{
    // A guard against a hung transfer, in real time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (double waited = 0; !done(); waited += 0.1) {
        if (waited >= clockLimit || std::chrono::steady_clock::now() >= deadline)
            return done();
        noteWaitText();
        // Up to ten short passes give the sockets real time to deliver before the clock moves by
        // one step. Without them the application's own time-outs could fire ahead of a reply that
        // is already on its way.
        for (int pass = 0; pass < 10 && !done(); ++pass) {
            (void)core::RunLoop::main().runOnePass(0.002);
            noteWaitText();
        }
        if (!done())
            m_driver->advance(0.1);
    }
    return true;
}

void LoginFixture::signInTyped(const std::string& client)
{
    typeLogin("rep1", "secret", client);
    ASSERT_TRUE(runUntilSignedIn()) << "wait box: " << waitText();
}

bool LoginFixture::runUntilSignedIn()
{
    // The shell shows before the skin's acknowledgement has reached the server; a test that
    // looks at what was sent, or at what is sent next, must see it where it belongs.
    return runUntil([this] { return signedIn(); }) && runUntil(transportIsIdle);
}

// Alerts without buttons are left out, as there is nothing on them to answer. dismissAlerts() does
// include them.
std::vector<std::string> LoginFixture::alertMessages()
{
    std::vector<std::string> messages;
    for (const auto& alert : ui::AlertView::visibleAlerts()) {
        if (alert->numberOfButtons() > 0)
            messages.push_back(alert->message());
    }
    return messages;
}

// Answers only the first visible alert that has buttons, by sending the button the event a finger
// lifted inside it would cause. Nothing happens when there is no such alert.
void LoginFixture::answerAlert(int buttonIndex)
{
    for (const auto& alert : ui::AlertView::visibleAlerts()) {
        if (alert->numberOfButtons() > 0) {
            alert->buttonAtIndex(buttonIndex)->sendActionsForControlEvents(ui::TouchUpInside);
            return;
        }
    }
}

void LoginFixture::dismissAlerts()
{
    for (const auto& alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
}

std::filesystem::path LoginFixture::documents()
{
    return core::Locations::documentsFolder();
}

// Lists the requests in the order they were logged. A file request ending in "/skin/logo.png"
// appears as "file:logo.png", and a path without a slash is kept whole because npos + 1 wraps to
// 0.
std::vector<std::string> LoginFixture::methodsSent() const
{
    std::vector<std::string> methods;
    for (const auto& entry : m_server.requestLog())
        methods.push_back(entry.listener == "file" ? "file:" + entry.path.substr(entry.path.rfind('/') + 1) : entry.methodName);
    return methods;
}

}
