/*
 * Gathers stateless helpers around the session, the stored settings and the documents folder.
 * Local paths are built from checked names under a folder for the current client; web addresses
 * are built from the image server fields that GetServer reads out of the user defaults. One table
 * maps file types to folders for both local and server use, and another ties each setting key to
 * its ServerInfo field, so that reading and resetting cover the same keys. The remaining helpers
 * format numbers, dates and text.
 */
#include "Classes/Common/PublicFunction.h"

#include "Classes/Common/CurrentSession.h"
#include "Classes/Common/LanguageManager.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NumberFormat.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/ValueConversion.h"

#include <array>
#include <cstdlib>

#ifndef KV_DEFAULT_SERVER_HOST
// A build can define its own host; without one, the local machine is used.
#define KV_DEFAULT_SERVER_HOST "127.0.0.1"
#endif

namespace {

struct TypeInfo {
    const char* localFolder;
    const char* serverFolder;
    const char* placeholder;
};

// The rows follow the file type numbers from 1, so type 5 is the "Pdf" row, and the last row
// serves types outside 1 to 7. Reordering rows changes which folder a type uses. The server
// folders go into addresses exactly as spelled here.
constexpr std::array<TypeInfo, 8> kTypes = {{
    {"ProductImages", "product", "fileDefault.png"},
    {"CatalogImages", "CatalogImages", "fileDefault.png"},
    {"ConfigImages", "icon", "fileDefault.png"},
    {"LibraryImages", "library/cover_image", "fileDefault.png"},
    {"Pdf", "library/pdf", "default_file.png"},
    {"Video", "library/vedio", "default_play.png"},
    {"Keynote", "library/keynote", "default_ppt.png"},
    {"", "", "fileDefault.png"},
}};

const TypeInfo& typeInfo(int fileType)
{
    // Type 1 reads index 0 and type 7 index 6; 0, negative numbers and 8 or more take the last
    // row, so the index stays inside the array.
    if (fileType >= 1 && fileType <= 7)
        return kTypes[fileType - 1];
    return kTypes[7];
}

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
    // Exactly one of these two pointers is set in each row of kSettings, matching its kind.
    // GetServer uses the pointer without a null check, so a new row must keep to this.
    std::string ServerInfo::*text = nullptr;
    int ServerInfo::*port = nullptr;
};
constexpr std::array<Setting, 7> kSettings = {{
    {"IP", Kind::Text, &ServerInfo::strIP},
    {"Port", Kind::Port, nullptr, &ServerInfo::httpPort},
    {"Path", Kind::Text, &ServerInfo::websiteServer},
    {"ImageIP", Kind::Text, &ServerInfo::imageIP},
    {"ImagePort", Kind::Port, nullptr, &ServerInfo::imageHttpPort},
    {"ImagePath", Kind::Text, &ServerInfo::imageWebsiteServer},
    {"Scheme", Kind::Scheme, &ServerInfo::scheme},
}};

// Gives an integer for the two port keys and a text for the others; GetServer and resetUserSetting
// dereference the result on that assumption. A key not named here gets the scheme, so a new
// setting needs its own branch.
core::Value builtInValue(std::string_view key)
{
    if (key == "IP" || key == "ImageIP")
        return core::Value(PublicFunction::defaultServerHost());
    if (key == "Port")
        return core::Value(kDefaultPort);
    if (key == "ImagePort")
        return core::Value(kDefaultImagePort);
    if (key == "Path")
        return core::Value(kDefaultPath);
    if (key == "ImagePath")
        return core::Value(kDefaultImagePath);
    return core::Value(kDefaultScheme);
}

// The comparison is case-sensitive: "HTTP" is refused, and GetServer then replaces it with the
// built-in scheme.
bool isValidScheme(const core::Value& value)
{
    auto text = value.text();
    return text && (*text == "http" || *text == "https");
}

