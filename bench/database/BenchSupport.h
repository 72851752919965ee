#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_image_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Database/Records/kalvoria_product_price_Entity.h"

#include <chrono>
#include <filesystem>

class DataAccessManager;

namespace bench_support {

struct Catalogue {
    RecordList<kalvoria_product_Entity> products;
    RecordList<kalvoria_product_price_Entity> prices;
    RecordList<kalvoria_image_Entity> images;
};

// Points the store's Documents folder into a fresh temporary folder and opens the facade for a
// client of that name; finishStore() closes the store and removes the folder.
std::filesystem::path prepareStore(const char* clientID);
void finishStore();
Catalogue makeCatalogue(int count);
// The large client's twenty categories (ids 1..kCategories, in this order) and the category a
// product is filed under: one in a hundred (ids ending in 01) under none (0), the rest spread
// over the twenty.
constexpr int kCategories = 20;
extern const char* const kCategoryNames[kCategories];
int categoryOf(int productId);
// Those categories and one link per product.
bool fillCategories(DataAccessManager& store, const RecordList<kalvoria_product_Entity>& products);
// Customers 1..count with the recognised fields and one of the client's own, one or two
// addresses and a contact each.
bool fillCustomers(DataAccessManager& store, int count);

template <class Work>
double secondsOf(Work work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}
