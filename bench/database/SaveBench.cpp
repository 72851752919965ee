// Saves 100,000 products with their price and image rows through the facade, then the same rows
// through bare prepared statements in one transaction, and prints both times and their ratio.
#include "bench/database/BenchSupport.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/ShortTextTokenizer.h"
#include "Platform/Foundation/Locations.h"
#include "tools/samples/LargeClient.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

using namespace bench_support;
using namespace samples;

namespace {

constexpr int kProducts = 100000;

// Parameter indexes count from 1. SQLITE_STATIC makes SQLite keep the pointer without copying the
// text, so the string must stay alive and unchanged until the statement has been stepped; the rows
// here belong to the catalogue, which outlives the save. A missing value is stored as NULL, while
// an empty string stays an empty text.
void bindText(sqlite3_stmt* statement, int index, const std::optional<std::string>& text)
{
    if (text)
        sqlite3_bind_text(statement, index, text->data(), int(text->size()), SQLITE_STATIC);
    else
        sqlite3_bind_null(statement, index);
}

// Stores a date as a real number of seconds since 1970, and a missing one as NULL.
void bindDate(sqlite3_stmt* statement, int index, const std::optional<core::Date>& date)
{
    if (date)
        sqlite3_bind_double(statement, index, date->secondsSince1970());
    else
        sqlite3_bind_null(statement, index);
}

// Runs the statement for one row and readies it for the next. The reset is needed because SQLite
// refuses new bindings on a statement that has been stepped and not reset; clearing drops the
// pointers bindText left behind. A failed row is reported and the loop goes on.
void stepAndReset(sqlite3_stmt* statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE)
        std::fprintf(stderr, "bare statement failed\n");
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

// Ends the process on failure, so callers use the result without a check. The caller owns the
// statement and must finalize it.
sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    return statement;
}

