/*
 * Reads the published products whose SKUs a product's stored comma list names, and stores such
 * lists. The read takes two queries on one connection: the first fetches the list and is closed,
 * the second selects the products by SKU and sorts them by name, so the order of the list is not
 * kept.
 */
#include "Database/DataManager/ProductRelatedModel.h"

#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/Records/CommaList.h"

std::optional<RecordList<kalvoria_product_Entity>> ProductRelatedModel::getrelatedProductIDsByProductid(int productId)
{
    auto db = database();
    if (!db)
        return std::nullopt;
    auto rows = db->executeQuery("select related_product_sku from kalvoria_product_related where product_id = ?", {productId});
    if (!rows || !rows->next())
        return std::nullopt;
    auto text = rows->stringForColumn("related_product_sku");
    rows->close();
    if (!text || text->size() < 2)
        return std::nullopt;
    auto skus = comma_list::split(*text);
    std::string sql = "select * from kalvoria_product where product_publish = 1 and product_sku in (";
    std::vector<DataBaseValue> values;
    for (const auto& sku : skus) {
        // One mark for each SKU, so that the texts are bound and never become part of the SQL:
        // three SKUs give "(?, ?, ?)".
        sql += values.empty() ? "?" : ", ?";
        values.emplace_back(sku);
    }
    sql += ") order by product_name";
    return ProductModel::readProducts(db->executeQuery(sql, values));
}

bool ProductRelatedModel::saveToDatabaseProductrelated(const std::optional<RecordList<kalvoria_product_related_Entity>>& related)
{
    return saveBatch(related, [](DataBaseConnection& db, const kalvoria_product_related_Entity& r) {
        return db.executeUpdate("insert or replace into kalvoria_product_related (product_id, related_product_sku) values (?, ?)", {r.product_id, r.related_product_sku});
    });
}
