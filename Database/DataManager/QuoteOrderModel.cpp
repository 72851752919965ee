/*
 * Stores quote orders and their lines in two tables, reads them back as records and turns those
 * not uploaded yet into the JSON text of an upload. Record reads end in readOrders, which fills
 * each order, looks up its customer and has readItems fetch its lines. Saves give new records
 * their ids and write the order row before its lines in one transaction; when that fails, the
 * records get their former ids back. A serial of 0 marks a record that is not stored yet, and the
 * choice between inserting and replacing rests on it. Reads and writes count on the discount_rat
 * columns, which updateVersion adds where they are missing.
 */
#include "Database/DataManager/QuoteOrderModel.h"

#include "Core/CurrentSession.h"
#include "Database/DataManager/CustomerModel.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseTransaction.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/SearchPattern.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/ValueConversion.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

// The column definitions and the plain list of names below them give the same columns in the same
// order, so a change to one belongs in the other as well. discount_rat is in neither;
// updateVersion adds it after the rebuild.
const TableRebuild::Definition QuoteOrderModel::kOrderRebuild {
    "kalvoria_quote_order",
    "order_id integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL, customer_id INTEGER NOT NULL DEFAULT 0, customer_info_id Varchar(32), vendor_id integer NOT NULL DEFAULT 0, order_number Varchar(32) DEFAULT NULL, order_total double DEFAULT NULL, order_subtotal double DEFAULT NULL, order_tax Float DEFAULT NULL, order_tax_details TEXT DEFAULT NULL, order_shipping Float DEFAULT NULL, order_shipping_tax Float DEFAULT NULL, coupon_discount double DEFAULT NULL, coupon_code Varchar(32) DEFAULT NULL, order_discount double DEFAULT NULL, order_currency Varchar(16) DEFAULT NULL, order_status Varchar(1) DEFAULT NULL, cdate Varchar(100) DEFAULT NULL, mdate Varchar(100) DEFAULT NULL, ship_method Varchar(255) DEFAULT NULL, customer_note TEXT DEFAULT NULL, ip_address Varchar(15) DEFAULT NULL, uploaded integer, customer_name VARCHAR(64)",
    "order_id, customer_id, customer_info_id, vendor_id, order_number, order_total, order_subtotal, order_tax, order_tax_details, order_shipping, order_shipping_tax, coupon_discount, coupon_code, order_discount, order_currency, order_status, cdate, mdate, ship_method, customer_note, ip_address, uploaded, customer_name",
    "",
};

// The index serves the lookups by order_id: reading an order's lines, deleting them, and the test
// for lines in fetchQuoteOrderListing.
const TableRebuild::Definition QuoteOrderModel::kItemRebuild {
    "kalvoria_quote_order_item",
    "order_item_id integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL, order_id integer DEFAULT NULL, customer_info_id Varchar(32) DEFAULT NULL, vendor_id integer DEFAULT NULL, product_id integer DEFAULT NULL, order_item_sku Varchar(64) DEFAULT NULL, order_item_name Varchar(64) DEFAULT NULL, product_quantity integer DEFAULT NULL, product_item_price double DEFAULT NULL, product_final_price double DEFAULT NULL, order_item_currency Varchar(16) DEFAULT NULL, order_item_subtotal double, order_status Varchar(1) DEFAULT NULL, cdate Varchar(100) DEFAULT NULL, mdate Varchar(100) DEFAULT NULL, product_attribute TEXT DEFAULT NULL",
    "order_item_id, order_id, customer_info_id, vendor_id, product_id, order_item_sku, order_item_name, product_quantity, product_item_price, product_final_price, order_item_currency, order_item_subtotal, order_status, cdate, mdate, product_attribute",
    "CREATE INDEX IF NOT EXISTS kalvoria_quote_order_item_order ON kalvoria_quote_order_item (order_id)",
};

// The steps run in this order and stop at the first that fails: both tables are rebuilt, the
// customer names in the orders are refreshed, then the discount_rat columns are added. The columns
// come after the rebuilds because the definitions above do not have them.
bool QuoteOrderModel::updateVersion()
{
    auto db = checkedDatabase();
    if (!TableRebuild::run(db, kOrderRebuild) || !TableRebuild::run(db, kItemRebuild) || !refreshCustomerNames())
        return false;
    return addColumnIfMissing(*db, "kalvoria_quote_order", "discount_rat", "double")
        && addColumnIfMissing(*db, "kalvoria_quote_order_item", "discount_rat", "double");
}

