#pragma once

#include "Classes/Common/LanguageManagerDelegate.h"
#include "Classes/Common/LanguageObserverToken.h"
#include "Classes/Shell/LoginPopControllerDelegate.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/ViewController.h"

#include <memory>

// The logo's pop-up: one button that logs out.
class LoginPopController : public ui::ViewController, public LanguageManagerDelegate {
public:
    LoginPopController();

    void setDelegate(const std::weak_ptr<LoginPopControllerDelegate>& delegate) { m_delegate = delegate; }
    const std::shared_ptr<ui::Button>& gobackButton() const { return m_gobackButton; }

    void viewDidLoad() override;
    void goBackLoginView();
    void updateLanguage();
    void notifiChangelanguage() override { updateLanguage(); }

private:
    std::shared_ptr<ui::Button> m_gobackButton;
    std::weak_ptr<LoginPopControllerDelegate> m_delegate;
    LanguageObserverToken m_languageToken;
};
