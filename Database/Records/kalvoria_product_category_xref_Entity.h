#pragma once

// A link of a product to a category (0: filed under none).
struct kalvoria_product_category_xref_Entity {
    int category_id = 0;
    int product_id = 0;
};
