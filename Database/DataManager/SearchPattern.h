#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

// The product search's test of a field: it holds the pattern "%", the text, "%" as "like" reads it
// ("%" any run of characters, "_" one character, ASCII letters in either case), with no limit on
// the text's length and NUL an ordinary character, where "like" stops at a NUL and refuses long
// patterns. For a text without wildcards it is the plain substring test, ASCII case aside.
//
// SQL has it as kalvoria_search_match(text, field, ...): 1 when one of the fields holds the text,
// 0 when none does (NULL fields hold nothing). DataBaseConnection registers it at each opening.
class SearchPattern {
public:
    static constexpr const char* kFunctionName = "kalvoria_search_match";

    explicit SearchPattern(std::string_view text);

    // Whether a field whose ASCII letters are in lower case holds the pattern.
    bool matchesFolded(std::string_view field) const;
    // The same for a field as stored.
    bool matches(std::string_view field) const;
    // Every field, even an empty one, holds a text of wildcards "%" alone.
    bool matchesEveryField() const { return m_runs.empty(); }
    // The runs between "%", ASCII letters in lower case; whether one holds "_".
    const std::vector<std::string>& runs() const { return m_runs; }
    bool hasOneCharacterWildcard() const { return m_hasOne; }
    // The bits (pairBit) of the neighbouring bytes that a field must hold to match.
    std::uint64_t pairs() const { return m_pairs; }

    static char folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
    // One bit of 64 for a pair of neighbouring bytes.
    static std::uint64_t pairBit(unsigned char first, unsigned char second)
    {
        return std::uint64_t(1) << (((std::uint32_t(first) << 8 | second) * 0x9E3779B1u) >> 26);
    }

    // YES when the connection has the function afterwards.
    [[nodiscard]] static bool registerWith(sqlite3* db);

private:
    template <bool Fold>
    bool matchesRuns(std::string_view field) const;

    std::vector<std::string> m_runs;
    // Per run: whether it holds "_", whether it holds ASCII letters.
    std::vector<bool> m_runHasOne;
    std::vector<bool> m_runHasLetters;
    bool m_hasOne = false;
    std::uint64_t m_pairs = 0;
};
