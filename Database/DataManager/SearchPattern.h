#pragma once

#include <array>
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
// Its cost is bounded whatever the texts: a field shorter than the least the pattern can match
// (a byte for each character of the text but "%", "_" standing for one character of at least
// one byte) is passed at once; otherwise a run between "%"s is looked for in time linear in the
// field's length, and a run with "_" from where its longest piece without "_" first shows, in
// time of the rest of the field's length times the run's by 64.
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
    // The fewest bytes of a field that holds the pattern.
    std::size_t leastBytes() const { return m_leastBytes; }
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
    // A run with "_" as a bit-parallel automaton: a bit for each byte of the run that has
    // matched, for every place where the run may have begun at once.
    struct Automaton {
        explicit Automaton(std::string_view run);
        // Where the run ends when it matches at the earliest, beginning at a character at or
        // after `from`; none when it is not there.
        std::optional<std::size_t> findEnd(std::string_view field, std::size_t from) const;

        std::size_t places = 0;
        std::size_t words = 0;
        // Per byte value its row of masks (0, all clear, for a byte the run does not hold); each
        // row a bit per place of the run that holds the byte.
        std::array<std::uint16_t, 256> rowOf {};
        std::vector<std::uint64_t> masks;
        std::vector<std::uint64_t> underscores;
        // The run's longest piece without "_", and the place where it begins in the run.
        std::string anchor;
        std::size_t anchorPlace = 0;
    };

    // Where the run i ends in the field at the earliest at or after `from`; none when it is not
    // there.
    std::optional<std::size_t> findRun(std::string_view field, std::size_t from, std::size_t i) const;

    std::vector<std::string> m_runs;
    // Per run: its automaton when it holds "_", else none.
    std::vector<std::optional<Automaton>> m_automata;
    bool m_hasOne = false;
    bool m_hasLetters = false;
    std::size_t m_leastBytes = 0;
    std::uint64_t m_pairs = 0;
};
