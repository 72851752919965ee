#pragma once

#include <optional>
#include <string>

// A category of the catalogue tree.
struct kalvoria_category_Entity {
    int category_id = 0;
    std::optional<std::string> category_name;
    std::optional<std::string> category_code;
    std::optional<std::string> category_type;
    int category_publish = 0;
    int category_ordering = 0;
    int category_parent_id = 0;
    // No column: the count shown beside the category.
    int category_numberOfProducts = 0;
};