// Copies the customers' present names into their orders with one statement. An order with customer
// id 0, or whose customer is gone or has no name, keeps the name stored with it, which readOrders
// falls back on.
bool QuoteOrderModel::refreshCustomerNames()
{
    auto db = checkedDatabase();
    if (!db)
        return false;
    // The exists test guards the stored names: without it the subquery would give NULL for a
    // customer that is gone, and the update would wipe the name in the order.
    return db->executeUpdate(
        "update kalvoria_quote_order set customer_name = (select c.customer_name from kalvoria_customer c where c.customer_id = kalvoria_quote_order.customer_id) "
        "where customer_id <> 0 and exists (select 1 from kalvoria_customer c where c.customer_id = kalvoria_quote_order.customer_id "
        "and c.customer_name is not null and c.customer_name <> '')");
}

namespace {

// Missing texts are stored as empty ones rather than NULL, so a record that is saved and read
// again has an empty text where it had none.
std::string orEmpty(const std::optional<std::string>& text)
{
    return text.value_or("");
}

// Only 0 and 1 reach the tables: a status of 3 is stored as 1 and comes back as 1.
int statusValue(signed char status)
{
    return status != 0 ? 1 : 0;
}

// "MM/dd/yyyy HH:mm:ss" ranked by the moment it names: year, month, day, then the time.
constexpr const char* kNewestFirst =
    " order by substr(cdate, 7, 4) desc, substr(cdate, 1, 2) desc, substr(cdate, 4, 2) desc, substr(cdate, 12) desc, order_id desc";

}

// Both models are held weakly, so this class does not keep them alive; they may go away between
// two calls.
void QuoteOrderModel::setLookups(std::weak_ptr<CustomerModel> customers, std::weak_ptr<ProductModel> products)
{
    m_customers = std::move(customers);
    m_products = std::move(products);
}

// Answers the model set by setLookups while it is still alive, else a new one for this call, so
// that callers need no null test. products() works the same way.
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

// Builds the where clause that both list queries share, so that they choose the same orders by the
// same rule. Kind 1 takes the uploaded orders, 2 those not uploaded, and every other value takes
// both. The caller has to bind values together with the clause returned.
std::string QuoteOrderModel::listCondition(int kind, const std::optional<std::string>& search, std::vector<DataBaseValue>& values)
{
    // A test that is always true, so that each later one can begin with "and" whether or not
    // another precedes it.
    std::string sql = " where 1 = 1";
    if (kind == 1)
        sql += " and uploaded = 1";
    else if (kind == 2)
        sql += " and uploaded = 0";
    // The catalogue's test: "like" without its limits on the text, ASCII letters in either case.
    if (search && !search->empty()) {
        sql += std::string(" and ") + SearchPattern::kFunctionName + "(?, customer_name, order_number)";
        // This replaces whatever values held, so the clause has to be built before a caller adds
        // values of its own.
        values = {*search};
    }
    return sql;
}

// A limit of 0 reads every match. Each order read costs further queries for its lines and lookups,
// so a limit bounds far more than the rows of this one query.
RecordList<QuoteOrderEntity> QuoteOrderModel::fetchQuoteOrders(int kind, const std::optional<std::string>& search, std::size_t limit)
{
    std::vector<DataBaseValue> values;
    std::string sql = "select * from kalvoria_quote_order" + listCondition(kind, search, values) + kNewestFirst;
    if (limit != 0)
        sql += " limit " + std::to_string(limit);
    return readOrders(query(sql, values));
}

