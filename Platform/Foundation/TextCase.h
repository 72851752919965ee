#pragma once

#include <string>
#include <string_view>

namespace core {

// Locale-independent Unicode lower-casing of UTF-8 text (ICU root locale). Bytes that are not
// valid UTF-8 come back as U+FFFD.
std::string lowerCased(std::string_view text);

// The text without the blanks, tabs and line ends at either end.
std::string trimmedWhitespaceAndNewlines(std::string_view text);

// Locale-independent Unicode upper-casing (ICU root locale, full mapping: "ß" gives "SS").
std::string upperCased(std::string_view text);

// The first code point of the text upper-cased by itself (simple mapping, so one code point
// stays one); empty for an empty text. A first byte that is not valid UTF-8 gives U+FFFD.
std::string firstCharacterUpperCased(std::string_view text);

// The first code point of the text has no case (a Han or Kana character, a digit, a sign): it is
// no other character's capital and its own. NO for an empty text or a first byte that is not
// valid UTF-8.
bool firstCharacterIsCaseless(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool isValidUtf8(std::string_view text);

// Unicode case folding of UTF-8 text (ICU's default folding), for comparing texts with letter
// case ignored: two texts that differ only in case fold to the same bytes, and a text contains
// another, case ignored, when its folded form contains the other's. ASCII text takes a fast path
// with the same result. Bytes that are not valid UTF-8 come back as U+FFFD.
std::string foldedCase(std::string_view text);

}
