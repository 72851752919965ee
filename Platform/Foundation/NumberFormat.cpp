/*
 * Turns numbers into digits first and then puts commas into the leading run of digits.
 */
#include "Platform/Foundation/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace core {

std::string NumberFormat::groupDigits(const std::string& text)
{
    size_t length = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9')
        ++length;
    // Up to three digits need no comma; a text with a leading sign has no leading digits and also
    // returns unchanged.
    if (length < 4)
        return text;
    std::string result;
    // The first group takes 1 to 3 digits: length 7 gives 7 - 3 * 2 = 1, length 6 gives 6 - 3 * 1
    // = 3.
    size_t first = length - 3 * ((length - 1) / 3);
    result.append(text, 0, first);
    for (size_t i = first; i < length; i += 3) {
        result += ',';
        result.append(text, i, 3);
    }
    result.append(text, length, std::string::npos);
    return result;
}

std::string NumberFormat::count(std::int32_t value)
{
    if (value < 1)
        return "0";
    return groupDigits(std::to_string(value));
}

std::string NumberFormat::money(double value)
{
    // Written as a negation so that NaN, which fails every comparison, lands here too.
    if (!(value > 0))
        return "0.00";
    if (std::isinf(value))
        return "inf";
    return groupDigits(fixed(value, 2));
}

std::string NumberFormat::fixed(double value, int decimals)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The largest double has 309 integer digits.
    decimals = std::clamp(decimals, 0, 60);
    // Sign, 309 digits, point and 60 decimals make 371 characters, so 400 suffice.
    char text[400];
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "0";
    return std::string(text, end);
}

}