// Gives the ids of all matches, newest first, and whether at least one of them can be submitted,
// without building a record. fetchQuoteOrdersByIds can then read just the orders that are needed.
// When either query fails the answer is none, so that a failed read is not taken for an empty
// list.
std::optional<QuoteOrderModel::Listing> QuoteOrderModel::fetchQuoteOrderListing(int kind, const std::optional<std::string>& search, bool namesCount)
{
    std::vector<DataBaseValue> values;
    std::string condition = listCondition(kind, search, values);
    Listing listing;
    if (!forEachRow(query("select order_id from kalvoria_quote_order" + condition + kNewestFirst, values),
            [&](DataBaseResultSet& row) { listing.ids.push_back(row.longForColumn("order_id")); }))
        return std::nullopt;
    // Not uploaded, with lines and, where names count, a customer name: its customer row's, else
    // the one stored with the order.
    std::string submittable = " and uploaded = 0 and exists (select 1 from kalvoria_quote_order_item i where i.order_id = kalvoria_quote_order.order_id)";
    if (namesCount)
        submittable += " and (coalesce(customer_name, '') <> '' or coalesce((select c.customer_name from kalvoria_customer c "
                       "where c.customer_id = kalvoria_quote_order.customer_id), '') <> '')";
    // The list's own condition and values are used again, so the answer is about the listed orders
    // alone. With kind 1 it is 0 whatever is stored, as uploaded cannot be 1 and 0 at once.
    auto any = readInteger(query("select exists (select 1 from kalvoria_quote_order" + condition + submittable + ") as submittable", values), "submittable");
    if (!any)
        return std::nullopt;
    listing.anySubmittable = *any != 0;
    return listing;
}

// The map is sorted by id, not in the order asked for; a caller that needs its own order goes by
// its list of ids. Ids that have no row, or whose lines cannot be read, are missing from the map,
// and an id given twice has one entry: 9, 4, 9 gives at most two.
std::map<std::int64_t, std::shared_ptr<QuoteOrderEntity>> QuoteOrderModel::fetchQuoteOrdersByIds(const std::vector<std::int64_t>& ids)
{
    std::map<std::int64_t, std::shared_ptr<QuoteOrderEntity>> found;
    if (ids.empty())
        return found;
    std::string marks;
    std::vector<DataBaseValue> values;
    for (auto id : ids) {
        // Each id takes a parameter of its own, and SQLite limits how many a statement may have,
        // so this suits a part of a list; setQuoteOrderListToUploaded shows the way for lists of
        // any length.
        marks += marks.empty() ? "?" : ", ?";
        values.emplace_back(id);
    }
    for (auto& order : readOrders(query("select * from kalvoria_quote_order where order_id in (" + marks + ")", values), true))
        found.emplace(order->serial, std::move(order));
    return found;
}

// Builds the records from order rows. skipUnreadable decides what happens to an order whose lines
// cannot be read: when set, that order alone is left out and the others stay; otherwise the
// callback answers false and readRecords deals with the failure.
RecordList<QuoteOrderEntity> QuoteOrderModel::readOrders(const std::shared_ptr<DataBaseResultSet>& rows, bool skipUnreadable)
{
    auto customerModel = customers();
    // An order whose lines cannot be read is not listed without them: saved again, it would lose
    // them.
    auto orders = readRecords<QuoteOrderEntity>(rows, [&](const DataBaseResultSet& row, QuoteOrderEntity& order) {
        order.serial = row.longForColumn("order_id");
        // The result is used at once without a test, so the lookup has to answer a record for
        // every id, also for 0 and for a customer that is gone.
        order.customer = customerModel->getCustomerByCustomerId(row.intForColumn("customer_id"));
        // The customer's own name comes first; the name stored with the order fills in when it is
        // missing or empty. Either way the name is set afterwards, if only to an empty text.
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
        // writeOrder stores the status as the text "0" or "1"; here it is read back as a number.
        order.status = static_cast<signed char>(row.intForColumn("order_status"));
        order.cdate = row.stringForColumn("cdate");
        order.mdate = row.stringForColumn("mdate");
        order.shippingMethod = row.stringForColumn("ship_method");
        order.setCustomerNote(row.stringForColumn("customer_note"));
        order.ipAddress = row.stringForColumn("ip_address");
        order.uploaded = row.boolForColumn("uploaded");
        order.discountRat = row.doubleForColumn("discount_rat");
        auto items = readItems(order.serial);
        if (!items) {
            // Marks the order for removal after the loop. The mark cannot be mistaken for an id
            // that nextId gave out, as those start at 1.
            order.serial = 0;
            return skipUnreadable;
        }
        order.items = std::move(*items);
        return true;
    });
    if (skipUnreadable)
        std::erase_if(orders, [](const auto& order) { return order->serial == 0; });
    return orders;
}

