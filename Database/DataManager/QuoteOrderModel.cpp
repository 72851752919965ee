#include "Database/DataManager/QuoteOrderModel.h"

#include "Classes/Services/CurrentSession.h"
#include "Database/DataManager/CustomerModel.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseSavePoint.h"
#include "Database/DataManager/ProductModel.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/TextCase.h"

#include <utility>
#include <vector>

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

namespace {

std::string orEmpty(const std::optional<std::string>& text)
{
    return text.value_or("");
}

int statusValue(signed char status)
{
    return status != 0 ? 1 : 0;
}

// "MM/dd/yyyy HH:mm:ss" ranked by the moment it names: year, month, day, then the time.
constexpr const char* kNewestFirst =
    " order by substr(cdate, 7, 4) desc, substr(cdate, 1, 2) desc, substr(cdate, 4, 2) desc, substr(cdate, 12) desc, order_id desc";

}

void QuoteOrderModel::setLookups(std::weak_ptr<CustomerModel> customers, std::weak_ptr<ProductModel> products)
{
    m_customers = std::move(customers);
    m_products = std::move(products);
}

std::shared_ptr<CustomerModel> QuoteOrderModel::customers() const
{
    if (auto model = m_customers.lock())
        return model;
    return std::make_shared<CustomerModel>();
}

std::shared_ptr<ProductModel> QuoteOrderModel::products() const
{
    if (auto model = m_products.lock())
        return model;
    return std::make_shared<ProductModel>();
}

RecordList<QuoteOrderEntity> QuoteOrderModel::fetchQuoteOrders(int kind, const std::optional<std::string>& search)
{
    std::string sql = "select * from kalvoria_quote_order where 1 = 1";
    if (kind == 1)
        sql += " and uploaded = 1";
    else if (kind == 2)
        sql += " and uploaded = 0";
    std::vector<DataBaseValue> values;
    if (search && !search->empty()) {
        sql += " and (lower(customer_name) like ? or lower(order_number) like ?)";
        std::string pattern = "%" + core::lowerCased(*search) + "%";
        values = {pattern, pattern};
    }
    sql += kNewestFirst;
    auto rows = query(sql, values);
    auto customerModel = customers();
    return readRecords<QuoteOrderEntity>(rows, [&](const DataBaseResultSet& row, QuoteOrderEntity& order) {
        order.serial = row.intForColumn("order_id");
        order.customer = customerModel->getCustomerByCustomerId(row.intForColumn("customer_id"));
        if (!order.customer->customer_name || order.customer->customer_name->empty())
            order.customer->customer_name = row.stringForColumn("customer_name").value_or("");
        order.customerInfo = row.stringForColumn("customer_info_id");
        order.number = row.stringForColumn("order_number");
        order.subtotal = row.doubleForColumn("order_subtotal");
        order.tax = row.doubleForColumn("order_tax");
        order.taxDetails = row.stringForColumn("order_tax_details");
        order.shipping = row.doubleForColumn("order_shipping");
        order.shippingTax = row.doubleForColumn("order_shipping_tax");
        order.couponDiscount = row.doubleForColumn("coupon_discount");
        order.couponCode = row.stringForColumn("coupon_code");
        order.setDiscount(row.doubleForColumn("order_discount"));
        order.currency = row.stringForColumn("order_currency");
        order.status = static_cast<signed char>(row.intForColumn("order_status"));
        order.cdate = row.stringForColumn("cdate");
        order.mdate = row.stringForColumn("mdate");
        order.shippingMethod = row.stringForColumn("ship_method");
        order.setCustomerNote(row.stringForColumn("customer_note"));
        order.ipAddress = row.stringForColumn("ip_address");
        order.uploaded = row.boolForColumn("uploaded");
        order.discountRat = row.doubleForColumn("discount_rat");
        order.items = fetchQuoteOrderItemsWithQuoteOrder(order.serial).value_or(RecordList<QuoteOrderItemEntity> {});
    });
}

