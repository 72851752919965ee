#include "Database/DataManager/CompareModel.h"

#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/StoreSession.h"

RecordList<kalvoria_compare_Entity> CompareModel::getCompares()
{
    RecordList<kalvoria_compare_Entity> compares;
    auto db = database();
    if (!db)
        return compares;
    std::string clientID = StoreSession::current().clientID;
    auto rows = db->executeQuery("select * from kalvoria_compare");
    while (rows && rows->next()) {
        int productId = rows->intForColumn("product_id");
        if (getPublishByCompareId(productId) == -1)
            continue;
        auto compare = std::make_shared<kalvoria_compare_Entity>();
        compare->product_id = productId;
        compare->product_name = rows->stringForColumn("product_name");
        compare->product_sku = ProductModel::shownSku(rows->stringForColumn("product_sku"), productId, clientID);
        compares.push_back(compare);
    }
    return compares;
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

void CompareModel::deleteSingleCompareByCompareId(int productId)
{
    if (auto db = database())
        db->executeUpdate("delete from kalvoria_compare where product_id = ?", {productId});
}

void CompareModel::deleteAllCompare()
{
    if (auto db = database())
        db->executeUpdate("delete from kalvoria_compare");
}

int CompareModel::getPublishByCompareId(int productId)
{
    auto db = database();
    if (!db)
        return 0;
    auto rows = db->executeQuery("select product_publish from kalvoria_product where product_id = ?", {productId});
    return rows && rows->next() ? rows->intForColumn("product_publish") : 0;
}