// An order with id 0 has not been saved, so it is answered with none and no query is made.
std::optional<RecordList<QuoteOrderItemEntity>> QuoteOrderModel::fetchQuoteOrderItemsWithQuoteOrder(std::int64_t orderId)
{
    if (orderId == 0)
        return std::nullopt;
    return readItems(orderId);
}

// The lines come in the order they were added: a new line gets the id after the largest one in the
// table, so sorting by id keeps that order.
std::optional<RecordList<QuoteOrderItemEntity>> QuoteOrderModel::readItems(std::int64_t orderId)
{
    auto productModel = products();
    auto rows = query("select * from kalvoria_quote_order_item where order_id = ? order by order_item_id", {orderId});
    return tryReadRecords<QuoteOrderItemEntity>(rows, [&](const DataBaseResultSet& row, QuoteOrderItemEntity& item) {
        item.serial = row.longForColumn("order_item_id");
        item.orderID = row.longForColumn("order_id");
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
        // The product is looked up as it is now, while the SKU, name and prices above are those
        // saved with the line. It may be missing; the line is then kept without it.
        item.product = productModel->getAllProductByProductId(row.intForColumn("product_id"));
        if (item.product)
            item.product->attributes = item.attributes;
    });
}

// The account id, an underscore and twelve digits of the current time, two each from the year down
// to the second. Two orders numbered within one second under one account get the same number, so
// order_id is what identifies an order.
std::string QuoteOrderModel::generateNewOrderNumber()
{
    return CurrentSession::snapshot()->accountID + "_" + core::DateFormatter::format(core::Date::now(), "yyMMddHHmmss");
}

// The answer is good for making a new id only inside the transaction that also inserts the row;
// outside it, another writer could take the next id first.
std::optional<std::int64_t> QuoteOrderModel::retriveMaxOrderID()
{
    return readInteger(query("select max(order_id) as largest from kalvoria_quote_order"), "largest");
}

// Looks at the lines of all orders, since order_item_id is the key of the whole table and not of
// one order.
std::optional<std::int64_t> QuoteOrderModel::retriveMaxOrderItemID()
{
    return readInteger(query("select max(order_item_id) as largest from kalvoria_quote_order_item"), "largest");
}

namespace {

// The id after the largest one; none when the read failed or the ids are used up, never a
// number that wraps.
std::optional<std::int64_t> nextId(std::optional<std::int64_t> largest)
{
    // Tested before the addition below, because going past the largest signed value is undefined
    // in C++.
    if (!largest || *largest == std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    // A largest id of 41 gives 42, and 0 or a negative one gives 1. So no new id is 0, the value
    // that means "not stored yet".
    return std::max<std::int64_t>(*largest, 0) + 1;
}

// What a save gives the records (the order's id and number, its lines' ids), taken back when the
// save does not stand, so that a record never keeps an id that is not stored: a later save
// would write it over whichever order took that id meanwhile.
class RecordIds {
public:
    // Has to be made before the save changes the order, as it copies the ids that stand at that
    // moment. It keeps a reference, so the order must outlive it.
    explicit RecordIds(QuoteOrderEntity& order)
        : m_order(order)
        , m_serial(order.serial)
        , m_number(order.number)
    {
        // A null line still takes a place here, so that the positions match those in order.items.
        for (const auto& item : order.items)
            m_items.emplace_back(item ? item->serial : 0, item ? item->orderID : 0);
    }

    // Ids go back by position, so the lines must not be moved about between construction and this
    // call. The loop stops at the shorter of the two lists.
    void restore()
    {
        m_order.serial = m_serial;
        m_order.number = m_number;
        for (std::size_t i = 0; i < m_order.items.size() && i < m_items.size(); ++i) {
            if (m_order.items[i])
                std::tie(m_order.items[i]->serial, m_order.items[i]->orderID) = m_items[i];
        }
    }

private:
    QuoteOrderEntity& m_order;
    std::int64_t m_serial;
    std::optional<std::string> m_number;
    // For each line, its own id first and then the id of its order.
    std::vector<std::pair<std::int64_t, std::int64_t>> m_items;
};

}

// Answers the id of the stored order, or 0 when nothing was saved. An order with serial 0 gets a
// new row, any other takes the place of its stored row. Stored lines that the record no longer has
// are left in the table; saveQuoteOrderReplacingItems removes them.
std::int64_t QuoteOrderModel::saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order)
{
    if (!order)
        return 0;
    RecordIds ids(*order);
    // The new ids are read and their rows inserted in one exclusive unit of work, so no other
    // writer can take the same ids in between; all of the order stands or none of it.
    DataBaseTransaction transaction(database());
    if (transaction.isActive() && writeOrder(*order) && transaction.commit())
        return order->serial;
    // Reached when the transaction did not begin, a write failed or the commit did. The record may
    // already carry a new id and number by then.
    ids.restore();
    return 0;
}

