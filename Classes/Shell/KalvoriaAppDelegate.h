#pragma once

#include "Core/KalvoriaApplication.h"

#include "Platform/Foundation/CrashHandler.h"
#include "Platform/Foundation/FileLock.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/TimerHandle.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The application as a whole: brings it up in a fixed order, switches the window between the
// welcome screen and the main shell, ends sessions (logout), turns reachability changes into the
// notifications "netconnect" / "netUnconnect", and shows the notices that session statuses and
// the version check call for. It answers its own notices (tags 8000-8003).
//
// Rules:
// - One delegate for the whole process (shared(), the same object as KalvoriaApplication::shared());
//   everything runs on the main run loop.
// - showLoginPage() is the one place that frees the session models; the next login makes them
//   afresh. The last shell stays alive until the next showMainController().
// - The blocked-account notice acts, when answered, on the status it was raised for (or on a
//   "114" recorded since); at most one is up at a time.
// - Nothing is downloaded or run for an update: the installation link is handed to the URL opener.
// - The alerts it shows are answered through objects it holds until the alert is dismissed.
class CheckAppVersionRst;
class QuoteOrderEndQuestion;
class UITabBarControllerExt;
namespace ui {
class AlertView;
class AlertViewDelegate;
}
namespace ui {
class Window;
}

class KalvoriaAppDelegate final : public KalvoriaApplication, public std::enable_shared_from_this<KalvoriaAppDelegate> {
public:
    struct LaunchOptions {
        // The message server and the file server, "HOST:PORT" or "SCHEME://HOST:PORT/PATH/", stored
        // over the server settings (each server its own scheme) and so kept for later runs.
        std::optional<std::string> server;
        std::optional<std::string> fileServer;
    };

    // A notice to show: title, message, button titles (index 0 first, the cancel button) and who
    // answers it (nobody when empty), told the index of the button touched.
    struct AlertRequest {
        int tag = 0;
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        std::function<void(int buttonIndex)> onAnswer;
    };

    using ReachabilityMaker = std::function<std::shared_ptr<core::Reachability>(const std::string& host)>;
    using StepObserver = std::function<void(const std::string& step)>;
    using AlertPresenter = std::function<void(const AlertRequest&)>;

    static std::shared_ptr<KalvoriaAppDelegate> shared();
    static void setShared(std::shared_ptr<KalvoriaAppDelegate> delegate);

    KalvoriaAppDelegate();
    ~KalvoriaAppDelegate() override;

    bool didFinishLaunchingWithOptions(const LaunchOptions& options = {});
    void reachabilityChanged(const core::Notification& notification);
    void showMainController() override;
    void showLoginPage() override;
    void showSyncController() override;
    void startSync();
    void logoutWithLockedUser(const std::string& status, const std::optional<std::string>& message) override;
    void CheckAppVersionReturn(const VersionCheckReply& reply) override;
    void CheckAppVersionReturn(const CheckAppVersionRst& reply);
    void alertViewClicked(int tag, int buttonIndex);
    void applicationWillEnterForeground();
    void applicationWillResignActive();
    void applicationDidEnterBackground() { }
    void applicationDidBecomeActive() { }
    void applicationWillTerminate();
    // The user asks to end the application (Ctrl+Q, the window's close). `end` ends it: at once,
    // or, while a quote order screen holds unsaved changes or the current order holds lines that
    // are not stored, once the question about them is answered so.
    void quitRequested(std::function<void()> end);

    const std::string& currentVersion() const override { return m_currentVersion; }
    const std::string& deviceStatus() const override { return m_deviceStatus; }
    std::shared_ptr<core::Reachability> hostReach() const { return m_hostReach; }
    bool isDisplayFiveColum() const override { return m_isDisplayFiveColum; }
    void setIsDisplayFiveColum(bool value) override { m_isDisplayFiveColum = value; }
    bool isFileDisPlayTwoColumn() const override { return m_isFileDisPlayTwoColumn; }
    void setIsFileDisPlayTwoColumn(bool value) override { m_isFileDisPlayTwoColumn = value; }
    bool EditStatus() const override { return m_editStatus; }
    void setEditStatus(bool value) override { m_editStatus = value; }
    // Signed in: the window shows the shell; signed out: the welcome screen.
    bool isSignedIn() const;
    const std::shared_ptr<ui::Window>& window() const override { return m_window; }
    const std::shared_ptr<UITabBarControllerExt>& tabBarController() const { return m_tabBarController; }

    // Build settings.
    static std::string runningVersion();
    static std::string networkProbeHost();
    static std::string supportMailAddress();
    static std::string updateManifestURL();
    static std::string installationLink();
    static std::string crashReportLink(const core::CrashReport& report);
    static void uncaughtExceptionHandler(const core::CrashReport& report);
    // The files that the running application holds locked, named after the real paths of its
    // folders (links and "." resolved): "Documents.lock" beside Documents (whose entries are all
    // client folders) and "kalvoria.lock" inside the defaults and the cache folders. A second
    // application on any of them would hand out the same order ids or share settings and partial
    // downloads, so main() refuses to start it. A folder named twice is locked once.
    struct DataLock {
        std::filesystem::path folder;
        std::filesystem::path file;
    };
    static std::vector<DataLock> dataLocks();
    static std::filesystem::path dataLockFile() { return dataLocks().front().file; }
    // Takes every data lock, to be held until the process ends, and locks on the folders
    // themselves that refuse data nested in a running application's (Documents inside or above
    // its Documents, or the defaults or cache folder that is its Documents, and the reverse);
    // none when one cannot be taken, with the folder it guards and why.
    struct DataLockRefusal {
        std::filesystem::path folder;
        core::FileLock::Refusal why;
    };
    static std::vector<std::unique_ptr<core::FileLock>> takeDataLocks(DataLockRefusal* refusal);

    // Shows a notice over whatever is on screen.
    void presentAlert(AlertRequest alert);

    // Seams for tests and the headless runner.
    void setReachabilityMaker(ReachabilityMaker maker) { m_reachabilityMaker = std::move(maker); }
    void setStepObserver(StepObserver observer) { m_stepObserver = std::move(observer); }
    void setAlertPresenter(AlertPresenter presenter) { m_alertPresenter = std::move(presenter); }

private:
    void step(const char* name);
    void applyLaunchOptions(const LaunchOptions& options);
    AlertRequest ownAlert(int tag, std::string title, std::string message, std::vector<std::string> buttons);
    void answerBlockedAccount();
    void removeAllRememberedAccounts();
    void showWelcomeScreen();

    std::shared_ptr<ui::Window> m_window;
    std::shared_ptr<UITabBarControllerExt> m_tabBarController;
    std::string m_currentVersion;
    std::string m_deviceStatus;
    std::shared_ptr<core::Reachability> m_hostReach;
    bool m_isDisplayFiveColum = false;
    bool m_isFileDisPlayTwoColumn = false;
    bool m_editStatus = false;
    bool m_blockedNoticeUp = false;
    bool m_statusChangedTo114 = false;
    core::TimerHandle m_syncTimer;
    // Asked before the end about a current order that no screen shows.
    std::shared_ptr<QuoteOrderEndQuestion> m_endQuestion;
    ReachabilityMaker m_reachabilityMaker;
    StepObserver m_stepObserver;
    AlertPresenter m_alertPresenter;
    // The answering objects of the alerts it shows, which hold them only weakly: each is let go
    // when its alert is dismissed or gone, so that none has to own itself.
    std::vector<std::pair<std::weak_ptr<ui::AlertView>, std::shared_ptr<ui::AlertViewDelegate>>> m_alertAnswers;
};
