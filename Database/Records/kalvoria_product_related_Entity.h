#pragma once

#include <optional>
#include <string>

// The related products of a product.
struct kalvoria_product_related_Entity {
    int product_id = 0;
    // SKUs joined by ",".
    std::optional<std::string> related_product_sku;
};