// Writes the order row and then its lines. It must run inside the caller's transaction: the new id
// is worked out from the largest stored one, and a line that fails leaves the rows before it to be
// undone. When it answers false, the caller also has to put the record's ids back.
bool QuoteOrderModel::writeOrder(QuoteOrderEntity& order)
{
    auto db = database();
    // Noted before the id is given, since serial is no longer 0 afterwards and the choice of
    // statement below depends on it.
    bool isNew = order.serial == 0;
    if (isNew) {
        auto id = nextId(retriveMaxOrderID());
        if (!id)
            return false;
        order.serial = *id;
    }
    // Only a missing number is filled in; an empty one counts as a number and stays.
    if (!order.number)
        order.number = generateNewOrderNumber();
    const auto& customer = order.customer;
    // A new order is inserted, never put in place of a stored one.
    std::string sql = std::string(isNew ? "insert" : "insert or replace")
        + " into kalvoria_quote_order (order_id, customer_id, customer_name, customer_info_id, vendor_id, order_number, order_total, "
          "order_subtotal, order_tax, order_shipping, order_shipping_tax, order_tax_details, coupon_discount, coupon_code, order_discount, order_currency, "
          "order_status, cdate, mdate, ship_method, customer_note, ip_address, uploaded, discount_rat) "
          "values (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // The values follow the column list one by one, except vendor_id, which is a fixed 0 in the
    // SQL. Totals and discount are asked of the order at this moment. Tax and shipping amounts are
    // narrowed to single precision, which the upload takes into account when it reads them. An
    // order without a customer is stored with id 0 and an empty name.
    bool written = db->executeUpdate(sql,
        {order.serial, customer ? customer->customer_id : 0, customer ? orEmpty(customer->customer_name) : std::string(), orEmpty(order.customerInfo),
            orEmpty(order.number), order.total(), order.originalTotal(), float(order.tax), float(order.shipping), float(order.shippingTax),
            orEmpty(order.taxDetails), order.couponDiscount, orEmpty(order.couponCode), order.discount(), orEmpty(order.currency),
            std::to_string(statusValue(order.status)), orEmpty(order.cdate), orEmpty(order.mdate), orEmpty(order.shippingMethod),
            order.customerNote(), orEmpty(order.ipAddress), order.uploaded ? 1 : 0, order.discountRat});
    if (!written)
        return false;
    // The lines come after the id is settled, because new lines take it as their order_id. Null
    // entries are passed over.
    for (const auto& item : order.items) {
        if (item && !writeItem(*item, order.serial))
            return false;
    }
    return true;
}

// Makes the stored lines match the record exactly: all lines of the order are deleted first and
// those in the record written after. The other way round, the delete would take the lines just
// saved. A line that had an id is written again under the same one.
std::int64_t QuoteOrderModel::saveQuoteOrderReplacingItems(const std::shared_ptr<QuoteOrderEntity>& order)
{
    if (!order)
        return 0;
    // saveQuoteOrder puts the ids back only when it fails itself. The replacement as a whole can
    // still fail after it has succeeded, and this copy covers that case.
    RecordIds ids(*order);
    std::int64_t saved = 0;
    bool replaced = replaceAll(
        RecordList<QuoteOrderEntity> {order}, [&](DataBaseConnection&) { return removeQuoteOrderItemsByQuoteOrderID(order->serial); },
        [&](DataBaseConnection&, const QuoteOrderEntity&) { return (saved = saveQuoteOrder(order)) != 0; });
    if (replaced)
        return saved;
    ids.restore();
    return 0;
}