// The desktop's language setting written as a language tag: "zh_CN.UTF-8" gives "zh-Hans",
// "zh_TW" "zh-Hant", "en_GB" "en-GB"; nothing set gives "en".
std::string preferredLanguageOfLocale()
{
    std::string locale;
    // The first variable that is set and not empty wins, so LANG counts only when the three before
    // it are unset or empty.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    // Cuts off the encoding, the modifier and the later entries of a list: "de_DE.UTF-8" gives
    // "de_DE" and "fr:en" gives "fr".
    locale = locale.substr(0, locale.find_first_of(":.@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return "en";
    auto separator = locale.find('_');
    std::string language = locale.substr(0, separator);
    std::string region = separator == std::string::npos ? std::string() : locale.substr(separator + 1);
    // Chinese is told apart by script instead of region, so "zh_SG" and a bare "zh" both give
    // "zh-Hans".
    if (language == "zh")
        return region == "TW" || region == "HK" || region == "MO" || region == "Hant" ? "zh-Hant" : "zh-Hans";
    return region.empty() ? language : language + "-" + region;
}

std::string serverRoot(const ServerInfo& server)
{
    // The site path may hold several segments; each is encoded, the "/" between them kept.
    std::string path;
    std::string_view rest = server.imageWebsiteServer;
    while (true) {
        auto slash = rest.find('/');
        // Splitting comes first because percentEncode would also encode "/": "a b/c" becomes
        // "a%20b/c". For the last segment slash is npos, so substr takes all that is left.
        path += PublicFunction::percentEncode(rest.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path += '/';
        rest.remove_prefix(slash + 1);
    }
    return server.scheme + "://" + server.imageIP + ":" + std::to_string(server.imageHttpPort) + "/" + path + "/";
}

}

// Gives nothing when the client ID yields no folder name; filePathWithName passes that on to its
// caller.
std::optional<std::filesystem::path> PublicFunction::clientFolder()
{
    auto folder = core::clientFolderName(CurrentSession::clientID());
    if (!folder)
        return std::nullopt;
    return core::Locations::documentsFolder() / *folder;
}

std::optional<std::filesystem::path> PublicFunction::filePathWithName(std::string_view name, int fileType)
{
    // Checked before any path is built, so a name that is not a single plain component never
    // becomes part of one.
    if (!core::isPlainPathComponent(name))
        return std::nullopt;
    auto folder = clientFolder();
    if (!folder)
        return std::nullopt;
    // The skin archive is the one download that lies in the client folder itself, beside the
    // database: only its own name goes there, so no download can replace or delete another entry.
    if (fileType == SkinArchive) {
        if (name != kSkinArchiveName)
            return std::nullopt;
        return *folder / kSkinArchiveName;
    }
    // Other types must stop here: the fallback row has an empty folder, which would put the file
    // straight into the client folder.
    if (fileType < ProductImage || fileType > KeynoteDocument)
        return std::nullopt;
    return *folder / typeInfo(fileType).localFolder / std::string(name);
}

std::string PublicFunction::localFolderOfType(int fileType)
{
    return typeInfo(fileType).localFolder;
}

std::string PublicFunction::serverFolderOfType(int fileType)
{
    return typeInfo(fileType).serverFolder;
}

std::string PublicFunction::placeholderOfType(int fileType)
{
    return typeInfo(fileType).placeholder;
}

// Matches exact upper-case names; any other text, even an empty one, counts as a Keynote document.
int PublicFunction::getFileType(std::string_view libraryType)
{
    if (libraryType == "PDF")
        return PdfDocument;
    if (libraryType == "VEDIO")
        return VideoDocument;
    return KeynoteDocument;
}

void PublicFunction::createDirectoryifNeed(std::string_view relativePath)
{
    std::filesystem::path relative{std::string(relativePath)};
    // An absolute path has to be refused, because joining it with "/" would discard the documents
    // folder on the left.
    if (relativePath.empty() || relative.is_absolute())
        return;
    // Every component is checked before anything is created, so a single bad one drops the whole
    // request.
    for (const auto& component : relative) {
        if (!core::isPlainPathComponent(component.string()))
            return;
    }
    auto path = core::Locations::documentsFolder() / relative;
    if (core::FileManager::exists(path))
        return;
    core::FileManager::createDirectories(path);
}

// True for a file of at least 1 byte and at most the device's limit; a directory, an empty file or
// an unreadable size gives false.
bool PublicFunction::safeSizeOfPath(const std::filesystem::path& path)
{
    if (core::FileManager::isDirectory(path))
        return false;
    auto size = core::FileManager::size(path);
    return size && *size != 0 && *size <= getMaxSizeForDevice();
}

std::uint64_t PublicFunction::getMaxSizeForDevice()
{
    return getMaxSizeForDevice(core::DeviceInfo::machineName());
}

// Limits in bytes: 20 MiB, 50 MiB and, for other machines, 5 MiB. Only the first five characters
// are compared, which is why "x86_64" appears below as "x86_6".
std::uint64_t PublicFunction::getMaxSizeForDevice(std::string_view machine)
{
    auto prefix = machine.substr(0, 5);
    if (prefix == "iPad2")
        return 20971520;
    if (prefix == "iPad3" || prefix == "x86_6")
        return 52428800;
    return 5242880;
}

void PublicFunction::changeAllClientFolderToLower()
{
    auto documents = core::Locations::documentsFolder();
    for (const auto& name : core::FileManager::list(documents)) {
        auto lower = core::lowerCased(name);
        // An entry already in lower case is skipped, so it is not moved onto itself.
        if (lower == name || !core::isPlainPathComponent(lower))
            continue;
        core::FileManager::move(documents / name, documents / lower);
    }
}

// This removes the server settings too; the next GetServer call writes the built-in ones back.
void PublicFunction::clearUserDefault()
{
    auto& defaults = core::UserDefaults::standard();
    defaults.removeAll();
    defaults.synchronize();
}

std::string PublicFunction::defaultServerHost()
{
    return KV_DEFAULT_SERVER_HOST;
}

// Reading can also write: a setting that is missing or unusable is replaced by its built-in value,
// which is stored so that later reads find it.
ServerInfo PublicFunction::GetServer()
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
            // A port that converts to 0 counts as missing, so 0 cannot be configured.
            absent = core::ValueConversion::intValueOf(value) == 0;
            break;
        case Kind::Scheme:
            absent = !isValidScheme(value);
            break;
        }
        if (absent) {
            value = builtInValue(setting.key);
            defaults.set(setting.key, value);
        }
        // By now the value is usable for its kind: it either passed the check above or was
        // replaced by the built-in one.
        if (setting.kind == Kind::Port)
            server.*setting.port = core::ValueConversion::intValueOf(value);
        else
            server.*setting.text = *value.text();
    }
    defaults.synchronize();
    return server;
}

