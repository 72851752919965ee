#pragma once

#include "Core/KalvoriaApplication.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Window;
}

namespace testing_support {

// The application as a module under test sees it: the window its screens show on (set by the
// test), the shared interface flags kept as they are set, and every locked-user report recorded as
// "status: message". It never switches screens.
class FakeApplication : public KalvoriaApplication {
public:
    const std::shared_ptr<ui::Window>& window() const override { return m_window; }
    void showMainController() override { }
    void showLoginPage() override { }
    void showSyncController() override { }
    void logoutWithLockedUser(const std::string& status, const std::optional<std::string>& message) override
    {
        lockedUser.push_back(status + ": " + message.value_or(""));
    }
    const std::string& currentVersion() const override { return m_text; }
    const std::string& deviceStatus() const override { return m_text; }
    bool isDisplayFiveColum() const override { return fiveColumns; }
    void setIsDisplayFiveColum(bool value) override { fiveColumns = value; }
    bool isFileDisPlayTwoColumn() const override { return twoColumns; }
    void setIsFileDisPlayTwoColumn(bool value) override { twoColumns = value; }
    bool EditStatus() const override { return editing; }
    void setEditStatus(bool value) override { editing = value; }

    std::shared_ptr<ui::Window> m_window;
    std::vector<std::string> lockedUser;
    bool fiveColumns = false;
    bool twoColumns = false;
    bool editing = false;

private:
    std::string m_text;
};

}
