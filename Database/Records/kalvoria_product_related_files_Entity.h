#pragma once

#include <optional>
#include <string>

// A link of a product to a library file.
struct kalvoria_product_related_files_Entity {
    int product_id = 0;
    std::optional<std::string> product_sku;
    int file_id = 0;
};
