#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace ui {
class AlertView;
class AlertViewDelegate;
}

// One box of the MessageBox: a system alert, nil once dismissed.
class childMsgBox {
public:
    childMsgBox(const std::string& title, const std::string& message, std::weak_ptr<ui::AlertViewDelegate> msgBoxDelegate,
                std::weak_ptr<ui::AlertViewDelegate> delegate, const std::string& cancelButtonTitle);

    // Shows the alert while it still exists.
    void show();
    // Dismisses it, animated, as if its cancel button had been pressed, and drops it.
    void dimissAlert();

    const std::shared_ptr<ui::AlertView>& av() const { return m_av; }
    int msgBoxType() const { return m_msgBoxType.load(); }
    void setMsgBoxType(int type) { m_msgBoxType.store(type); }
    std::weak_ptr<ui::AlertViewDelegate> msgBoxDelegate() const { return m_msgBoxDelegate; }

private:
    std::shared_ptr<ui::AlertView> m_av;
    std::weak_ptr<ui::AlertViewDelegate> m_msgBoxDelegate;
    std::atomic<int> m_msgBoxType{0};
};
