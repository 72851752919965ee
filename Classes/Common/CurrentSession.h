#pragma once

#include <functional>
#include <string>

// What the shared services read of the signed-in session: its client id (as the session holds
// it, not lower-cased) and account id. The session installs its providers when it is created;
// without them both are empty, as while nobody is signed in.
class CurrentSession {
public:
    using Provider = std::function<std::string()>;

    static void setProviders(Provider clientID, Provider accountID);
    static void clearProviders();

    static std::string clientID();
    static std::string accountID();
};
