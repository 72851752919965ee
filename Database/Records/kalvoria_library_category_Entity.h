#pragma once

#include <optional>
#include <string>

// A category of the sales library.
struct kalvoria_library_category_Entity {
    int id = 0;
    std::optional<std::string> name;
    int ordering = 0;
    int published = 0;
};