std::optional<RecordList<QuoteOrderItemEntity>> QuoteOrderModel::fetchQuoteOrderItemsWithQuoteOrder(int orderId)
{
    if (orderId == 0)
        return std::nullopt;
    auto productModel = products();
    auto rows = query("select * from kalvoria_quote_order_item where order_id = ? order by order_item_id", {orderId});
    return readRecords<QuoteOrderItemEntity>(rows, [&](const DataBaseResultSet& row, QuoteOrderItemEntity& item) {
        item.serial = row.intForColumn("order_item_id");
        item.orderID = row.intForColumn("order_id");
        item.customerInfo = row.stringForColumn("customer_info_id");
        item.sku = row.stringForColumn("order_item_sku");
        item.name = row.stringForColumn("order_item_name");
        item.quantity = row.intForColumn("product_quantity");
        item.price = row.doubleForColumn("product_item_price");
        item.finalPrice = row.doubleForColumn("product_final_price");
        item.currency = row.stringForColumn("order_item_currency");
        item.status = static_cast<signed char>(row.intForColumn("order_status"));
        item.cdate = row.stringForColumn("cdate");
        item.mdate = row.stringForColumn("mdate");
        item.attributes = row.stringForColumn("product_attribute");
        item.setDiscontRat(row.doubleForColumn("discount_rat"));
        item.product = productModel->getAllProductByProductId(row.intForColumn("product_id"));
        if (item.product)
            item.product->attributes = item.attributes;
    });
}

std::string QuoteOrderModel::generateNewOrderNumber()
{
    return CurrentSession::snapshot()->accountID + "_" + core::DateFormatter::format(core::Date::now(), "yyMMddHHmmss");
}

int QuoteOrderModel::retriveMaxOrderID()
{
    auto db = database();
    auto rows = db ? db->executeQuery("select max(order_id) as largest from kalvoria_quote_order") : nullptr;
    return rows && rows->next() ? rows->intForColumn("largest") : 0;
}

int QuoteOrderModel::retriveMaxOrderItemID()
{
    auto db = database();
    auto rows = db ? db->executeQuery("select max(order_item_id) as largest from kalvoria_quote_order_item") : nullptr;
    return rows && rows->next() ? rows->intForColumn("largest") : 0;
}

int QuoteOrderModel::saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order)
{
    auto db = database();
    if (!order || !db)
        return 0;
    if (!order->number)
        order->number = generateNewOrderNumber();
    if (order->serial == 0)
        order->serial = retriveMaxOrderID() + 1;
    const auto& customer = order->customer;
    bool written = db->executeUpdate(
        "insert or replace into kalvoria_quote_order (order_id, customer_id, customer_name, customer_info_id, vendor_id, order_number, order_total, "
        "order_subtotal, order_tax, order_shipping, order_shipping_tax, order_tax_details, coupon_discount, coupon_code, order_discount, order_currency, "
        "order_status, cdate, mdate, ship_method, customer_note, ip_address, uploaded, discount_rat) "
        "values (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {order->serial, customer ? customer->customer_id : 0, customer ? orEmpty(customer->customer_name) : std::string(), orEmpty(order->customerInfo),
            orEmpty(order->number), order->total(), order->originalTotal(), float(order->tax), float(order->shipping), float(order->shippingTax),
            orEmpty(order->taxDetails), order->couponDiscount, orEmpty(order->couponCode), order->discount(), orEmpty(order->currency),
            std::to_string(statusValue(order->status)), orEmpty(order->cdate), orEmpty(order->mdate), orEmpty(order->shippingMethod),
            order->customerNote(), orEmpty(order->ipAddress), order->uploaded ? 1 : 0, order->discountRat});
    if (!written)
        return 0;
    for (const auto& item : order->items) {
        if (item && !saveItem(*item, order->serial))
            return 0;
    }
    return order->serial;
}

