#include "Platform/Foundation/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace core {

std::string NumberFormat::groupDigits(const std::string& text)
{
    size_t length = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9')
        ++length;
    if (length < 4)
        return text;
    std::string result;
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
    if (!(value > 0))
        return "0.00";
    if (std::isinf(value))
        return "inf";
    std::string text(std::snprintf(nullptr, 0, "%.2f", value), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.2f", value);
    return groupDigits(text);
}

}
