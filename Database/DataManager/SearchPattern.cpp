#include "Database/DataManager/SearchPattern.h"

#include <sqlite3.h>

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

// The place after the character that begins at `at`, as "like" reads characters: a byte, and the
// continuation bytes after one of 0xC0 or more.
size_t nextCharacter(std::string_view text, size_t at)
{
    if (static_cast<unsigned char>(text[at++]) >= 0xC0) {
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

// A field's byte as the runs hold it: folded unless the field is folded already.
template <bool Fold>
char byteOf(std::string_view field, size_t at)
{
    return Fold ? SearchPattern::folded(field[at]) : field[at];
}

// Where the run ends when it matches at `at`; none when it does not.
template <bool Fold>
std::optional<size_t> matchAt(std::string_view field, size_t at, std::string_view run)
{
    for (char c : run) {
        if (at >= field.size())
            return std::nullopt;
        if (c == '_')
            at = nextCharacter(field, at);
        else if (byteOf<Fold>(field, at++) != c)
            return std::nullopt;
    }
    return at;
}

// Where the run (with "_" or not, holding ASCII letters or not) begins in the field at or after
// `from`, and where it ends; none when it is not there.
template <bool Fold>
std::optional<std::pair<size_t, size_t>> findRun(std::string_view field, size_t from, const std::string& run, bool hasOne, bool hasLetters)
{
    if (!hasOne) {
        size_t at = std::string_view::npos;
        if (!Fold || !hasLetters) {
            at = field.find(run, from);
        } else {
            for (size_t i = from; i + run.size() <= field.size() && at == std::string_view::npos; ++i) {
                if (SearchPattern::folded(field[i]) == run[0] && matchAt<true>(field, i + 1, std::string_view(run).substr(1)))
                    at = i;
            }
        }
        if (at == std::string_view::npos)
            return std::nullopt;
        return std::pair {at, at + run.size()};
    }
    // "%" tries the run at every character from `from` on.
    for (size_t at = from; at < field.size(); at = nextCharacter(field, at)) {
        if (auto end = matchAt<Fold>(field, at, run))
            return std::pair {at, *end};
    }
    return std::nullopt;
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
        m_runHasOne.push_back(each.find('_') != std::string::npos);
        m_runHasLetters.push_back(std::any_of(each.begin(), each.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    }
}

template <bool Fold>
bool SearchPattern::matchesRuns(std::string_view field) const
{
    // Runs of a fixed number of characters between "%"s: each found earliest after the one before
    // matches wherever any placement would.
    size_t from = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        auto found = findRun<Fold>(field, from, m_runs[i], m_runHasOne[i], m_runHasLetters[i]);
        if (!found)
            return false;
        from = found->second;
    }
    return true;
}

bool SearchPattern::matchesFolded(std::string_view field) const
{
    return matchesRuns<false>(field);
}

bool SearchPattern::matches(std::string_view field) const
{
    return matchesRuns<true>(field);
}

bool SearchPattern::registerWith(sqlite3* db)
{
    return sqlite3_create_function_v2(db, kFunctionName, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, searchMatch, nullptr,
               nullptr, nullptr)
        == SQLITE_OK;
}