// Restores only the keys in kSettings and leaves other defaults alone, unlike clearUserDefault.
// Values that already match are not written again.
void PublicFunction::resetUserSetting()
{
    auto& defaults = core::UserDefaults::standard();
    for (const auto& setting : kSettings) {
        core::Value builtIn = builtInValue(setting.key);
        core::Value stored = defaults.object(setting.key);
        bool same = setting.kind == Kind::Port
            ? stored.integer() && *stored.integer() == *builtIn.integer()
            : stored.text() && *stored.text() == *builtIn.text();
        if (!same)
            defaults.set(setting.key, builtIn);
    }
    defaults.synchronize();
}

std::optional<std::string> PublicFunction::fileURLWithName(const std::optional<std::string>& name, int fileType)
{
    if (!name)
        return std::nullopt;
    std::string address = serverRoot(GetServer());
    address += "images/" + percentEncode(CurrentSession::clientID()) + "/";
    // The server folder is added without encoding because it may hold a "/", as in "library/pdf".
    // For client "c1", type 1 and name "a b.png" the address ends in
    // "images/c1/product/a%20b.png"; a type outside 1 to 7 adds no folder.
    if (fileType >= 1 && fileType <= 7)
        address += std::string(typeInfo(fileType).serverFolder) + "/";
    address += percentEncode(*name);
    core::Log::printf("the imgurl is %s", address.c_str());
    return address;
}

std::string PublicFunction::editUserUrl()
{
    auto language = LanguageManager::sharedInstance()->curStringLanguage();
    // The account and client IDs are encoded separately and joined by a plain "@". An "@" inside
    // either becomes "%40", so it cannot be taken for the separator.
    return serverRoot(GetServer()) + "index.php?option=com_news&view=check&username="
        + percentEncode(CurrentSession::accountID()) + "@" + percentEncode(CurrentSession::clientID())
        + "&from=app&lan=" + percentEncode(language);
}

