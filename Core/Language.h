#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Texts of the interface by key, from the table of the current interface language
// ("language_en" for languages 0 and 1, "language_cn" for 2, XML property lists in the bundle).
// The table of the language current at the first look-up is read once and kept until
// resetLanguageCache(); a table that is missing or unreadable is tried again at the next look-up.
// The tables are read by the installed reader (LanguageTable installs its property-list reader in
// every program that links it); without one every look-up finds nothing.
class Language {
public:
    using Table = std::map<std::string, std::string, std::less<>>;
    using TableReader = std::function<std::optional<Table>(const std::filesystem::path& file)>;

    // Replaces the reader and drops the cached table.
    static void setTableReader(TableReader reader);

    // The text of the key; empty when the table lacks it (the tables hold no empty texts, so
    // empty means absent, which callers show as an empty label).
    static std::string stringWithName(std::string_view key);
    // The text of the key with its one number placeholder ("%d", "%i", "%ld", "%@" or "%u")
    // replaced by the number: the text is data, never a format, so nothing else of it changes.
    static std::string stringWithNumber(std::string_view key, long long number);
    static bool hasString(std::string_view key);
    static void resetLanguageCache();

    // The bundle file that holds the table of a language (0, 1 or 2).
    static std::string tableFileName(int language);
};
