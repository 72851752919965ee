#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Login/LoginDelegate.h"
#include "Classes/Login/LoginModelDelegate.h"

#include <memory>

class LoginCheckBox;

// The welcome screen: the window's root from start until a login completes, and again after every
// logout. Shows the client's welcome background and the login panel, starts the application's
// version check, runs an interactive login through the session under a blocking wait box and
// hands over to the main shell when the session reports success.
class WeclomeViewController final : public BaseViewController, public LoginDelegate, public LoginModelDelegate {
public:
    WeclomeViewController() = default;

    void viewDidLoad() override;
    void updateLanguage(BaseViewController& sender) override;

    // LoginDelegate
    void login(const std::shared_ptr<LoginInfo>& info, bool isFromInput, bool isAutoLogin) override;
    // LoginModelDelegate
    void loginSuccess() override;
    void loginErroWithMessage(const std::string& message) override;
    void changeLoginButState() override;

    const std::shared_ptr<LoginCheckBox>& loginCheckBox() const { return m_loginCheckBox; }

private:
    void synFinish();

    std::shared_ptr<LoginCheckBox> m_loginCheckBox;
    // The wait box of the login under way; 0 for none.
    int m_waitBoxTag = 0;
};
