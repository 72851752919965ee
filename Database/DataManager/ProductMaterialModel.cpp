#include "Database/DataManager/ProductMaterialModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

bool ProductMaterialModel::updateVersion()
{
    auto db = checkedDatabase();
    if (!db || !db->executeUpdate(kCreateTable))
        return false;
    return db->executeUpdate("ALTER TABLE kalvoria_product_related_file ADD product_id integer");
}
