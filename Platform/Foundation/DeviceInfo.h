#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace core {

class UserDefaults;

// What the application reports about the machine it runs on.
class DeviceInfo {
public:
    // The stable device id: read from the user defaults (under the identity's deviceIdKey), else
    // made once and stored there. It is
    // the MD5 (lower-case hex) of the hardware address of the first network interface, by name,
    // that is not a loopback; without one, of a random UUID.
    static std::string deviceId(UserDefaults& defaults);
    // The hardware address ("aa:bb:cc:dd:ee:ff") that the device id is made from; interfaces are
    // read from a sysfs "class/net" folder.
    [[nodiscard]] static std::optional<std::string> primaryHardwareAddress(const std::filesystem::path& interfaces = "/sys/class/net");
    // The platform's system version, which screens test to choose behaviour: a fixed version of
    // this platform layer ("6.1"), the same on every machine whatever its kernel. The hardware
    // name ("x86_64").
    static std::string systemVersion();
    static std::string machineName();
    // The user's languages, most preferred first, in the tablet platform's form ("zh-Hans",
    // "zh-Hant", "en", ...), from LANGUAGE, else LC_ALL, LC_MESSAGES or LANG; "en" when none is set.
    static std::vector<std::string> preferredLanguages();
};

}
