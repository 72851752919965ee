#pragma once

#include <cstddef>
#include <string>

namespace ui {

// A run of characters in a text; positions count Unicode characters (code points), not bytes.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
};

// Character counting and replacement on UTF-8 texts.
size_t characterCount(const std::string& text);
size_t byteOffset(const std::string& text, size_t characters);
std::string replacingCharacters(const std::string& text, TextRange range, const std::string& replacement);

}
