#pragma once

#include <functional>
#include <optional>
#include <string>

// What the requests read of the signed-in session and the application when they are encoded:
// account, client and device id (the session snapshot, CurrentSession), and the running
// application version. The application delegate may install a version provider; an empty text
// counts as absent, so that the parameter is left out of the request.
class NetworkSession {
public:
    using Provider = std::function<std::string()>;

    static void setAppVersionProvider(Provider provider);

    static std::optional<std::string> accountID();
    static std::optional<std::string> clientID();
    static std::optional<std::string> deviceID();
    static std::optional<std::string> appVersion();
};
