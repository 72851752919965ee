/*
 * Treats UTF-8 continuation bytes (10xxxxxx) as part of the character before them, which lets
 * texts be counted, cut and edited by character.
 */
#include "Platform/UI/TextRange.h"

#include <algorithm>

namespace ui {

size_t characterCount(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

size_t byteOffset(const std::string& text, size_t characters)
{
    size_t i = 0;
    while (i < text.size() && characters > 0) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
        --characters;
    }
    return i;
}

std::string replacingCharacters(const std::string& text, TextRange range, const std::string& replacement)
{
    size_t start = byteOffset(text, range.location);
    size_t end = byteOffset(text, range.location + range.length);
    std::string result = text.substr(0, start);
    result += replacement;
    // Ranges past the end are cut by byteOffset; max covers a location plus length that wraps
    // round and lands before start.
    result += text.substr(std::max(start, end));
    return result;
}

}
