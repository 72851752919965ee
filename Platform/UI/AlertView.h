#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class AlertView;
class Button;
class Label;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int buttonIndex) { (void)buttonIndex; }
    virtual void willDismissWithButtonIndex(AlertView&, int buttonIndex) { (void)buttonIndex; }
    virtual void didDismissWithButtonIndex(AlertView&, int buttonIndex) { (void)buttonIndex; }
};

// A modal box in the middle of the screen: title, message and buttons (the cancel button first,
// index 0, then the others in order). While shown it covers the screen with a dimmed layer that
// takes every touch and key, so nothing beneath can be touched or typed into; of several alerts
// the newest is on top and answers. Pressing a button tells the delegate (held weakly) clicked, then will- and
// did-dismiss with that index; dismissing in code tells only will- and did-dismiss. An alert
// without buttons can take custom subviews in its own coordinates (it is 284 points wide).
// A shown alert stays alive until it is dismissed, also when its creator lets go of it.
class AlertView : public View {
public:
    static constexpr double kWidth = 284;

    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message);
    void setDelegate(const std::weak_ptr<AlertViewDelegate>& delegate) { m_delegate = delegate; }
    std::shared_ptr<AlertViewDelegate> delegate() const { return m_delegate.lock(); }

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    int firstOtherButtonIndex() const { return m_cancelIndex == 0 ? (numberOfButtons() > 1 ? 1 : -1) : (numberOfButtons() > 0 ? 0 : -1); }
    std::shared_ptr<Button> buttonAtIndex(int index) const;

    void show();
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isVisible() const { return m_visible; }
    // Escape answers through the cancel button, or the one button there is; an alert with
    // other choices only (or a wait box) stays.
    void escapePressed();
    // The button that Return presses: the first after the cancel button, or the one button
    // there is; -1 for an alert of other choices only (or a wait box), which Return leaves up.
    int defaultButtonIndex() const;
    void returnPressed();

    // The alerts on screen now, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;

private:
    void buttonPressed(int index);
    void rebuildButtons();
    double contentHeight();

    std::string m_title;
    std::string m_message;
    std::weak_ptr<AlertViewDelegate> m_delegate;
    std::vector<std::string> m_buttonTitles;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    int m_cancelIndex = -1;
    bool m_visible = false;
    // The window owns the dimmed overlay, which owns the alert while it is shown.
    std::weak_ptr<View> m_overlay;
};

}
