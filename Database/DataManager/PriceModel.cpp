#include "Database/DataManager/PriceModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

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
    return db->executeUpdate("ALTER TABLE kalvoria_product_price ADD discount_rat double ");
}
