#pragma once

#include <string>
#include <string_view>

namespace core {

// Locale-independent Unicode lower-casing of UTF-8 text (ICU root locale). Bytes that are not
// valid UTF-8 come back as U+FFFD.
std::string lowerCased(std::string_view text);

// The text without the blanks, tabs and line ends at either end.
std::string trimmedWhitespaceAndNewlines(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool isValidUtf8(std::string_view text);

}
