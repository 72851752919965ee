/*
 * Fills a ServerInfo from the user defaults, replacing unusable settings on the way, and builds
 * the server addresses from it. One table, kSettings, drives both reading and resetting: it pairs
 * each key with a field and with a kind that decides how the value is checked. The methods that
 * build a complete address call GetServer() afresh, so a changed setting takes effect at the next
 * call. Their server part comes from serverRoot(), and percentEncode() escapes the variable parts.
 */
#include "Core/ServerSettings.h"

#include "Core/ClientFiles.h"
#include "Core/CurrentSession.h"
#include "Core/LanguageManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/ValueConversion.h"

#include <array>

#ifndef KV_DEFAULT_SERVER_HOST
// A build may define the host itself; otherwise both servers default to the local machine.
#define KV_DEFAULT_SERVER_HOST "127.0.0.1"
#endif

namespace {

constexpr int kDefaultPort = 48080;
constexpr int kDefaultImagePort = 480;
constexpr const char* kDefaultPath = "KalvoriaSaas";
constexpr const char* kDefaultImagePath = "kalvoria_saas";
constexpr const char* kDefaultScheme = "http";

enum class Kind { Text, Port, Scheme };
// A stored setting and the field of ServerInfo it fills: a text, or a port for Kind::Port.
struct Setting {
    const char* key;
    Kind kind;
    // One of the two member pointers is set, port for Kind::Port and text for the other kinds;
    // GetServer() picks by kind without testing for null.
    std::string ServerInfo::*text = nullptr;
    int ServerInfo::*port = nullptr;
};
constexpr std::array<Setting, 8> kSettings = {{
    {"IP", Kind::Text, &ServerInfo::strIP},
    {"Port", Kind::Port, nullptr, &ServerInfo::httpPort},
    {"Path", Kind::Text, &ServerInfo::websiteServer},
    {"ImageIP", Kind::Text, &ServerInfo::imageIP},
    {"ImagePort", Kind::Port, nullptr, &ServerInfo::imageHttpPort},
    {"ImagePath", Kind::Text, &ServerInfo::imageWebsiteServer},
    {"Scheme", Kind::Scheme, &ServerInfo::scheme},
    {"ImageScheme", Kind::Scheme, &ServerInfo::imageScheme},
}};

core::Value builtInValue(std::string_view key)
{
    if (key == "IP" || key == "ImageIP")
        return core::Value(ServerSettings::defaultServerHost());
    if (key == "Port")
        return core::Value(kDefaultPort);
    if (key == "ImagePort")
        return core::Value(kDefaultImagePort);
    if (key == "Path")
        return core::Value(kDefaultPath);
    if (key == "ImagePath")
        return core::Value(kDefaultImagePath);
    // Scheme and ImageScheme end up here, but so would an unknown key, so a new setting of another
    // sort needs its own branch above.
    return core::Value(kDefaultScheme);
}

bool isValidScheme(const core::Value& value)
{
    auto text = value.text();
    // The comparison is exact: a stored "HTTPS" counts as unusable, and GetServer() replaces it
    // with "http".
    return text && (*text == "http" || *text == "https");
}

}

std::string ServerSettings::defaultServerHost()
{
    return KV_DEFAULT_SERVER_HOST;
}

ServerInfo ServerSettings::GetServer()
{
    auto& defaults = core::UserDefaults::standard();
    ServerInfo server;
    for (const auto& setting : kSettings) {
        core::Value value = defaults.object(setting.key);
        bool absent = false;
        switch (setting.kind) {
        case Kind::Text:
            absent = !value.text();
            break;
        case Kind::Port:
            // Zero stands for no usable port, so a stored 0 becomes 48080 for Port and 480 for
            // ImagePort.
            absent = core::ValueConversion::intValueOf(value) == 0;
            break;
        case Kind::Scheme:
            absent = !isValidScheme(value);
            break;
        }
        if (absent) {
            // The local value is replaced as well as the stored one, because the code below
            // dereferences its text without another check.
            value = builtInValue(setting.key);
            defaults.set(setting.key, value);
        }
        if (setting.kind == Kind::Port)
            server.*setting.port = core::ValueConversion::intValueOf(value);
        else
            server.*setting.text = *value.text();
    }
    (void)defaults.synchronize();
    return server;
}

