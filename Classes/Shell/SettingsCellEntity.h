#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

// One row of a settings page: its kind, its title (a language text) and its value (a flag, a
// text, the rows of a page or the texts of a list; empty for none).
struct SettingsCellEntity {
    int cellType = 0;
    std::string cellTitle;
    std::any cellValue;
};

using SettingsRows = std::vector<std::shared_ptr<SettingsCellEntity>>;