// Saves one line into the order that its orderID names; a null line counts as saved. The order's
// row is not touched, so its stored totals stay as they are.
bool QuoteOrderModel::saveQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item)
{
    if (!item)
        return true;
    auto serial = item->serial;
    auto orderId = item->orderID;
    DataBaseTransaction transaction(database());
    if (transaction.isActive() && writeItem(*item, item->orderID) && transaction.commit())
        return true;
    item->serial = serial;
    item->orderID = orderId;
    return false;
}

// Like writeOrder, it needs a transaction around it and leaves it to the caller to take back the
// ids. orderId is used for a new line only; a stored line is written with the orderID it has.
bool QuoteOrderModel::writeItem(QuoteOrderItemEntity& item, std::int64_t orderId)
{
    auto db = database();
    bool isNew = item.serial == 0;
    if (isNew) {
        // Read again for each new line, since the largest id then includes the line inserted just
        // before: with 17 as the largest, three new lines become 18, 19 and 20.
        auto id = nextId(retriveMaxOrderItemID());
        if (!id)
            return false;
        item.orderID = orderId;
        item.serial = *id;
    }
    // Line ids are unique over all orders: a new line never takes the place of another's.
    std::string sql = std::string(isNew ? "insert" : "insert or replace")
        + " into kalvoria_quote_order_item (order_item_id, order_id, customer_info_id, vendor_id, product_id, order_item_sku, order_item_name, "
          "product_quantity, product_item_price, product_final_price, order_item_currency, order_item_subtotal, order_status, cdate, mdate, product_attribute, discount_rat) "
          "values (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // A line without a product record is stored with product id 0, while its own SKU, name and
    // prices are kept.
    return db->executeUpdate(sql,
        {item.serial, item.orderID, orEmpty(item.customerInfo), item.product ? item.product->product_id : 0, orEmpty(item.sku), orEmpty(item.name),
            item.quantity, item.price, item.finalPrice, orEmpty(item.currency), item.subtotal(), std::to_string(statusValue(item.status)),
            orEmpty(item.cdate), orEmpty(item.mdate), orEmpty(item.attributes), item.discontRat()});
}

// The order and its lines go in one transaction, and every early return leaves it without a
// commit, so that no lines remain for an order that is gone.
bool QuoteOrderModel::removeQuoteOrder(std::int64_t orderId)
{
    auto db = database();
    DataBaseTransaction transaction(db);
    if (!transaction.isActive() || !db->executeUpdate("delete from kalvoria_quote_order where order_id = ?", {orderId}))
        return false;
    return removeQuoteOrderItemsByQuoteOrderID(orderId) && transaction.commit();
}

// Deletes the line's row and nothing else: the totals stored with the order still include it.
// removeQuoteOrderItemKeepingTotals brings them up to date as well.
bool QuoteOrderModel::removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item)
{
    auto db = database();
    return item && db && db->executeUpdate("delete from kalvoria_quote_order_item where order_item_id = ?", {item->serial});
}

// Deletes a line and works out the order's stored totals from the rows left, all in SQL and in one
// transaction, so the order need not be loaded and saved.
bool QuoteOrderModel::removeQuoteOrderItemKeepingTotals(const std::shared_ptr<QuoteOrderItemEntity>& item)
{
    auto db = database();
    if (!item || !db)
        return false;
    DataBaseTransaction transaction(db);
    // The totals are those of the lines left, as the order's arithmetic gives them: lines without
    // a price count for nothing, and the discounted total follows the stored rate.
    static constexpr const char* kLinesTotal =
        "(select coalesce(sum(product_quantity * product_final_price), 0) from kalvoria_quote_order_item "
        "where order_id = ?1 and product_final_price >= 0)";
    // ?1 stands for the same order id in each place, so it is bound once. With lines of 2 at 10
    // and 1 at 5 left and a rate of 80, order_total becomes 25 and order_discount 25 * 80 / 100 =
    // 20. A missing rate counts as 100, and with no lines left the sums are 0 rather than NULL.
    std::string totals = std::string("update kalvoria_quote_order set order_total = ") + kLinesTotal
        + ", order_subtotal = (select coalesce(sum(product_quantity * product_item_price), 0) from kalvoria_quote_order_item "
          "where order_id = ?1 and product_item_price >= 0), order_discount = "
        + kLinesTotal + " * coalesce(discount_rat, 100) / 100 where order_id = ?1";
    // The delete has to run before the update, or the sums would still count the line.
    return transaction.isActive() && db->executeUpdate("delete from kalvoria_quote_order_item where order_item_id = ?", {item->serial})
        && db->executeUpdate(totals, {item->orderID}) && transaction.commit();
}

