/*
 * Stores product prices and reads them back as one record per product, working out on each read
 * whether the discount applies now. The single and the bulk read both pass their rows through
 * readPrice, which overwrites the record, so the last row of a product wins in both. The bulk read
 * splits its ids into queries of a fixed size. updateVersion has to run before a save, which
 * refuses to write while the discount_rat column is missing.
 */
#include "Database/DataManager/PriceModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

#include <string>

// The third text names the same columns in the same order as the second, so a change to one
// belongs in the other. The index serves the lookups by product_id below.
const TableRebuild::Definition PriceModel::kRebuild {
    "kalvoria_product_price",
    "price_id integer PRIMARY KEY NOT NULL DEFAULT (0), product_id integer, vendor_group_id_list Varchar, vendor_state_id_list Varchar, vendor_id_list Varchar, customer_id_list Varchar, price double, currency Varchar, discount_price double, discount_identifier Varchar, discount_start_date Date DEFAULT (NULL), discount_end_date Date DEFAULT (NULL), discount_publish integer, tier_start_date Date DEFAULT (NULL), tier_end_date Date DEFAULT (NULL), tier_quantity_price Varchar DEFAULT (NULL), tier_publish integer",
    "price_id, product_id, vendor_group_id_list, vendor_state_id_list, vendor_id_list, customer_id_list, price, currency, discount_price, discount_identifier, discount_start_date, discount_end_date, discount_publish, tier_start_date, tier_end_date, tier_quantity_price, tier_publish",
    "CREATE INDEX IF NOT EXISTS kalvoria_product_price_product ON kalvoria_product_price (product_id)",
};

bool PriceModel::updateVersion()
{
    auto db = checkedDatabase();
    if (!TableRebuild::run(db, kRebuild))
        return false;
    // kRebuild does not list discount_rat, so the column is added once the rebuild has succeeded.
    return addColumnIfMissing(*db, "kalvoria_product_price", "discount_rat", "double");
}

namespace {

// The ids of one query of many products' prices; a shorter list repeats its first id, so that
// every such query is one cached statement.
constexpr std::size_t kIdsPerQuery = 256;

// Reads a price row into the record, as the row of its product that is read last.
void readPrice(DataBaseResultSet& row, kalvoria_product_price_Entity& read)
{
    // The record may already hold an earlier row of the product, which may have cleared the flag,
    // so it is set again before the test below.
    read.discount_flag = true;
    read.price_id = row.intForColumn("price_id");
    read.product_id = row.intForColumn("product_id");
    read.vendor_group_id_list = row.stringForColumn("vendor_group_id_list");
    read.vendor_state_id_list = row.stringForColumn("vendor_state_id_list");
    read.price = row.doubleForColumn("price");
    read.currency = row.stringForColumn("currency");
    read.discount_price = row.doubleForColumn("discount_price");
    read.discount_identifier = row.stringForColumn("discount_identifier");
    read.tier_quantity_price = row.stringForColumn("tier_quantity_price");
    read.tier_publish = row.intForColumn("tier_publish");
    read.discontRat = row.doubleForColumn("discount_rat");
    // A missing date reads as the start of 1970.
    auto date = [&](const char* column) { return row.dateForColumn(column).value_or(core::Date()); };
    read.discount_start_date = date("discount_start_date");
    read.discount_end_date = date("discount_end_date");
    read.tier_start_date = date("tier_start_date");
    read.tier_end_date = date("tier_end_date");
    core::Date now = core::Date::now();
    // With the 1970 default, a missing start date never holds the discount back, but a missing end
    // date lies in the past and turns it off. A price of 0 still allows a discount.
    if (now < *read.discount_start_date || now > *read.discount_end_date || read.price < 0)
        read.discount_flag = false;
}

const std::string& pricesOfIdsQuery()
{
    // Built on the first call and kept, so that later calls pass the very same text.
    static const std::string sql = [] {
        std::string marks;
        for (std::size_t i = 0; i < kIdsPerQuery; ++i)
            marks += i ? ", ?" : "?";
        // The rows of a product in the order the one-product query reads them (its index, by
        // rowid), so that the same row is read last.
        return "select * from kalvoria_product_price where product_id in (" + marks + ") order by product_id, price_id";
    }();
    return sql;
}

}

