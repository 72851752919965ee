/*
 * Converts and checks UTF-8 text through ICU, without state. Whole-text case changes go through a
 * UTF-16 UnicodeString and back, while the first-character functions and the validity check decode
 * code points in place with U8_NEXT, which yields a negative value for a malformed sequence.
 * Lengths are passed to ICU as int32_t, so texts must stay below 2 GiB.
 */
#include "Platform/Foundation/TextCase.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace core {

std::string lowerCased(std::string_view text)
{
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result the same on every machine; under a Turkish locale "I" would
    // become a dotless i.
    unicode.toLower(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

std::string trimmedWhitespaceAndNewlines(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    // For " a b\n" first is 1 and last is 3, so three characters remain and the inner blank is
    // kept.
    return std::string(text.substr(first, last - first + 1));
}

std::string upperCased(std::string_view text)
{
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

std::string firstCharacterUpperCased(std::string_view text)
{
    if (text.empty())
        return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c < 0)
        c = 0xFFFD;
    // Maps one code point to one: "ß" stays "ß" here, whereas upperCased() gives "SS".
    c = u_toupper(c);
    char out[U8_MAX_LENGTH];
    int32_t written = 0;
    UBool failed = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(out), written, U8_MAX_LENGTH, c, failed);
    return std::string(out, size_t(written));
}

bool firstCharacterIsCaseless(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    // Starts negative so that an empty text, for which nothing is decoded, gives false just like a
    // malformed first byte.
    UChar32 c = -1;
    if (length > 0)
        U8_NEXT(bytes, at, length, c);
    return c >= 0 && !u_hasBinaryProperty(c, UCHAR_CASED);
}

bool isValidUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

std::string foldedCase(std::string_view text)
{
    bool ascii = true;
    for (char c : text) {
        // A single byte above 0x7F sends the whole text to ICU, since a character's folding may
        // change its length: "ß" folds to "ss".
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        std::string result(text);
        for (char& c : result) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        return result;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.foldCase(U_FOLD_CASE_DEFAULT);
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

}
