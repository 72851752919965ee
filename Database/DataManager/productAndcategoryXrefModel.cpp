#include "Database/DataManager/productAndcategoryXrefModel.h"

#include <set>

bool productAndcategoryXrefModel::saveToDatabasePxrefC(const std::optional<RecordList<kalvoria_product_category_xref_Entity>>& links)
{
    if (!links)
        return false;
    auto db = database();
    DataBaseTransaction transaction(db);
    if (!transaction.isActive())
        return false;
    std::set<int> products;
    for (const auto& link : *links) {
        if (link && products.insert(link->product_id).second)
            db->executeUpdate("delete from kalvoria_product_category_xref where product_id = ?", {link->product_id});
    }
    for (const auto& link : *links) {
        if (link)
            db->executeUpdate("insert or replace into kalvoria_product_category_xref (category_id, product_id) values (?, ?)", {link->category_id, link->product_id});
    }
    return transaction.commit();
}