int QuoteOrderModel::saveQuoteOrderReplacingItems(const std::shared_ptr<QuoteOrderEntity>& order)
{
    auto db = database();
    if (!order || !db)
        return 0;
    // What the attempt may give the records, to be taken back when it fails.
    int serial = order->serial;
    auto number = order->number;
    std::vector<std::pair<int, int>> itemIds;
    for (const auto& item : order->items)
        itemIds.emplace_back(item ? item->serial : 0, item ? item->orderID : 0);

    DataBaseSavePoint savePoint(db, "save_quote_order");
    int saved = 0;
    if (savePoint.isActive() && removeQuoteOrderItemsByQuoteOrderID(order->serial))
        saved = saveQuoteOrder(order);
    if (saved != 0 && savePoint.release())
        return saved;
    savePoint.rollback();
    order->serial = serial;
    order->number = number;
    for (std::size_t i = 0; i < order->items.size(); ++i) {
        if (order->items[i]) {
            order->items[i]->serial = itemIds[i].first;
            order->items[i]->orderID = itemIds[i].second;
        }
    }
    return 0;
}

bool QuoteOrderModel::saveQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item)
{
    return !item || saveItem(*item, item->orderID);
}

bool QuoteOrderModel::saveItem(QuoteOrderItemEntity& item, int orderId)
{
    auto db = database();
    if (!db)
        return false;
    if (item.serial == 0) {
        item.orderID = orderId;
        item.serial = retriveMaxOrderItemID() + 1;
    }
    return db->executeUpdate(
        "insert or replace into kalvoria_quote_order_item (order_item_id, order_id, customer_info_id, vendor_id, product_id, order_item_sku, order_item_name, "
        "product_quantity, product_item_price, product_final_price, order_item_currency, order_item_subtotal, order_status, cdate, mdate, product_attribute, discount_rat) "
        "values (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {item.serial, item.orderID, orEmpty(item.customerInfo), item.product ? item.product->product_id : 0, orEmpty(item.sku), orEmpty(item.name),
            item.quantity, item.price, item.finalPrice, orEmpty(item.currency), item.subtotal(), std::to_string(statusValue(item.status)),
            orEmpty(item.cdate), orEmpty(item.mdate), orEmpty(item.attributes), item.discontRat()});
}

bool QuoteOrderModel::removeQuoteOrder(int orderId)
{
    auto db = database();
    if (!db || !db->executeUpdate("delete from kalvoria_quote_order where order_id = ?", {orderId}))
        return false;
    return removeQuoteOrderItemsByQuoteOrderID(orderId);
}

bool QuoteOrderModel::removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item)
{
    auto db = database();
    return item && db && db->executeUpdate("delete from kalvoria_quote_order_item where order_item_id = ?", {item->serial});
}

bool QuoteOrderModel::removeQuoteOrderItemsByQuoteOrderID(int orderId)
{
    auto db = database();
    return db && db->executeUpdate("delete from kalvoria_quote_order_item where order_id = ?", {orderId});
}

void QuoteOrderModel::setQuoteOrdersToUploaded(int orderId)
{
    auto db = database();
    if (!db)
        return;
    if (orderId == 0)
        db->executeUpdate("update kalvoria_quote_order set uploaded = 1");
    else
        db->executeUpdate("update kalvoria_quote_order set uploaded = 1 where order_id = ?", {orderId});
}

bool QuoteOrderModel::updateOrderTable(const std::optional<RecordList<kalvoria_customer_Entity>>& customers)
{
    return saveInTransaction(customers.value_or(RecordList<kalvoria_customer_Entity> {}), [](DataBaseConnection& db, const kalvoria_customer_Entity& c) {
        db.executeUpdate("update kalvoria_quote_order set customer_id = ? where customer_id = ?", {c.customer_id, c.pid});
    });
}

