/*
 * Turns a property-list file into a table of texts in two steps: read() fetches the bytes and
 * parse() walks the root dictionary through libplist's C interface. A static initialiser hands
 * read() to Language.
 */
#include "Core/LanguageTable.h"

#include "Platform/Foundation/FileManager.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

std::optional<LanguageTable::Table> LanguageTable::read(const std::filesystem::path& file)
{
    auto bytes = core::FileManager::read(file);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

std::optional<LanguageTable::Table> LanguageTable::parse(const std::string& bytes)
{
    // The length is passed on as 32 bits, so a longer input is refused rather than cut by the
    // cast.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return std::nullopt;
    }
    Table table;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(root, &iter);
    while (iter) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, iter, &key, &value);
        // A missing key marks the end of the dictionary; iter itself stays non-null, so this break
        // ends the loop.
        if (!key)
            break;
        if (value && plist_get_node_type(value) == PLIST_STRING) {
            char* text = nullptr;
            plist_get_string_val(value, &text);
            if (text) {
                table.emplace(key, text);
                std::free(text);
            }
        }
        // Key and text are copies to be freed here, while value belongs to root.
        std::free(key);
    }
    std::free(iter);
    plist_free(root);
    return table;
}

namespace {

// Runs in every program that links this reader (the library is linked whole for it).
[[maybe_unused]] const bool g_installed = [] {
    Language::setTableReader(&LanguageTable::read);
    return true;
}();

}
