/*
 * Reads and writes kalvoria_compare, in which product_id identifies a row. The list read hides
 * rows by the product's state and replaces the stored SKU with what shownSku gives for the current
 * client, whereas the single-row read returns the SKU as stored. getPublishByCompareId looks in
 * kalvoria_product instead, so it answers for products outside the comparison too.
 */
#include "Database/DataManager/CompareModel.h"

#include "Core/CurrentSession.h"
#include "Database/DataManager/ProductModel.h"

RecordList<kalvoria_compare_Entity> CompareModel::getCompares()
{
    std::string clientID = CurrentSession::snapshot()->clientID;
    // Using "not exists" rather than a join keeps a row whose product is absent from
    // kalvoria_product. A product_publish of 0, 1 or null stays listed as well; -1 alone hides the
    // row.
    return readRecords<kalvoria_compare_Entity>(
        query("select c.product_id as product_id, c.product_sku as product_sku, c.product_name as product_name from kalvoria_compare c "
              "where not exists (select 1 from kalvoria_product p where p.product_id = c.product_id and p.product_publish = -1)"),
        [&](const DataBaseResultSet& row, kalvoria_compare_Entity& compare) {
            compare.product_id = row.intForColumn("product_id");
            compare.product_name = row.stringForColumn("product_name");
            // Needs compare.product_id, so the id has to be read first.
            compare.product_sku = ProductModel::shownSku(row.stringForColumn("product_sku"), compare.product_id, clientID);
        });
}

std::shared_ptr<kalvoria_compare_Entity> CompareModel::getCompareByCompareId(int productId)
{
    auto db = database();
    if (!db)
        return nullptr;
    auto rows = db->executeQuery("select * from kalvoria_compare where product_id = ?", {productId});
    if (!rows || !rows->next())
        return nullptr;
    auto compare = std::make_shared<kalvoria_compare_Entity>();
    compare->product_id = rows->intForColumn("product_id");
    compare->product_sku = rows->stringForColumn("product_sku");
    compare->product_name = rows->stringForColumn("product_name");
    return compare;
}

bool CompareModel::saveToDatabaseCompare(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name)
{
    auto db = database();
    return db && db->executeUpdate("insert into kalvoria_compare (product_id, product_sku, product_name) values (?, ?, ?)", {productId, sku, name});
}

bool CompareModel::deleteSingleCompareByCompareId(int productId)
{
    auto db = database();
    return db && db->executeUpdate("delete from kalvoria_compare where product_id = ?", {productId});
}

bool CompareModel::deleteAllCompare()
{
    auto db = database();
    return db && db->executeUpdate("delete from kalvoria_compare");
}

int CompareModel::getPublishByCompareId(int productId)
{
    auto db = database();
    if (!db)
        return 0;
    auto rows = db->executeQuery("select product_publish from kalvoria_product where product_id = ?", {productId});
    // 0 can also mean that the query failed or that the stored value is 0.
    return rows && rows->next() ? rows->intForColumn("product_publish") : 0;
}
