// Fills 100,000 products and times a product search and a category listing on them.
#include "bench/database/BenchSupport.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Database/Records/kalvoria_category_Entity.h"
#include "Database/Records/kalvoria_product_category_xref_Entity.h"
#include "tools/samples/LargeClient.h"

#include <cstdio>

using namespace bench_support;
using namespace samples;

// The products, categories and links are all built in memory before any timing starts, so the fill
// figure covers only the three saves. Each query then runs once through the same manager, and its
// row count is kept to be printed beside its time. The store is prepared before the manager is
// first asked for, and finished after the last figure is printed.
int main()
{
    constexpr int kProducts = 100000;
    constexpr int kCategories = 100;
    prepareStore("bench-search");
    auto catalogue = makeCatalogue(kProducts);
    auto manager = DataAccessManager::sharedDataModel();

    RecordList<kalvoria_category_Entity> categories;
    for (int id = 1; id <= kCategories; ++id) {
        auto category = std::make_shared<kalvoria_category_Entity>();
        category->category_id = id;
        category->category_name = "Category " + std::to_string(id);
        category->category_publish = 1;
        categories.push_back(category);
    }
    RecordList<kalvoria_product_category_xref_Entity> links;
    for (const auto& product : catalogue.products) {
        auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
        link->product_id = product->product_id;
        // The remainder runs from 0 to 99, so adding 1 keeps the link within the category ids 1 to
        // 100 made above: product 4242 goes to category 43, product 100 to category 1.
        link->category_id = product->product_id % kCategories + 1;
        links.push_back(link);
    }
    double fill = secondsOf([&] {
        // The first save that fails skips those after it; the message goes to standard error and
        // the queries still run.
        if (!manager->saveToDatabaseProduct(catalogue.products) || !manager->saveToDatabaseCategory(categories) || !manager->saveToDatabasePxrefC(links))
            std::fprintf(stderr, "the catalogue could not be saved\n");
    });

    std::size_t found = 0;
    double narrow = secondsOf([&] { found = manager->getProductsBySearchString(std::string("model 4242")).size(); });
    std::size_t broad = 0;
    double wide = secondsOf([&] { broad = manager->getProductsBySearchString(std::string("tag1")).size(); });
    std::size_t listed = 0;
    // Category 7 holds the products whose id leaves 6 when divided by 100, such as 106 and 4206.
    double category = secondsOf([&] { listed = manager->getProductsByCategory_id(7).size(); });

    std::printf("products: %d in %d categories (filled in %.3f s)\n", kProducts, kCategories, fill);
    std::printf("search \"model 4242\": %zu products in %.3f s\n", found, narrow);
    std::printf("search \"tag1\":       %zu products in %.3f s\n", broad, wide);
    std::printf("category 7 listing:  %zu products in %.3f s\n", listed, category);
    finishStore();
    return 0;
}
