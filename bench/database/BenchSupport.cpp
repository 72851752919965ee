#include "bench/database/BenchSupport.h"

#include "Core/CurrentSession.h"
#include "Core/KalvoriaIdentity.h"
#include "Database/DataManager/DataAccessManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench_support {

namespace {

std::filesystem::path g_folder;

}

void finishStore()
{
    DataAccessManager::releaseDataModel();
    std::error_code error;
    std::filesystem::remove_all(g_folder, error);
}

std::filesystem::path prepareStore(const char* clientID)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvoria-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    g_folder = pattern;
    KalvoriaIdentity::install();
    setenv("KALVORIA_DOCUMENTS_DIR", g_folder.c_str(), 1);
    std::string client = clientID;
    CurrentSession::publish({.accountID = "bench", .clientID = client, .vendorId = 1});
    if (!DataAccessManager::sharedDataModel()->hasModels()) {
        std::fprintf(stderr, "the store did not open (is the bundle folder built?)\n");
        std::exit(1);
    }
    return g_folder;
}

Catalogue makeCatalogue(int count)
{
    Catalogue catalogue;
    catalogue.products.reserve(count);
    catalogue.prices.reserve(count);
    catalogue.images.reserve(count);
    for (int id = 1; id <= count; ++id) {
        auto product = std::make_shared<kalvoria_product_Entity>();
        product->product_id = id;
        product->product_sku = "SKU-" + std::to_string(id);
        product->product_name = "Product " + std::to_string(id % 977) + " model " + std::to_string(id);
        product->product_s_desc = "Short description of product " + std::to_string(id);
        product->product_l_desc = "A longer description that a catalogue carries for every product, number " + std::to_string(id);
        product->product_publish = id % 50 == 0 ? -1 : 1;
        product->product_ordering = id;
        product->product_stock = id % 100;
        product->product_tags = "tag" + std::to_string(id % 20) + ",tag" + std::to_string(id % 7);
        catalogue.products.push_back(product);

        auto price = std::make_shared<kalvoria_product_price_Entity>();
        price->price_id = id;
        price->product_id = id;
        price->price = 10.0 + id % 1000;
        price->currency = id % 2 ? "USD" : "CNY";
        price->discount_price = price->price * 0.9;
        price->discount_start_date = core::Date::fromSecondsSince1970(1.7e9);
        price->discount_end_date = core::Date::fromSecondsSince1970(1.8e9);
        price->discontRat = 90;
        catalogue.prices.push_back(price);

        auto image = std::make_shared<kalvoria_image_Entity>();
        image->image_id = id;
        image->key_id = id;
        image->key_type = "product";
        image->image_thumb_address = "thumb_" + std::to_string(id) + ".jpg";
        image->image_full_address = "full_" + std::to_string(id) + ".jpg";
        image->image_isdault = 1;
        image->image_publis = 1;
        catalogue.images.push_back(image);
    }
    return catalogue;
}

}
