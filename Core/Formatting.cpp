/*
 * Turns money, counts, dates and texts into what the screens show, and reports the device's
 * identifier, version and language. Nothing is kept between calls; the short date order follows
 * the current language of LanguageManager. The preferred language comes from the user defaults
 * first and from the desktop's environment variables otherwise, and LanguageManager bases its
 * automatic choice on it.
 */
#include "Core/Formatting.h"

#include "Core/LanguageManager.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NumberFormat.h"
#include "Platform/Foundation/UserDefaults.h"

#include <cstdlib>

namespace {

// The desktop's language setting written as a language tag: "zh_CN.UTF-8" gives "zh-Hans",
// "zh_TW" "zh-Hant", "en_GB" "en-GB"; nothing set gives "en".
std::string preferredLanguageOfLocale()
{
    std::string locale;
    // The first variable that is set and not empty wins, so an empty LC_ALL doesn't hide LANG.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    // LANGUAGE may hold a list, so "de_AT:en" is cut to "de_AT"; a codeset or modifier goes the
    // same way.
    locale = locale.substr(0, locale.find_first_of(":.@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return "en";
    auto separator = locale.find('_');
    std::string language = locale.substr(0, separator);
    std::string region = separator == std::string::npos ? std::string() : locale.substr(separator + 1);
    // Chinese is tagged by script instead of region: "zh_HK" gives "zh-Hant", while "zh" or
    // "zh_SG" gives "zh-Hans".
    if (language == "zh")
        return region == "TW" || region == "HK" || region == "MO" || region == "Hant" ? "zh-Hant" : "zh-Hans";
    return region.empty() ? language : language + "-" + region;
}

}

std::string Formatting::flagWithCurrency(std::string_view currency)
{
    if (currency == "CNY")
        return "\u00A5";
    if (currency == "USD")
        return "$";
    return {};
}

std::string Formatting::intFormate(std::int32_t value)
{
    return core::NumberFormat::count(value);
}

std::string Formatting::doubleFormate(double value)
{
    return core::NumberFormat::money(value);
}

std::string Formatting::stringRemoveTag(std::string_view text, std::string_view tag)
{
    // An empty tag would be found at start without moving it on, and the loop would never end.
    if (tag.empty())
        return std::string(text);
    std::string result;
    size_t start = 0;
    while (true) {
        auto found = text.find(tag, start);
        if (found == std::string_view::npos)
            break;
        result.append(text.substr(start, found - start));
        // The search goes on behind the removed tag, so text that closes up isn't searched again:
        // "aabb" without "ab" leaves "ab".
        start = found + tag.size();
    }
    result.append(text.substr(start));
    return result;
}

std::string Formatting::currentTime()
{
    return core::DateFormatter::format(core::Date::now(), "MM/dd/yyyy HH:mm:ss");
}

double Formatting::currentTimeInterval()
{
    return core::Date::now().secondsSince1970();
}

std::optional<std::string> Formatting::formatDate(const std::optional<std::string>& text)
{
    if (!text)
        return std::string();
    auto date = core::DateFormatter::parse(*text, "yyyy-MM-dd HH:mm:ss");
    if (!date)
        return std::nullopt;
    return core::DateFormatter::format(*date, getFormateString());
}

std::string Formatting::getFormateString()
{
    // 9 March 2024 reads 24/03/09 in language 2 and 03/09/24 otherwise.
    return LanguageManager::sharedInstance()->currentLanguage() == 2 ? "yy/MM/dd" : "MM/dd/yy";
}

std::string Formatting::encryptMD5(std::string_view text)
{
    return core::Crypto::md5Hex(text, true);
}

std::string Formatting::getDeviceUDID()
{
    return core::DeviceInfo::deviceId(core::UserDefaults::standard());
}

float Formatting::getDeviceVersion()
{
    // Parsing stops at the second dot, so "10.3.1" gives 10.3; a version without a leading number
    // gives 0.
    return static_cast<float>(std::strtod(core::DeviceInfo::systemVersion().c_str(), nullptr));
}

std::string Formatting::getPreferredLanguage()
{
    std::string preferred;
    core::Value languages = core::UserDefaults::standard().object("AppleLanguages");
    // An empty list, or a first entry that isn't text, counts as no setting.
    if (auto array = languages.array(); array && !array->empty() && array->front().text())
        preferred = *array->front().text();
    else
        preferred = preferredLanguageOfLocale();
    core::Log::printf("Preferred Language:%s", preferred.c_str());
    return preferred;
}
