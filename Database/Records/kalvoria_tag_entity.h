#pragma once

#include <optional>
#include <string>
#include <vector>

// A product tag.
struct kalvoria_tag_entity {
    int tag_id = 0;
    std::optional<std::string> tag_name;
    // No column: the ids of the tag's products, filled by the tag queries.
    std::optional<std::vector<int>> products;
};
