/*
 * Plain record of one product attribute's definition, whose numbers start at 0 and whose texts
 * start absent.
 */
#pragma once

#include <optional>
#include <string>

// The definition of a product attribute.
struct kalvoria_fields_product_attribute_Entity {
    int field_id = 0;
    std::optional<std::string> field_name;
    std::optional<std::string> description;
    std::optional<std::string> selection_list;
    int display = 0;
    int published = 0;
};
