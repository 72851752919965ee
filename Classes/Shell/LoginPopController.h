/*
 * Declares the pop-up's content, which turns one tap into one call on its delegate.
 */
#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Shell/LoginPopControllerDelegate.h"

#include "Platform/UI/Button.h"

#include <memory>

// The logo's pop-up: one button that logs out.
class LoginPopController : public BaseViewController {
public:
    LoginPopController();

    void setDelegate(const std::weak_ptr<LoginPopControllerDelegate>& delegate) { m_delegate = delegate; }
    const std::shared_ptr<ui::Button>& gobackButton() const { return m_gobackButton; }

    void viewDidLoad() override;
    void goBackLoginView();
    void updateLanguage(BaseViewController& sender) override;

private:
    std::shared_ptr<ui::Button> m_gobackButton;
    // Held weakly so that the pop-up doesn't keep its delegate alive; once that is gone, a tap
    // does nothing.
    std::weak_ptr<LoginPopControllerDelegate> m_delegate;
};
