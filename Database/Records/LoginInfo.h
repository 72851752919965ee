#pragma once

#include <optional>
#include <string>

// One login: what the user typed and what the server answered.
struct LoginInfo {
    std::optional<std::string> accountId;
    std::optional<std::string> deviceId;
    // The password as typed; never stored or logged.
    std::optional<std::string> passWord;
    std::optional<std::string> clientId;
    std::optional<std::string> sessionId;
    std::optional<std::string> email;
    std::optional<std::string> companyName;
    std::optional<std::string> companyLink;
    int userAccess = 0;
};
