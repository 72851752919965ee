/*
 * Looks up interface texts in a table that is read from the bundle on first use and then kept in
 * g_table. A changed language takes effect here only after resetLanguageCache, when the next
 * lookup reads the file for the current language.
 */
#include "Classes/Common/Language.h"

#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/LanguageTable.h"
#include "Platform/Foundation/Locations.h"

#include <map>
#include <mutex>
#include <optional>

namespace {

std::mutex g_mutex;
std::optional<std::map<std::string, std::string, std::less<>>> g_table;

// Call this with g_mutex held and use the pointer only while holding it, since a reset destroys
// the map. While g_table is empty, each lookup tries the file again.
const std::map<std::string, std::string, std::less<>>* cachedTable()
{
    if (!g_table) {
        int language = LanguageManager::sharedInstance()->currentLanguage();
        auto path = core::Locations::bundleFolder() / (Language::tableFileName(language) + ".plist");
        g_table = LanguageTable::read(path);
    }
    return g_table ? &*g_table : nullptr;
}

}

std::string Language::tableFileName(int language)
{
    return language == 2 ? "language_cn" : "language_en";
}

std::string Language::stringWithName(std::string_view key)
{
    std::lock_guard lock(g_mutex);
    auto table = cachedTable();
    if (!table)
        return {};
    auto found = table->find(key);
    // A missing key gives the same empty string as a key with empty text; hasString tells the two
    // apart.
    return found == table->end() ? std::string() : found->second;
}

bool Language::hasString(std::string_view key)
{
    std::lock_guard lock(g_mutex);
    auto table = cachedTable();
    return table && table->find(key) != table->end();
}

void Language::resetLanguageCache()
{
    std::lock_guard lock(g_mutex);
    g_table.reset();
}