void ServerSettings::resetUserSetting()
{
    auto& defaults = core::UserDefaults::standard();
    for (const auto& setting : kSettings) {
        core::Value builtIn = builtInValue(setting.key);
        core::Value stored = defaults.object(setting.key);
        bool same = setting.kind == Kind::Port
            ? stored.integer() && *stored.integer() == *builtIn.integer()
            : stored.text() && *stored.text() == *builtIn.text();
        // Settings that already equal their built-in value are not written, since a change of any
        // user default makes LanguageManager re-apply the stored language.
        if (!same)
            defaults.set(setting.key, builtIn);
    }
    (void)defaults.synchronize();
}

void ServerSettings::clearUserDefault()
{
    auto& defaults = core::UserDefaults::standard();
    // This removes every user default, not just the server settings, so the chosen language goes
    // too. The next GetServer() stores the built-in server values again.
    defaults.removeAll();
    (void)defaults.synchronize();
}

std::string ServerSettings::serverRoot(std::string_view scheme, std::string_view host, int port, std::string_view sitePath)
{
    // Scheme and host go in as given; only the site path is encoded.
    std::string address = std::string(scheme) + "://" + std::string(host) + ":" + std::to_string(port) + "/";
    // The site path may hold several segments; each is encoded, the "/" between them kept.
    while (!sitePath.empty() && sitePath.front() == '/')
        sitePath.remove_prefix(1);
    while (!sitePath.empty() && sitePath.back() == '/')
        sitePath.remove_suffix(1);
    // A path made of slashes alone is empty by now, and the address keeps its single closing "/".
    if (sitePath.empty())
        return address;
    // For "a b/c" the first pass appends "a%20b/"; the second finds no slash, appends "c/" and
    // stops. An inner "//" yields an empty segment and so is kept.
    while (true) {
        auto slash = sitePath.find('/');
        address += percentEncode(sitePath.substr(0, slash));
        address += '/';
        if (slash == std::string_view::npos)
            break;
        sitePath.remove_prefix(slash + 1);
    }
    return address;
}

std::string ServerSettings::messageServerRoot(const ServerInfo& server)
{
    return serverRoot(server.scheme, server.strIP, server.httpPort, server.websiteServer);
}

std::string ServerSettings::fileServerRoot(const ServerInfo& server)
{
    return serverRoot(server.imageScheme, server.imageIP, server.imageHttpPort, server.imageWebsiteServer);
}

std::optional<std::string> ServerSettings::fileURLWithName(const std::optional<std::string>& name, int fileType)
{
    if (!name)
        return std::nullopt;
    std::string address = fileServerRoot(GetServer());
    address += "images/" + percentEncode(CurrentSession::clientID()) + "/";
    // A type outside 1 to 7 adds no folder, which puts the name directly below the client's
    // folder.
    if (fileType >= 1 && fileType <= 7)
        address += ClientFiles::serverFolderOfType(fileType) + "/";
    address += percentEncode(*name);
    core::Log::printf("the imgurl is %s", address.c_str());
    return address;
}

std::string ServerSettings::editUserUrl()
{
    auto language = LanguageManager::sharedInstance()->curStringLanguage();
    // Both ids come from one snapshot, so the user name cannot pair one session's account with
    // another's client.
    auto session = CurrentSession::snapshot();
    // The joining "@" is written bare, while an "@" inside either id becomes "%40", so the two
    // parts stay distinguishable.
    return fileServerRoot(GetServer()) + "index.php?option=com_news&view=check&username="
        + percentEncode(session->accountID) + "@" + percentEncode(session->clientID)
        + "&from=app&lan=" + percentEncode(language);
}

std::string ServerSettings::forgetPassWordUrl()
{
    auto language = LanguageManager::sharedInstance()->curStringLanguage();
    return fileServerRoot(GetServer()) + "index.php?option=com_forgetpw&view=newsletter&lan=" + percentEncode(language);
}

std::string ServerSettings::percentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    // The unsigned type keeps bytes from 0x80 up positive, so c >> 4 stays within 0 to 15 as an
    // index into kHex. The two UTF-8 bytes C3 A9 become "%C3%A9".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 15];
        }
    }
    return result;
}
