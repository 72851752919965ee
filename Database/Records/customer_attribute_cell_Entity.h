#pragma once

#include "Database/Records/product_attribute_cell_Entity.h"

// A customer attribute as shown.
struct customer_attribute_cell_Entity : product_attribute_cell_Entity {
};
