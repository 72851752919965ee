#pragma once

#include <string>

// The signed-in session as one immutable value: whoever holds one sees the same account, client
// and device together, whatever the session does meanwhile. Empty fields while nobody is signed in.
struct SessionSnapshot {
    std::string accountID{};
    // The client id as the session holds it (the server's form after an online login).
    std::string clientID{};
    // The name of the client's folder below Documents: the client id lower-cased; empty when the
    // id is not one plain path component.
    std::string clientFolder{};
    std::string deviceID{};
    int vendorId = 0;
    // -1 until a login; the session's own codes after one.
    int loginType = -1;
};