std::shared_ptr<kalvoria_product_price_Entity> PriceModel::getPriceEntityByProductId(int productId)
{
    auto price = std::make_shared<kalvoria_product_price_Entity>();
    auto db = database();
    if (!db)
        return price;
    // Rows go into a second record, so that a read that fails halfway returns the untouched one
    // instead of a half-read price. A product without rows leaves this one as it was made, which
    // gives the same empty record.
    auto read = std::make_shared<kalvoria_product_price_Entity>();
    bool readAll = forEachRow(db->executeQuery("select * from kalvoria_product_price where product_id = ?", {productId}),
        [&](DataBaseResultSet& row) { readPrice(row, *read); });
    return readAll ? read : price;
}

std::unordered_map<int, std::shared_ptr<kalvoria_product_price_Entity>> PriceModel::getPriceEntitiesByProductIds(const std::vector<int>& ids)
{
    std::unordered_map<int, std::shared_ptr<kalvoria_product_price_Entity>> prices;
    auto db = database();
    if (!db)
        return prices;
    // For 300 ids this runs twice, from 0 and from 256. No ids means no query and an empty map.
    for (std::size_t from = 0; from < ids.size(); from += kIdsPerQuery) {
        std::vector<DataBaseValue> values;
        values.reserve(kIdsPerQuery);
        // The query has a fixed number of marks, so each needs a value. In the second round of 300
        // ids, 44 are real and the other 212 marks repeat ids[256]; a repeated id in an "in" list
        // returns no row twice.
        for (std::size_t i = 0; i < kIdsPerQuery; ++i)
            values.emplace_back(ids[from + i < ids.size() ? from + i : from]);
        // Collected apart from prices, so that a failed query can be dropped whole while the
        // products of the other queries stay.
        std::unordered_map<int, std::shared_ptr<kalvoria_product_price_Entity>> part;
        bool readAll = forEachRow(db->executeQuery(pricesOfIdsQuery(), values), [&](DataBaseResultSet& row) {
            // One result holds rows of many products. The first row of a product makes its record
            // and later ones overwrite it, so the row with the highest price_id stays.
            auto& read = part[row.intForColumn("product_id")];
            if (!read)
                read = std::make_shared<kalvoria_product_price_Entity>();
            readPrice(row, *read);
        });
        // As the one-product query, a failed read leaves its products without a price.
        if (readAll)
            prices.merge(part);
    }
    return prices;
}

bool PriceModel::saveToDatabasePrice(const std::optional<RecordList<kalvoria_product_price_Entity>>& prices)
{
    auto db = database();
    // Checked before the batch starts, as the insert names discount_rat and would fail on a table
    // without it. Without a list or a database the check is skipped and saveBatch gives the
    // answer.
    if (prices && db && !hasColumns(*db, "kalvoria_product_price", {"discount_rat"}))
        return false;
    return saveBatch(prices, [](DataBaseConnection& db, const kalvoria_product_price_Entity& p) {
        // The key is price_id, not product_id: a price with a known id replaces that row, while
        // other rows of the same product stay. The values follow the order of the column names.
        return db.executeUpdate("insert or replace into kalvoria_product_price (price_id, product_id, vendor_group_id_list, vendor_state_id_list, vendor_id_list, "
                         "customer_id_list, price, currency, discount_price, discount_identifier, discount_start_date, discount_end_date, discount_publish, "
                         "tier_start_date, tier_end_date, tier_quantity_price, tier_publish, discount_rat) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {p.price_id, p.product_id, p.vendor_group_id_list, p.vendor_state_id_list, p.vendor_id_list, p.customer_id_list, p.price, p.currency,
                p.discount_price, p.discount_identifier, p.discount_start_date, p.discount_end_date, p.discount_publish, p.tier_start_date,
                p.tier_end_date, p.tier_quantity_price, p.tier_publish, p.discontRat});
    });
}
