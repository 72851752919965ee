#pragma once

#include "Database/Records/kalvoria_product_Entity.h"

// A favourite: a product of which a favourites row fills product_id, product_sku and product_name.
struct kalvoria_favorite_Entity : kalvoria_product_Entity {
};