std::string PublicFunction::forgetPassWordUrl()
{
    auto language = LanguageManager::sharedInstance()->curStringLanguage();
    return serverRoot(GetServer()) + "index.php?option=com_forgetpw&view=newsletter&lan=" + percentEncode(language);
}

// Currencies other than these two give an empty text.
std::string PublicFunction::flagWithCurrency(std::string_view currency)
{
    if (currency == "CNY")
        return "\u00A5";
    if (currency == "USD")
        return "$";
    return {};
}

std::string PublicFunction::intFormate(std::int32_t value)
{
    return core::NumberFormat::count(value);
}

std::string PublicFunction::doubleFormate(double value)
{
    return core::NumberFormat::money(value);
}

std::string PublicFunction::stringRemoveTag(std::string_view text, std::string_view tag)
{
    // An empty tag would be found at start each time without moving it forward, and the loop below
    // would not end.
    if (tag.empty())
        return std::string(text);
    std::string result;
    size_t start = 0;
    while (true) {
        auto found = text.find(tag, start);
        if (found == std::string_view::npos)
            break;
        result.append(text.substr(start, found - start));
        // The search goes on behind the match and does not look at joined pieces again: removing
        // "ab" from "aabb" leaves "ab".
        start = found + tag.size();
    }
    result.append(text.substr(start));
    return result;
}

std::string PublicFunction::currentTime()
{
    return core::DateFormatter::format(core::Date::now(), "MM/dd/yyyy HH:mm:ss");
}

double PublicFunction::currentTimeInterval()
{
    return core::Date::now().secondsSince1970();
}

// No input gives an empty text, while a text that does not parse gives nothing, so callers can
// tell the two apart.
std::optional<std::string> PublicFunction::formatDate(const std::optional<std::string>& text)
{
    if (!text)
        return std::string();
    auto date = core::DateFormatter::parse(*text, "yyyy-MM-dd HH:mm:ss");
    if (!date)
        return std::nullopt;
    return core::DateFormatter::format(*date, getFormateString());
}

// Year first for language 2, month first for the others.
std::string PublicFunction::getFormateString()
{
    return LanguageManager::sharedInstance()->currentLanguage() == 2 ? "yy/MM/dd" : "MM/dd/yy";
}

// MD5 is a one-way digest, so the text cannot be recovered from the result.
std::string PublicFunction::encryptMD5(std::string_view text)
{
    return core::Crypto::md5Hex(text, true);
}

std::string PublicFunction::getDeviceUDID()
{
    return core::DeviceInfo::deviceId(core::UserDefaults::standard());
}

// strtod stops at the first character that no longer fits a number, here the second point; a text
// that does not begin with a number gives 0.
float PublicFunction::getDeviceVersion()
{
    // "6.1.0-18-amd64" reads as 6.1.
    return static_cast<float>(std::strtod(core::DeviceInfo::systemVersion().c_str(), nullptr));
}

std::string PublicFunction::getPreferredLanguage()
{
    std::string preferred;
    core::Value languages = core::UserDefaults::standard().object("AppleLanguages");
    // The stored list takes precedence over the environment, but only its first entry counts; if
    // the list is missing or empty, or that entry is not a text, the locale decides.
    if (auto array = languages.array(); array && !array->empty() && array->front().text())
        preferred = *array->front().text();
    else
        preferred = preferredLanguageOfLocale();
    core::Log::printf("Preferred Language:%s", preferred.c_str());
    return preferred;
}

// Encodes byte by byte, so a character of several UTF-8 bytes gives several escapes: "é" is C3 A9
// and becomes "%C3%A9".
std::string PublicFunction::percentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    // Must be unsigned: as a signed char, a byte above 127 would be negative and c >> 4 would
    // index before the start of kHex.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            result += static_cast<char>(c);
        } else {
            result += '%';
            // The high four bits come first: a space is 32, so 32 >> 4 is 2 and 32 & 15 is 0,
            // giving "%20".
            result += kHex[c >> 4];
            result += kHex[c & 15];
        }
    }
    return result;
}
