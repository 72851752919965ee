#pragma once

#include "Core/SessionSnapshot.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The one source of the signed-in session for everyone below the login: the login publishes a
// whole new snapshot whenever the session changes, readers take the current one.
//
// Rules:
// - Any thread may read; a reader gets one snapshot, never a mix of an old and a new one.
// - publish() fills clientFolder from clientID; clear() publishes the empty snapshot.
// - Reading before any publish gives the empty snapshot.
class CurrentSession {
public:
    static std::shared_ptr<const SessionSnapshot> snapshot();
    static void publish(SessionSnapshot session);
    static void clear();

    // Shorthands for one field of the current snapshot.
    static std::string clientID() { return snapshot()->clientID; }
    static std::string accountID() { return snapshot()->accountID; }

    // The folder name of a client below Documents: the client id lower-cased (Unicode rules).
    // Nothing when the id is not valid UTF-8 or not a plain path component, before or after
    // lower-casing.
    [[nodiscard]] static std::optional<std::string> clientFolderName(std::string_view clientId);
};
