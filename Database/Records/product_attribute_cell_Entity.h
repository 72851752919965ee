#pragma once

#include <optional>
#include <string>

// One attribute as shown and chosen; no table of its own.
struct product_attribute_cell_Entity {
    int field_id = 0;
    std::optional<std::string> fieldName;
    std::optional<std::string> attributeValue;
    // The choices, joined by ",".
    std::optional<std::string> attributeList;
};
