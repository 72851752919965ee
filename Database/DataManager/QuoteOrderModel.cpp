#include "Database/DataManager/QuoteOrderModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

const TableRebuild::Definition QuoteOrderModel::kOrderRebuild {
    "kalvoria_quote_order",
    "order_id integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL, customer_id INTEGER NOT NULL DEFAULT 0, customer_info_id Varchar(32), vendor_id integer NOT NULL DEFAULT 0, order_number Varchar(32) DEFAULT NULL, order_total double DEFAULT NULL, order_subtotal double DEFAULT NULL, order_tax Float DEFAULT NULL, order_tax_details TEXT DEFAULT NULL, order_shipping Float DEFAULT NULL, order_shipping_tax Float DEFAULT NULL, coupon_discount double DEFAULT NULL, coupon_code Varchar(32) DEFAULT NULL, order_discount double DEFAULT NULL, order_currency Varchar(16) DEFAULT NULL, order_status Varchar(1) DEFAULT NULL, cdate Varchar(100) DEFAULT NULL, mdate Varchar(100) DEFAULT NULL, ship_method Varchar(255) DEFAULT NULL, customer_note TEXT DEFAULT NULL, ip_address Varchar(15) DEFAULT NULL, uploaded integer, customer_name VARCHAR(64)",
    "order_id, customer_id, customer_info_id, vendor_id, order_number, order_total, order_subtotal, order_tax, order_tax_details, order_shipping, order_shipping_tax, coupon_discount, coupon_code, order_discount, order_currency, order_status, cdate, mdate, ship_method, customer_note, ip_address, uploaded, customer_name",
    "",
};

const TableRebuild::Definition QuoteOrderModel::kItemRebuild {
    "kalvoria_quote_order_item",
    "order_item_id integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL, order_id integer DEFAULT NULL, customer_info_id Varchar(32) DEFAULT NULL, vendor_id integer DEFAULT NULL, product_id integer DEFAULT NULL, order_item_sku Varchar(64) DEFAULT NULL, order_item_name Varchar(64) DEFAULT NULL, product_quantity integer DEFAULT NULL, product_item_price double DEFAULT NULL, product_final_price double DEFAULT NULL, order_item_currency Varchar(16) DEFAULT NULL, order_item_subtotal double, order_status Varchar(1) DEFAULT NULL, cdate Varchar(100) DEFAULT NULL, mdate Varchar(100) DEFAULT NULL, product_attribute TEXT DEFAULT NULL",
    "order_item_id, order_id, customer_info_id, vendor_id, product_id, order_item_sku, order_item_name, product_quantity, product_item_price, product_final_price, order_item_currency, order_item_subtotal, order_status, cdate, mdate, product_attribute",
    "CREATE INDEX IF NOT EXISTS kalvoria_quote_order_item_order ON kalvoria_quote_order_item (order_id)",
};

bool QuoteOrderModel::updateVersion()
{
    auto db = checkedDatabase();
    if (!TableRebuild::run(db, kOrderRebuild) || !TableRebuild::run(db, kItemRebuild) || !refreshCustomerNames())
        return false;
    bool orders = db->executeUpdate("ALTER TABLE kalvoria_quote_order ADD discount_rat double");
    bool items = db->executeUpdate("ALTER TABLE kalvoria_quote_order_item ADD discount_rat double");
    return orders && items;
}

bool QuoteOrderModel::refreshCustomerNames()
{
    auto db = checkedDatabase();
    if (!db)
        return false;
    return db->executeUpdate(
        "update kalvoria_quote_order set customer_name = (select c.customer_name from kalvoria_customer c where c.customer_id = kalvoria_quote_order.customer_id) "
        "where customer_id <> 0 and exists (select 1 from kalvoria_customer c where c.customer_id = kalvoria_quote_order.customer_id "
        "and c.customer_name is not null and c.customer_name <> '')");
}
