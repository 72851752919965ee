#include "Database/DataManager/SearchPattern.h"

#include <sqlite3.h>

#include <string.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace {

// The bits of the pairs of neighbouring bytes, "_" breaking them.
std::uint64_t pairsOf(std::string_view run)
{
    std::uint64_t bits = 0;
    for (size_t i = 1; i < run.size(); ++i) {
        if (run[i - 1] != '_' && run[i] != '_')
            bits |= SearchPattern::pairBit(static_cast<unsigned char>(run[i - 1]), static_cast<unsigned char>(run[i]));
    }
    return bits;
}

// "like" reads a character as a byte and, after one of 0xC0 or more, the continuation bytes
// that follow it.
constexpr unsigned char kLeadByte = 0xC0;

constexpr std::size_t kShortRun = 16;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

void deletePattern(void* pattern)
{
    delete static_cast<SearchPattern*>(pattern);
}

std::string_view textOf(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, size_t(sqlite3_value_bytes(value))) : std::string_view();
}

// kalvoria_search_match(text, field, ...): the text's pattern is made once per statement and
// kept by SQLite beside it.
void searchMatch(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (count < 1) {
        sqlite3_result_int(context, 0);
        return;
    }
    try {
        auto* kept = static_cast<SearchPattern*>(sqlite3_get_auxdata(context, 0));
        std::unique_ptr<SearchPattern> made;
        if (!kept)
            made = std::make_unique<SearchPattern>(textOf(values[0]));
        const SearchPattern& pattern = kept ? *kept : *made;
        int found = 0;
        for (int i = 1; i < count && !found; ++i)
            found = sqlite3_value_type(values[i]) != SQLITE_NULL && pattern.matches(textOf(values[i]));
        sqlite3_result_int(context, found);
        // Last: SQLite may free it at once.
        if (made)
            sqlite3_set_auxdata(context, 0, made.release(), deletePattern);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

}

SearchPattern::SearchPattern(std::string_view text)
{
    std::string run;
    for (char c : text) {
        if (c == '%') {
            if (!run.empty())
                m_runs.push_back(std::exchange(run, {}));
            continue;
        }
        m_hasOne = m_hasOne || c == '_';
        run += folded(c);
    }
    if (!run.empty())
        m_runs.push_back(std::move(run));
    for (const auto& each : m_runs) {
        m_pairs |= pairsOf(each);
        m_leastBytes += each.size();
        m_hasLetters = m_hasLetters || std::any_of(each.begin(), each.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (each.find('_') != std::string::npos)
            m_automata.emplace_back(std::in_place, each);
        else
            m_automata.emplace_back();
    }
}

SearchPattern::Automaton::Automaton(std::string_view run)
    : places(run.size())
    , words((run.size() + 1 + 63) / 64)
    , underscores(words, 0)
{
    std::uint16_t rows = 1;
    for (char c : run) {
        auto byte = static_cast<unsigned char>(c);
        if (c != '_' && rowOf[byte] == 0)
            rowOf[byte] = rows++;
    }
    masks.assign(std::size_t(rows) * words, 0);
    for (std::size_t place = 0; place < run.size(); ++place) {
        std::uint64_t bit = std::uint64_t(1) << (place % 64);
        if (run[place] == '_')
            underscores[place / 64] |= bit;
        else
            masks[rowOf[static_cast<unsigned char>(run[place])] * words + place / 64] |= bit;
    }
    // The longest piece without "_".
    for (std::size_t begin = 0; begin < run.size();) {
        std::size_t end = std::min(run.find('_', begin), run.size());
        if (end - begin > anchor.size()) {
            anchor = run.substr(begin, end - begin);
            anchorPlace = begin;
        }
        begin = end + 1;
    }
}

std::optional<std::size_t> SearchPattern::Automaton::findEnd(std::string_view field, std::size_t from) const
{
    // A match holds the anchor, at least a byte a place after its beginning: none begins before
    // the anchor's first place in the field, walked back a character (or more) a place.
    std::size_t start = from;
    if (!anchor.empty()) {
        std::size_t earliest = from + anchorPlace;
        const void* found = earliest + anchor.size() <= field.size()
            ? memmem(field.data() + earliest, field.size() - earliest, anchor.data(), anchor.size())
            : nullptr;
        if (!found)
            return std::nullopt;
        start = std::size_t(static_cast<const char*>(found) - field.data());
        for (std::size_t place = 0; place < anchorPlace && start > from; ++place) {
            --start;
            while (start > from && isContinuation(static_cast<unsigned char>(field[start])))
                --start;
        }
    }
    // "%" tries the run at each character from `from` on: whether `start` is inside one.
    bool inCharacter = false;
    for (std::size_t at = from; at < start; ++at) {
        auto byte = static_cast<unsigned char>(field[at]);
        if (!inCharacter || !isContinuation(byte))
            inCharacter = byte >= kLeadByte;
    }

    // matched: the places reached at a character's end; absorbing: those whose "_" took a lead
    // byte and goes on over its continuation bytes (at a character's beginning they are reached
    // as well). Only the words up to the highest one in use, and the one after it, can change.
    thread_local std::vector<std::uint64_t> scratch;
    scratch.assign(2 * words, 0);
    std::uint64_t* matched = scratch.data();
    std::uint64_t* absorbing = matched + words;
    const std::size_t doneWord = places / 64;
    const std::uint64_t doneBit = std::uint64_t(1) << (places % 64);
    std::size_t inUse = 1;
    for (std::size_t at = start; at < field.size(); ++at) {
        auto byte = static_cast<unsigned char>(field[at]);
        const bool continuation = isContinuation(byte);
        if ((matched[doneWord] | (continuation ? 0 : absorbing[doneWord])) & doneBit)
            return at;
        std::uint64_t begins = 0;
        if (!inCharacter || !continuation) {
            begins = 1;
            inCharacter = byte >= kLeadByte;
        }
        const std::uint64_t keepAbsorbing = continuation ? ~std::uint64_t(0) : 0;
        const std::uint64_t toAbsorbing = byte >= kLeadByte ? ~std::uint64_t(0) : 0;
        const std::uint64_t* mask = masks.data() + std::size_t(rowOf[byte]) * words;
        std::uint64_t literalCarry = 0;
        std::uint64_t underscoreCarry = 0;
        for (std::size_t w = 0; w < inUse; ++w) {
            std::uint64_t reached = matched[w] | (absorbing[w] & ~keepAbsorbing) | begins;
            begins = 0;
            std::uint64_t literal = reached & mask[w];
            std::uint64_t anyCharacter = reached & underscores[w];
            std::uint64_t underscoreNext = anyCharacter << 1 | underscoreCarry;
            matched[w] = (literal << 1 | literalCarry) | (underscoreNext & ~toAbsorbing);
            absorbing[w] = (absorbing[w] & keepAbsorbing) | (underscoreNext & toAbsorbing);
            literalCarry = literal >> 63;
            underscoreCarry = anyCharacter >> 63;
        }
        while (inUse > 1 && (matched[inUse - 1] | absorbing[inUse - 1]) == 0)
            --inUse;
        inUse = std::min(words, inUse + 1);
    }
    if ((matched[doneWord] | absorbing[doneWord]) & doneBit)
        return field.size();
    return std::nullopt;
}

std::optional<std::size_t> SearchPattern::findRun(std::string_view field, std::size_t from, std::size_t i) const
{
    const std::string& run = m_runs[i];
    if (field.size() - from < run.size())
        return std::nullopt;
    if (m_automata[i])
        return m_automata[i]->findEnd(field, from);
    // A short run is found fastest by its first byte; glibc's memmem takes time linear in the
    // field whatever the run, where that search multiplies the lengths.
    if (run.size() <= kShortRun) {
        std::size_t at = field.find(run, from);
        return at == std::string_view::npos ? std::nullopt : std::optional(at + run.size());
    }
    const void* found = memmem(field.data() + from, field.size() - from, run.data(), run.size());
    if (!found)
        return std::nullopt;
    return std::size_t(static_cast<const char*>(found) - field.data()) + run.size();
}

bool SearchPattern::matchesFolded(std::string_view field) const
{
    if (field.size() < m_leastBytes)
        return false;
    // Runs of a fixed number of characters between "%"s: each ending earliest after the one
    // before matches wherever any placement would.
    std::size_t from = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        auto end = findRun(field, from, i);
        if (!end)
            return false;
        from = *end;
    }
    return true;
}

bool SearchPattern::matches(std::string_view field) const
{
    // Without letters in the pattern a field's capitals match nothing, folded or not.
    if (field.size() < m_leastBytes || !m_hasLetters)
        return matchesFolded(field);
    auto upper = std::find_if(field.begin(), field.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (upper == field.end())
        return matchesFolded(field);
    thread_local std::string foldedField;
    foldedField.assign(field);
    std::transform(foldedField.begin() + (upper - field.begin()), foldedField.end(), foldedField.begin() + (upper - field.begin()), folded);
    return matchesFolded(foldedField);
}

bool SearchPattern::registerWith(sqlite3* db)
{
    return sqlite3_create_function_v2(db, kFunctionName, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, searchMatch, nullptr,
               nullptr, nullptr)
        == SQLITE_OK;
}
