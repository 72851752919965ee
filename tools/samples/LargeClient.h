#pragma once

// The large client of the benchmarks and the screenshot scenes, made in its store without a
// synchronisation: generated products with their prices and images, twenty categories, and
// customers with their fields, addresses and contacts.

#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_image_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Database/Records/kalvoria_product_price_Entity.h"

class DataAccessManager;

namespace samples {

struct Catalogue {
    RecordList<kalvoria_product_Entity> products;
    RecordList<kalvoria_product_price_Entity> prices;
    RecordList<kalvoria_image_Entity> images;
};

// Products 1..count, one in fifty unpublished, each with a price and a default image.
Catalogue makeCatalogue(int count);
// The twenty categories (ids 1..kCategories, in this order) and the category a product is filed
// under: one in a hundred (ids ending in 01) under none (0), the rest spread over the twenty.
constexpr int kCategories = 20;
extern const char* const kCategoryNames[kCategories];
int categoryOf(int productId);
// Those categories and one link per product.
bool fillCategories(DataAccessManager& store, const RecordList<kalvoria_product_Entity>& products);
// Customers 1..count with the recognised fields and one of the client's own, one or two
// addresses and a contact each.
bool fillCustomers(DataAccessManager& store, int count);

}
