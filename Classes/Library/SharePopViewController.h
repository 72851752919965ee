/*
 * Declares a small button panel that does no work of its own and passes each press to a delegate.
 */
#pragma once

#include "Classes/Common/BaseViewController.h"

#include <memory>

namespace ui {
class Button;
class Control;
}

// The empty defaults let an implementer override just the actions it handles.
class SharePopViewControllerDelegate {
public:
    virtual ~SharePopViewControllerDelegate() = default;
    virtual void emailAction() { }
    virtual void printAction() { }
    virtual void thirdAction() { }
};

// The presentation viewer's share panel (200 x 116): EMAIL, PRINT and OPENINOTHERAPP.
class SharePopViewController : public BaseViewController {
public:
    void setDelegate(std::weak_ptr<SharePopViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    void viewDidLoad() override;
    void updateLanguage(BaseViewController& sender) override;
    void buttonAction(ui::Control& sender);

    std::shared_ptr<ui::Button> emailButton() const { return m_emailButton; }
    std::shared_ptr<ui::Button> printButton() const { return m_printButton; }
    std::shared_ptr<ui::Button> thirdButton() const { return m_thirdButton; }

private:
    // Held weakly, so the panel does not keep its delegate alive; once that is gone, presses do
    // nothing.
    std::weak_ptr<SharePopViewControllerDelegate> m_delegate;
    // The buttons are null until viewDidLoad makes them, and so are the results of their getters.
    std::shared_ptr<ui::Button> m_emailButton;
    std::shared_ptr<ui::Button> m_printButton;
    std::shared_ptr<ui::Button> m_thirdButton;
};