// Opens no transaction of its own, so that removeQuoteOrder can make it part of its unit of work.
bool QuoteOrderModel::removeQuoteOrderItemsByQuoteOrderID(std::int64_t orderId)
{
    auto db = database();
    return db && db->executeUpdate("delete from kalvoria_quote_order_item where order_id = ?", {orderId});
}

// An id of 0 marks every order as uploaded, so the serial of an order that is not stored yet must
// not be passed here.
bool QuoteOrderModel::setQuoteOrdersToUploaded(std::int64_t orderId)
{
    auto db = database();
    if (!db)
        return false;
    if (orderId == 0)
        return db->executeUpdate("update kalvoria_quote_order set uploaded = 1");
    return db->executeUpdate("update kalvoria_quote_order set uploaded = 1 where order_id = ?", {orderId});
}

// An empty list changes nothing and counts as done, unlike the 0 of setQuoteOrdersToUploaded,
// which means all orders.
bool QuoteOrderModel::setQuoteOrderListToUploaded(const std::vector<std::int64_t>& orderIds)
{
    auto db = database();
    if (!db)
        return false;
    if (orderIds.empty())
        return true;
    // The ids go in as one JSON array, so that no list is too long for the statement's parameters.
    return db->executeUpdate("update kalvoria_quote_order set uploaded = 1 where order_id in (select value from json_each(?))",
        {nlohmann::json(orderIds).dump()});
}

bool QuoteOrderModel::updateOrderTable(const std::optional<RecordList<kalvoria_customer_Entity>>& customers)
{
    // All or nothing, as the customers' own renumbering: an order left on a device-side id that
    // no customer has any more would lose its customer.
    return writeAll(customers.value_or(RecordList<kalvoria_customer_Entity> {}), [](DataBaseConnection& db, const kalvoria_customer_Entity& c) {
        // Orders move from the customer's pid to its customer_id: with pid -3 and customer_id 120,
        // every order of customer -3 becomes one of customer 120.
        return db.executeUpdate("update kalvoria_quote_order set customer_id = ? where customer_id = ?", {c.customer_id, c.pid});
    });
}

// Works on the rows themselves rather than on records, so the values go out as stored and no
// product is looked up. The subtotal too is the stored one. An order without lines gives an empty
// array; none means that the read failed. ordered_json keeps the keys in the order they are set
// here.
std::optional<nlohmann::ordered_json> QuoteOrderModel::fetchQuoteOrderItemsDicWithQuoteOrder(std::int64_t orderId)
{
    auto items = nlohmann::ordered_json::array();
    bool readAll = forEachRow(query("select * from kalvoria_quote_order_item where order_id = ? order by order_item_id", {orderId}), [&](DataBaseResultSet& row) {
        auto text = [&](const char* column) { return row.stringForColumn(column).value_or(""); };
        auto amount = [&](const char* column) { return core::ValueConversion::decimalOf(row.doubleForColumn(column)); };
        nlohmann::ordered_json item;
        item["order_item_id"] = row.longForColumn("order_item_id");
        item["order_id"] = row.longForColumn("order_id");
        item["customer_info_id"] = text("customer_info_id");
        item["vendor_id"] = row.intForColumn("vendor_id");
        item["product_id"] = row.intForColumn("product_id");
        item["order_item_sku"] = text("order_item_sku");
        item["order_item_name"] = text("order_item_name");
        item["product_quantity"] = row.intForColumn("product_quantity");
        item["product_item_price"] = amount("product_item_price");
        item["product_final_price"] = amount("product_final_price");
        item["order_item_currency"] = text("order_item_currency");
        item["order_item_subtotal"] = amount("order_item_subtotal");
        item["order_status"] = row.intForColumn("order_status");
        item["cdate"] = text("cdate");
        item["mdate"] = text("mdate");
        item["product_attribute"] = text("product_attribute");
        // The line's rate is worked out at single precision.
        item["discount_rat"] = core::ValueConversion::decimalOf(float(row.doubleForColumn("discount_rat")));
        items.push_back(std::move(item));
    });
    if (!readAll)
        return std::nullopt;
    return items;
}

