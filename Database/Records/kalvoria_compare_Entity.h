#pragma once

#include <optional>
#include <string>

// A row of the compare list.
struct kalvoria_compare_Entity {
    int product_id = 0;
    std::optional<std::string> product_sku;
    std::optional<std::string> product_name;
};
