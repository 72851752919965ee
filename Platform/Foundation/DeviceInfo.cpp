#include "Platform/Foundation/DeviceInfo.h"

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/ValueConversion.h"

#include <sys/utsname.h>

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
    for (const auto& name : FileManager::list(interfaces)) {
        auto folder = interfaces / name;
        if (ValueConversion::intValue(firstLine(folder / "type")) == kLoopbackType)
            continue;
        std::string address = lowerCased(firstLine(folder / "address"));
        if (address.empty() || address.find_first_not_of("0:") == std::string::npos)
            continue;
        return address;
    }
    return std::nullopt;
}

std::string DeviceInfo::deviceId(UserDefaults& defaults)
{
    if (auto stored = defaults.string(kDeviceIdKey); stored && !stored->empty())
        return *stored;
    auto address = primaryHardwareAddress();
    std::string id = Crypto::md5Hex(address ? *address : Crypto::uuid());
    defaults.set(kDeviceIdKey, id);
    return id;
}

std::string DeviceInfo::systemVersion()
{
    utsname names {};
    if (uname(&names) != 0)
        return {};
    return names.release;
}

std::string DeviceInfo::machineName()
{
    utsname names {};
    if (uname(&names) != 0)
        return {};
    return names.machine;
}

}
