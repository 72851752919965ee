#pragma once

#include <string>

// The screen that runs an interactive login hears how it ends.
class LoginModelDelegate {
public:
    virtual ~LoginModelDelegate() = default;
    // The login is complete: show the main shell.
    virtual void loginSuccess() = 0;
    virtual void loginErroWithMessage(const std::string& message) = 0;
    // Put the login panel's buttons back to their resting state.
    virtual void changeLoginButState() = 0;
};
