/*
 * Answers questions about the machine from sysfs, the environment and uname. The device id comes
 * from the user defaults when they hold one; otherwise a hardware address or a random UUID is
 * hashed and stored, so later calls return the same text. The language list is built by splitting
 * an environment value and reducing each locale name to a short form.
 */
#include "Platform/Foundation/DeviceInfo.h"

#include "Platform/Foundation/AppIdentity.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/ValueConversion.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdlib>

namespace core {

namespace {

constexpr int kLoopbackType = 772; // ARPHRD_LOOPBACK

std::string firstLine(const std::filesystem::path& file)
{
    std::string text = FileManager::read(file).value_or("");
    auto end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

}

std::optional<std::string> DeviceInfo::primaryHardwareAddress(const std::filesystem::path& interfaces)
{
    // The list is sorted by name, so the same set of interfaces gives the same choice on each
    // call.
    for (const auto& name : FileManager::list(interfaces)) {
        auto folder = interfaces / name;
        if (ValueConversion::intValue(firstLine(folder / "type")) == kLoopbackType)
            continue;
        std::string address = lowerCased(firstLine(folder / "address"));
        // An interface without a real address reports nothing or only zeros, such as
        // "00:00:00:00:00:00"; hashing that would give unrelated machines one id.
        if (address.empty() || address.find_first_not_of("0:") == std::string::npos)
            continue;
        return address;
    }
    return std::nullopt;
}

std::string DeviceInfo::deviceId(UserDefaults& defaults)
{
    const std::string key = AppIdentity::current()->deviceIdKey;
    // An empty stored value counts as missing and is replaced below.
    if (auto stored = defaults.string(key); stored && !stored->empty())
        return *stored;
    auto address = primaryHardwareAddress();
    std::string id = Crypto::md5Hex(address ? *address : Crypto::uuid());
    defaults.set(key, id);
    return id;
}

std::vector<std::string> DeviceInfo::preferredLanguages()
{
    std::string list;
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            list = value;
            break;
        }
    }
    std::vector<std::string> languages;
    size_t start = 0;
    // Setting start one past the end finishes the loop after the last entry; an empty list still
    // gives one pass, whose empty entry is skipped.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        std::string entry = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? list.size() + 1 : end + 1;
        // "zh_TW.UTF-8@euro" -> language "zh", territory "tw"
        entry = lowerCased(entry.substr(0, entry.find_first_of(".@")));
        std::string language = entry.substr(0, entry.find_first_of("_-"));
        std::string rest = language.size() < entry.size() ? entry.substr(language.size() + 1) : "";
        if (language.empty() || language == "c" || language == "posix")
            continue;
        std::string name = language;
        if (language == "zh") {
            // "zh_HK.UTF-8" arrives here as "zh" and "hk" and becomes "zh-Hant"; "zh_CN" or a bare
            // "zh" becomes "zh-Hans".
            bool traditional = rest == "tw" || rest == "hk" || rest == "mo" || rest == "hant";
            name = traditional ? "zh-Hant" : "zh-Hans";
        }
        // Territories are dropped, so "en_US:en_GB:fr" names "en" twice; the first place is kept,
        // giving "en", "fr".
        if (std::find(languages.begin(), languages.end(), name) == languages.end())
            languages.push_back(name);
    }
    if (languages.empty())
        languages.push_back("en");
    return languages;
}

std::string DeviceInfo::systemVersion()
{
    return "6.1";
}

std::string DeviceInfo::machineName()
{
    utsname names {};
    if (uname(&names) != 0)
        return {};
    return names.machine;
}

}