// Writes the catalogue over a connection of its own. The caller times the whole call, so opening,
// preparing, committing and closing count as well as the rows.
void saveBare(const std::filesystem::path& file, const Catalogue& catalogue)
{
    sqlite3* db = nullptr;
    // A tokenizer is registered per connection, so this one needs it before running SQL that
    // relies on it.
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK || !ShortTextTokenizer::registerWith(db))
        std::exit(1);
    // The bind calls below go by position: the number passed to each must match its column's place
    // in this list, here 1 to 11.
    auto product = prepare(db, "insert or replace into kalvoria_product (product_id, product_sku, product_name, product_s_desc, product_l_desc, product_publish, "
                               "product_ordering, product_stock, product_sale, product_buy, product_tags) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Runs once per product, so its cost is in the bare time even when a product has no attribute
    // rows.
    auto attributes = prepare(db, "delete from kalvoria_product_attribute where product_id = ?");
    auto price = prepare(db, "insert or replace into kalvoria_product_price (price_id, product_id, vendor_group_id_list, vendor_state_id_list, vendor_id_list, "
                             "customer_id_list, price, currency, discount_price, discount_identifier, discount_start_date, discount_end_date, discount_publish, "
                             "tier_start_date, tier_end_date, tier_quantity_price, tier_publish, discount_rat) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    auto image = prepare(db, "insert or replace into kalvoria_image (image_id, key_id, key_type, image_thumb_address, image_full_address, image_isdault, "
                             "image_s_desc, image_l_desc, image_publis, image_ordering) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Without an open transaction each statement would commit by itself, two for every product
    // before prices and images are counted, and the commits would dominate the time.
    sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
    for (const auto& p : catalogue.products) {
        sqlite3_bind_int(product, 1, p->product_id);
        bindText(product, 2, p->product_sku);
        bindText(product, 3, p->product_name);
        bindText(product, 4, p->product_s_desc);
        bindText(product, 5, p->product_l_desc);
        sqlite3_bind_int(product, 6, p->product_publish);
        sqlite3_bind_int(product, 7, p->product_ordering);
        sqlite3_bind_int(product, 8, p->product_stock);
        sqlite3_bind_int(product, 9, p->product_sale);
        sqlite3_bind_int(product, 10, p->product_buy);
        bindText(product, 11, p->product_tags);
        stepAndReset(product);
        sqlite3_bind_int(attributes, 1, p->product_id);
        stepAndReset(attributes);
    }
    for (const auto& p : catalogue.prices) {
        sqlite3_bind_int(price, 1, p->price_id);
        sqlite3_bind_int(price, 2, p->product_id);
        bindText(price, 3, p->vendor_group_id_list);
        bindText(price, 4, p->vendor_state_id_list);
        bindText(price, 5, p->vendor_id_list);
        bindText(price, 6, p->customer_id_list);
        sqlite3_bind_double(price, 7, p->price);
        bindText(price, 8, p->currency);
        sqlite3_bind_double(price, 9, p->discount_price);
        bindText(price, 10, p->discount_identifier);
        bindDate(price, 11, p->discount_start_date);
        bindDate(price, 12, p->discount_end_date);
        sqlite3_bind_int(price, 13, p->discount_publish);
        bindDate(price, 14, p->tier_start_date);
        bindDate(price, 15, p->tier_end_date);
        bindText(price, 16, p->tier_quantity_price);
        sqlite3_bind_int(price, 17, p->tier_publish);
        sqlite3_bind_double(price, 18, p->discontRat);
        stepAndReset(price);
    }
    for (const auto& i : catalogue.images) {
        sqlite3_bind_int(image, 1, i->image_id);
        sqlite3_bind_int(image, 2, i->key_id);
        bindText(image, 3, i->key_type);
        bindText(image, 4, i->image_thumb_address);
        bindText(image, 5, i->image_full_address);
        sqlite3_bind_int(image, 6, i->image_isdault);
        bindText(image, 7, i->image_s_desc);
        bindText(image, 8, i->image_l_desc);
        sqlite3_bind_int(image, 9, i->image_publis);
        sqlite3_bind_int(image, 10, i->image_ordering);
        stepAndReset(image);
    }
    // The search indexes take the saved rows as the store gives them: in one statement each.
    for (const auto& statement : ProductModel::reindexPendingSql())
        sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr);
    // The index statements run before this, so rows and indexes are committed together.
    sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so they
    // go first.
    for (auto statement : {product, attributes, price, image})
        sqlite3_finalize(statement);
    sqlite3_close(db);
}

}

// prepareStore comes first because the facade works in the folder it sets up. The catalogue is
// built outside both timings and handed to both saves, so they write the same rows.
int main()
{
    auto folder = prepareStore("bench-save");
    auto catalogue = makeCatalogue(kProducts);
    auto manager = DataAccessManager::sharedDataModel();

    double facade = secondsOf([&] {
        // The first save that fails skips the ones after it.
        bool saved = manager->saveToDatabaseProduct(catalogue.products) && manager->saveToDatabasePrice(catalogue.prices)
            && manager->saveToDatabaseImage(catalogue.images);
        if (!saved)
            std::fprintf(stderr, "the facade save failed\n");
    });

    // The copy brings the tables the bare inserts need and holds none of the rows the facade has
    // just saved. It lies in the bench's folder, so finishStore removes it too, and copying is not
    // timed.
    auto bareFile = folder / "bare.sqlite";
    std::filesystem::copy_file(core::Locations::bundleFolder() / DataAccessManager::kDatabaseFileName, bareFile);
    double bare = secondsOf([&] { saveBare(bareFile, catalogue); });

    std::printf("products with price and image rows: %d\n", kProducts);
    std::printf("through the facade:          %.3f s\n", facade);
    std::printf("bare prepared statements:    %.3f s\n", bare);
    // With 3.0 s through the facade and 2.0 s bare this prints 1.50, just within the goal. The
    // figure is only printed: the exit code is 0 whatever it is.
    std::printf("ratio (goal at most 1.5):    %.2f\n", facade / bare);
    finishStore();
    return 0;
}
