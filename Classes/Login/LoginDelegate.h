#pragma once

#include "Database/Records/LoginInfo.h"

#include <memory>

// Receives the logins that the login panel collects.
class LoginDelegate {
public:
    virtual ~LoginDelegate() = default;
    virtual void login(const std::shared_ptr<LoginInfo>& info, bool isFromInput, bool isAutoLogin) = 0;
};
