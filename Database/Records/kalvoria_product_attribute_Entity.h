#pragma once

#include <optional>
#include <string>

// One attribute value of a product.
struct kalvoria_product_attribute_Entity {
    int attribute_id = 0;
    int product_id = 0;
    int attribute_fields_id = 0;
    std::optional<std::string> attribute_value;
    // Column selection_list: the product's choices, joined by ",".
    std::optional<std::string> default_value;
};