nlohmann::ordered_json QuoteOrderModel::fetchQuoteOrderItemsDicWithQuoteOrder(int orderId)
{
    auto items = nlohmann::ordered_json::array();
    auto db = database();
    auto rows = db ? db->executeQuery("select * from kalvoria_quote_order_item where order_id = ? order by order_item_id", {orderId}) : nullptr;
    while (rows && rows->next()) {
        auto text = [&](const char* column) { return rows->stringForColumn(column).value_or(""); };
        nlohmann::ordered_json item;
        item["order_item_id"] = rows->intForColumn("order_item_id");
        item["order_id"] = rows->intForColumn("order_id");
        item["customer_info_id"] = text("customer_info_id");
        item["vendor_id"] = rows->intForColumn("vendor_id");
        item["product_id"] = rows->intForColumn("product_id");
        item["order_item_sku"] = text("order_item_sku");
        item["order_item_name"] = text("order_item_name");
        item["product_quantity"] = rows->intForColumn("product_quantity");
        item["product_item_price"] = rows->doubleForColumn("product_item_price");
        item["product_final_price"] = rows->doubleForColumn("product_final_price");
        item["order_item_currency"] = text("order_item_currency");
        item["order_item_subtotal"] = rows->doubleForColumn("order_item_subtotal");
        item["order_status"] = rows->intForColumn("order_status");
        item["cdate"] = text("cdate");
        item["mdate"] = text("mdate");
        item["product_attribute"] = text("product_attribute");
        item["discount_rat"] = rows->doubleForColumn("discount_rat");
        items.push_back(std::move(item));
    }
    return items;
}

nlohmann::ordered_json QuoteOrderModel::fetchUnsubmittedQuoteOrdersDic(int orderId)
{
    nlohmann::ordered_json payload;
    payload["order"] = nlohmann::ordered_json::array();
    auto db = database();
    if (!db)
        return payload;
    auto rows = orderId == 0 ? db->executeQuery("select * from kalvoria_quote_order where uploaded = 0 order by order_id")
                             : db->executeQuery("select * from kalvoria_quote_order where uploaded = 0 and order_id = ? order by order_id", {orderId});
    int vendorId = CurrentSession::snapshot()->vendorId;
    while (rows && rows->next()) {
        auto text = [&](const char* column) { return rows->stringForColumn(column).value_or(""); };
        int id = rows->intForColumn("order_id");
        int customerId = rows->intForColumn("customer_id");
        nlohmann::ordered_json order;
        order["order_id"] = id;
        order["customer_id"] = customerId < 0 ? 0 : customerId;
        order["customer_info_id"] = text("customer_info_id");
        order["customer_name"] = text("customer_name");
        order["vendor_id"] = vendorId;
        order["order_number"] = text("order_number");
        order["order_total"] = rows->doubleForColumn("order_total");
        order["order_subtotal"] = rows->doubleForColumn("order_subtotal");
        order["order_tax"] = rows->doubleForColumn("order_tax");
        order["order_tax_details"] = text("order_tax_details");
        order["order_shipping"] = double(float(rows->doubleForColumn("order_shipping")));
        order["order_shipping_tax"] = double(float(rows->doubleForColumn("order_shipping_tax")));
        order["coupon_discount"] = rows->doubleForColumn("coupon_discount");
        order["coupon_code"] = text("coupon_code");
        order["order_discount"] = rows->doubleForColumn("order_discount");
        order["order_currency"] = text("order_currency");
        order["order_status"] = rows->intForColumn("order_status");
        order["cdate"] = text("cdate");
        order["mdate"] = text("mdate");
        order["ship_method"] = text("ship_method");
        order["customer_note"] = text("customer_note");
        order["ip_address"] = text("ip_address");
        order["uploaded"] = rows->boolForColumn("uploaded");
        order["discount_rats"] = rows->doubleForColumn("discount_rat");
        order["order_item"] = {{"order_items", fetchQuoteOrderItemsDicWithQuoteOrder(id)}};
        payload["order"].push_back(std::move(order));
    }
    return payload;
}

std::string QuoteOrderModel::fetchQuoteOrdersDicString(int orderId)
{
    // A stored text that is not valid UTF-8 is sent with replacement characters rather than
    // failing the whole upload.
    return fetchUnsubmittedQuoteOrdersDic(orderId).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
