/*
 * Looks up interface texts in one cached table, loaded through the installed reader when a look-up
 * finds none cached. Look-ups, reader changes and cache resets share one state under its mutex.
 */
#include "Core/Language.h"

#include "Core/LanguageManager.h"
#include "Platform/Foundation/Locations.h"

#include <mutex>

namespace {

// Made on first use: the reader may be installed from another file's static initialisation.
struct State {
    std::mutex mutex;
    std::optional<Language::Table> table;
    Language::TableReader reader;
};

State& state()
{
    static State shared;
    return shared;
}

// The caller must hold the mutex, and may use the returned pointer only while holding it. The
// reader runs under that lock, so it must not call back into Language.
const Language::Table* cachedTable(State& state)
{
    if (!state.table && state.reader) {
        int language = LanguageManager::sharedInstance()->currentLanguage();
        auto path = core::Locations::bundleFolder() / (Language::tableFileName(language) + ".plist");
        state.table = state.reader(path);
    }
    return state.table ? &*state.table : nullptr;
}

}

void Language::setTableReader(TableReader reader)
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.reader = std::move(reader);
    shared.table.reset();
}

std::string Language::tableFileName(int language)
{
    return language == 2 ? "language_cn" : "language_en";
}

std::string Language::stringWithName(std::string_view key)
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    auto table = cachedTable(shared);
    if (!table)
        return {};
    auto found = table->find(key);
    return found == table->end() ? std::string() : found->second;
}

std::string Language::stringWithNumber(std::string_view key, long long number)
{
    // No lock is taken here: stringWithName() takes the mutex, which isn't recursive.
    std::string text = stringWithName(key);
    // The order of this list decides, not the place in the text, and one occurrence is replaced:
    // "%d of %d" with 3 gives "3 of %d".
    for (std::string_view placeholder : {"%d", "%i", "%ld", "%@", "%u"}) {
        if (auto at = text.find(placeholder); at != std::string::npos)
            return text.replace(at, placeholder.size(), std::to_string(number));
    }
    return text;
}

bool Language::hasString(std::string_view key)
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    auto table = cachedTable(shared);
    return table && table->find(key) != table->end();
}

void Language::resetLanguageCache()
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.table.reset();
}
