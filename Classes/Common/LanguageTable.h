#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// Reads one text table: a property list (XML or binary) whose root is a dictionary of texts.
// Entries that are not texts are left out; a file that is missing or does not parse gives nothing.
class LanguageTable {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    static std::optional<Table> read(const std::filesystem::path& file);
    static std::optional<Table> parse(const std::string& bytes);
};
