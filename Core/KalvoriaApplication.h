#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Window;
}

// What the screens and models may ask of the application as a whole: its window, the switch
// between the welcome screen and the main shell, the end of a session, the running version, the
// last server status and the interface flags that screens share. The application delegate
// implements it and installs itself (setShared); below the shell nobody names the delegate.
//
// Rules: main thread only; shared() is empty while no application runs (tests of single screens).
class KalvoriaApplication {
public:
    // Posted (no object) when the application is about to leave the foreground or to end.
    static constexpr const char* kWillResignActiveNotification = "applicationWillResignActive";
    static constexpr const char* kWillTerminateNotification = "applicationWillTerminate";

    // What the version check answered.
    struct VersionCheckReply {
        std::string status;
        std::string message;
        int updateType = 0;
        std::string appVersion;
        std::string updateMessage;
    };

    virtual ~KalvoriaApplication() = default;

    static std::shared_ptr<KalvoriaApplication> shared();
    static void setShared(std::shared_ptr<KalvoriaApplication> application);

    virtual const std::shared_ptr<ui::Window>& window() const = 0;
    virtual void showMainController() = 0;
    // Ends the session (logout) and shows a fresh welcome screen.
    virtual void showLoginPage() = 0;
    virtual void showSyncController() = 0;
    // A session status from the server: "11411" (with a text to show) ends the session after a
    // notice; "114" is recorded as the device's status.
    virtual void logoutWithLockedUser(const std::string& status, const std::optional<std::string>& message) = 0;
    // Offers the update that the version check found, or says that there is none; nothing by
    // default (screens tested alone).
    virtual void CheckAppVersionReturn(const VersionCheckReply& reply) { (void)reply; }

    virtual const std::string& currentVersion() const = 0;
    virtual const std::string& deviceStatus() const = 0;
    virtual bool isDisplayFiveColum() const = 0;
    virtual void setIsDisplayFiveColum(bool value) = 0;
    virtual bool isFileDisPlayTwoColumn() const = 0;
    virtual void setIsFileDisPlayTwoColumn(bool value) = 0;
    virtual bool EditStatus() const = 0;
    virtual void setEditStatus(bool value) = 0;
};
