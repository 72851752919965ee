#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Display formatting of money, counts and dates, the MD5 digest and what the application reports
// of the device (never instantiated). Main thread: dates follow the interface language.
class Formatting {
public:
    static std::string flagWithCurrency(std::string_view currency);
    static std::string intFormate(std::int32_t value);
    static std::string doubleFormate(double value);
    // The text with every occurrence of the tag removed; an empty tag leaves the text unchanged.
    static std::string stringRemoveTag(std::string_view text, std::string_view tag);
    static std::string currentTime();
    static double currentTimeInterval();
    // "yyyy-MM-dd HH:mm:ss" written in getFormateString(); "" for no text, nothing when the text
    // does not parse.
    [[nodiscard]] static std::optional<std::string> formatDate(const std::optional<std::string>& text);
    static std::string getFormateString();
    static std::string encryptMD5(std::string_view text);
    static std::string getDeviceUDID();
    static float getDeviceVersion();
    static std::string getPreferredLanguage();
};
