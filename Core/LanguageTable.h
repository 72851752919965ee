#pragma once

#include "Core/Language.h"

#include <filesystem>
#include <optional>
#include <string>

// Reads one text table: a property list (XML or binary) whose root is a dictionary of texts.
// Entries that are not texts are left out; a file that is missing or does not parse gives nothing.
// Linking this reader makes it the language service's (Language::setTableReader) before main runs,
// so that only programs that show texts link the property-list library.
class LanguageTable {
public:
    using Table = Language::Table;

    [[nodiscard]] static std::optional<Table> read(const std::filesystem::path& file);
    [[nodiscard]] static std::optional<Table> parse(const std::string& bytes);
};
