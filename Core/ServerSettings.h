#pragma once

#include "Core/ServerInfo.h"

#include <optional>
#include <string>
#include <string_view>

// The server settings kept in the user defaults and the one builder of the addresses made from
// them (never instantiated).
//
// Rules:
// - Keys: "IP", "Port", "Path" (message server), "ImageIP", "ImagePort", "ImagePath" (file
//   server), "Scheme" and "ImageScheme" (each server's own, "http" or "https"). A setting that is
//   absent or unusable is replaced by its built-in value and stored.
// - Every address starts SCHEME://HOST:PORT/ followed by the site path, each of its segments
//   percent-encoded and the "/" between them kept, and a "/".
// - Main thread, except the address builders, which only read.
class ServerSettings {
public:
    static ServerInfo GetServer();
    static void resetUserSetting();
    static std::string defaultServerHost();
    static void clearUserDefault();

    // The root of a server: "SCHEME://HOST:PORT/SITE/PATH/".
    static std::string serverRoot(std::string_view scheme, std::string_view host, int port, std::string_view sitePath);
    static std::string messageServerRoot(const ServerInfo& server);
    static std::string fileServerRoot(const ServerInfo& server);

    // The address of a client's file on the file server; nothing without a name.
    [[nodiscard]] static std::optional<std::string> fileURLWithName(const std::optional<std::string>& name, int fileType);
    static std::string editUserUrl();
    static std::string forgetPassWordUrl();

    // Percent-encodes every byte but the unreserved characters of RFC 3986.
    static std::string percentEncode(std::string_view text);
};