// An id of 0 takes every order not uploaded yet, any other id that order alone and only if it is
// not uploaded. When nothing matches, the payload still has its "order" key with an empty array.
std::optional<nlohmann::ordered_json> QuoteOrderModel::fetchUnsubmittedQuoteOrdersDic(std::int64_t orderId)
{
    auto orders = nlohmann::ordered_json::array();
    auto rows = orderId == 0 ? query("select * from kalvoria_quote_order where uploaded = 0 order by order_id")
                             : query("select * from kalvoria_quote_order where uploaded = 0 and order_id = ? order by order_id", {orderId});
    // Orders go out with the vendor of the current session, as writeOrder stores 0 in vendor_id.
    // The lines keep the value of their own row.
    int vendorId = CurrentSession::snapshot()->vendorId;
    bool readAll = forEachRow(rows, [&](DataBaseResultSet& row) {
        auto text = [&](const char* column) { return row.stringForColumn(column).value_or(""); };
        // Amounts go as the decimals they are; those stored at single precision as the decimals
        // of that precision.
        auto amount = [&](const char* column) { return core::ValueConversion::decimalOf(row.doubleForColumn(column)); };
        // A tax of 0.1 saved from a float is held in the column as about 0.1000000015; narrowed to
        // a float again it can go out as 0.1.
        auto single = [&](const char* column) { return core::ValueConversion::decimalOf(float(row.doubleForColumn(column))); };
        std::int64_t id = row.longForColumn("order_id");
        // When the lines of one order cannot be read, the whole payload is given up, so that no
        // order is sent as if it had no lines.
        auto items = fetchQuoteOrderItemsDicWithQuoteOrder(id);
        if (!items)
            return false;
        int customerId = row.intForColumn("customer_id");
        nlohmann::ordered_json order;
        order["order_id"] = id;
        // A negative customer id goes out as 0; the customer's name still goes with the order.
        order["customer_id"] = customerId < 0 ? 0 : customerId;
        order["customer_info_id"] = text("customer_info_id");
        order["customer_name"] = text("customer_name");
        order["vendor_id"] = vendorId;
        order["order_number"] = text("order_number");
        order["order_total"] = amount("order_total");
        order["order_subtotal"] = amount("order_subtotal");
        order["order_tax"] = single("order_tax");
        order["order_tax_details"] = text("order_tax_details");
        order["order_shipping"] = single("order_shipping");
        order["order_shipping_tax"] = single("order_shipping_tax");
        order["coupon_discount"] = amount("coupon_discount");
        order["coupon_code"] = text("coupon_code");
        order["order_discount"] = amount("order_discount");
        order["order_currency"] = text("order_currency");
        order["order_status"] = row.intForColumn("order_status");
        order["cdate"] = text("cdate");
        order["mdate"] = text("mdate");
        order["ship_method"] = text("ship_method");
        order["customer_note"] = text("customer_note");
        order["ip_address"] = text("ip_address");
        order["uploaded"] = row.boolForColumn("uploaded");
        // The key ends in "s" here, unlike the column and the key used for the lines.
        order["discount_rats"] = amount("discount_rat");
        // The double braces make an object whose one key, "order_items", holds the array of lines.
        order["order_item"] = {{"order_items", std::move(*items)}};
        orders.push_back(std::move(order));
        return true;
    });
    if (!readAll)
        return std::nullopt;
    nlohmann::ordered_json payload;
    payload["order"] = std::move(orders);
    return payload;
}

// The payload as compact text on one line. None means that a read failed; with nothing to upload
// there is still a text, with an empty list of orders.
std::optional<std::string> QuoteOrderModel::fetchQuoteOrdersDicString(std::int64_t orderId)
{
    auto payload = fetchUnsubmittedQuoteOrdersDic(orderId);
    if (!payload)
        return std::nullopt;
    // A stored text that is not valid UTF-8 is sent with replacement characters rather than
    // failing the whole upload.
    return payload->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
