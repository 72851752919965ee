/*
 * Checks how orders are numbered, saved, listed, removed and turned into the JSON sent to the
 * server. Tests build orders in memory with line() and order(), save them through m_store, then
 * look at three places: the store's own answers, the raw tables through rows(), and the objects
 * passed in, which receive their ids on a save. Much of the file is about failure: a refused or
 * locked save must answer 0, leave the tables as they were and take back ids already given to the
 * objects. Triggers, a second SQLite connection and child processes bring those failures and
 * collisions about.
 */
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/QuoteOrderModel.h"
#include "tests/Database/StoreTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <regex>

using namespace store_testing;

namespace {

// The serial and orderID stay 0, which marks the line as new: the save fills them in. The product
// carries only its id, so other product data found after reading has come from the product table.
std::shared_ptr<QuoteOrderItemEntity> line(int productId, int quantity, double price, double finalPrice)
{
    auto item = std::make_shared<QuoteOrderItemEntity>();
    item->product = std::make_shared<kalvoria_product_Entity>();
    item->product->product_id = productId;
    item->quantity = quantity;
    item->price = price;
    item->finalPrice = finalPrice;
    item->currency = std::string("USD");
    item->sku = "SKU-" + std::to_string(productId);
    item->attributes = std::string("Colour:Red");
    return item;
}

// One date serves as creation and modification time. The rate of 100 makes a derived discount
// equal to the order's total, so it stays neutral unless a test changes it.
std::shared_ptr<QuoteOrderEntity> order(int customerId, const char* customerName, const char* cdate, std::vector<std::shared_ptr<QuoteOrderItemEntity>> items = {})
{
    auto o = std::make_shared<QuoteOrderEntity>();
    o->customer->customer_id = customerId;
    o->customer->customer_name = std::string(customerName);
    o->cdate = std::string(cdate);
    o->mdate = std::string(cdate);
    o->currency = std::string("USD");
    o->discountRat = 100;
    o->items = std::move(items);
    return o;
}

class QuoteOrderStoreTests : public StoreTest {
protected:
    // Kind 0 lists all orders, 1 the uploaded ones and 2 those still to upload. The serials keep
    // the store's order, so a comparison checks sorting as well as filtering.
    std::vector<int> listed(int kind, std::optional<std::string> search = std::nullopt)
    {
        std::vector<int> ids;
        for (const auto& o : m_store->fetchQuoteOrders(kind, search))
            ids.push_back(o->serial);
        return ids;
    }
};

}

TEST_F(QuoteOrderStoreTests, TheFirstSaveNumbersTheOrderAndItsLines)
{
    auto first = order(0, "Walk-in", "01/05/2026 09:00:00", {line(1, 2, 10, 9), line(2, 1, 5, 5)});
    EXPECT_EQ(m_store->saveQuoteOrder(first), 1);
    ASSERT_TRUE(first->number);
    // The number is a prefix, an underscore and twelve digits.
    EXPECT_TRUE(std::regex_match(*first->number, std::regex("rep7_[0-9]{12}"))) << *first->number;
    EXPECT_EQ(first->items[0]->serial, 1);
    EXPECT_EQ(first->items[1]->serial, 2);
    EXPECT_EQ(first->items[0]->orderID, 1);

    // A later order's new lines take its own id, never the largest stored one.
    auto second = order(0, "Walk-in", "01/06/2026 09:00:00", {line(3, 1, 1, 1)});
    EXPECT_EQ(m_store->saveQuoteOrder(second), 2);
    first->items.push_back(line(4, 1, 2, 2));
    // An order that has its id is updated under it; the save answers 1 again rather than the next
    // free id.
    EXPECT_EQ(m_store->saveQuoteOrder(first), 1);
    // Line ids run through the whole table, not per order: the second order took 3, so this line
    // gets 4.
    EXPECT_EQ(first->items[2]->serial, 4);
    EXPECT_EQ(first->items[2]->orderID, 1);
    EXPECT_EQ(rows("select order_id from kalvoria_quote_order_item where order_item_id = 4"), std::vector<std::string> {"1"});
    EXPECT_EQ(QuoteOrderModel().retriveMaxOrderID(), 2);
    EXPECT_EQ(QuoteOrderModel().retriveMaxOrderItemID(), 4);
}

TEST_F(QuoteOrderStoreTests, OrdersReadBackWithTheirLinesAndCustomer)
{
    auto c = std::make_shared<kalvoria_customer_Entity>();
    c->customer_id = 10;
    c->customer_name = std::string("Harbour");
    c->customer_publish = 1;
    ASSERT_TRUE(m_store->saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity> {c}));
    auto p = std::make_shared<kalvoria_product_Entity>();
    p->product_id = 1;
    p->product_name = std::string("Chair");
    // Publishing doesn't matter here: the product is still found for the line when the order is
    // read.
    p->product_publish = -1;
    ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {p}));

    auto saved = order(10, "Harbour", "01/05/2026 09:00:00", {line(1, 3, 19.99, 17.99), line(2, 2, 5, 5)});
    saved->discountRat = 90;
    saved->shipping = 0.1;
    // This status does not survive the save: the order reads back with 1.
    saved->status = 5;
    saved->setCustomerNote(std::string("Deliver Monday"));
    ASSERT_EQ(m_store->saveQuoteOrder(saved), 1);
    // No customer 77 is in the customer table, so this order can't be joined to one.
    auto orphan = order(77, "Gone Ltd", "01/04/2026 09:00:00");
    ASSERT_EQ(m_store->saveQuoteOrder(orphan), 2);

    auto orders = m_store->fetchQuoteOrders(0, std::nullopt);
    ASSERT_EQ(orders.size(), 2u);
    const auto& read = *orders[0];
    EXPECT_EQ(read.serial, 1);
    EXPECT_EQ(read.customer->customer_id, 10);
    // 3 x 17.99 + 2 x 5 is 63.97, and the rate of 90 applies to that. The subtotal below uses the
    // undiscounted prices: 3 x 19.99 + 2 x 5 = 69.97.
    EXPECT_NEAR(read.discount(), 63.97 * 0.9, 1e-9);
    EXPECT_NEAR(read.subtotal, 69.97, 1e-9);
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.customerNote(), "Deliver Monday");
    // Shipping passes through single precision in the store, so the value read is the float
    // nearest to 0.1, not the double that was set.
    EXPECT_DOUBLE_EQ(read.shipping, double(0.1f));
    ASSERT_EQ(read.items.size(), 2u);
    ASSERT_TRUE(read.items[0]->product);
    EXPECT_EQ(read.items[0]->product->product_name, "Chair");
    // The attributes chosen on the line are put on the product when it is read; the saved product
    // had none.
    EXPECT_EQ(read.items[0]->product->attributes, "Colour:Red");
    // Product 2 was never saved, so the line comes back without a product but is not lost.
    EXPECT_FALSE(read.items[1]->product);
    EXPECT_EQ(read.items[0]->discontRat(), double(float(17.99 * 100 / 19.99)));
    // With its customer gone the order falls back to customer id 0 and keeps the name stored with
    // it.
    EXPECT_EQ(orders[1]->customer->customer_id, 0);
    EXPECT_EQ(orders[1]->customer->customer_name, "Gone Ltd");
    // An order id of 0 gives no list at all, which is different from an empty one.
    EXPECT_FALSE(m_store->fetchQuoteOrderItemsWithQuoteOrder(0));
}

TEST_F(QuoteOrderStoreTests, ListNewestFirstByTheMomentAndFilteredBySearch)
{
    ASSERT_EQ(m_store->saveQuoteOrder(order(0, "Harbour GOODS", "12/31/2025 18:00:00")), 1);
    ASSERT_EQ(m_store->saveQuoteOrder(order(0, "Atlas", "01/02/2026 08:00:00")), 2);
    ASSERT_EQ(m_store->saveQuoteOrder(order(0, "Zenith", "11/30/2025 23:59:59")), 3);
    ASSERT_EQ(m_store->saveQuoteOrder(order(0, "Atlas", "01/02/2026 09:30:00")), 4);
    // The stored dates begin with the month, so sorting them as text would put 12/31/2025 ahead of
    // 01/02/2026. By the moment, both January orders come first, the later hour ahead.
    EXPECT_EQ(listed(0), (std::vector<int> {4, 2, 1, 3}));
    ASSERT_TRUE(m_store->setQuoteOrdersToUploaded(2));
    EXPECT_EQ(listed(1), std::vector<int> {2});
    EXPECT_EQ(listed(2), (std::vector<int> {4, 1, 3}));
    // The search ignores case and matches inside the name.
    EXPECT_EQ(listed(0, std::string("goods")), std::vector<int> {1});
    // No customer name contains this text, so the match must come from the order number.
    EXPECT_EQ(listed(0, std::string("rep7_")), (std::vector<int> {4, 2, 1, 3}));
    // Quotes and SQL in the search are plain text to look for; run as SQL, this would list every
    // order.
    EXPECT_EQ(listed(0, std::string("' or 1=1 --")), std::vector<int> {});
    EXPECT_EQ(listed(0, std::string("")), (std::vector<int> {4, 2, 1, 3}));
    // 0 in place of an order id marks all orders as uploaded.
    ASSERT_TRUE(m_store->setQuoteOrdersToUploaded(0));
    EXPECT_EQ(listed(2), std::vector<int> {});

    // The catalogue's test: wildcards as "like" reads them, and texts longer than "like" takes.
    std::string longName(60000, 'x');
    // SQLite limits a "like" pattern to 50,000 bytes by default, and 60,000 is beyond that.
    ASSERT_EQ(m_store->saveQuoteOrder(order(0, ("Long " + longName + " Ltd").c_str(), "01/03/2026 08:00:00")), 5);
    EXPECT_EQ(listed(0, std::string("h_rbour")), std::vector<int> {1});
    EXPECT_EQ(listed(0, std::string("at%s")), (std::vector<int> {4, 2}));
    EXPECT_EQ(listed(0, "LONG " + longName), std::vector<int> {5});
    // One character more than the stored name holds: a search cut to a shorter length would
    // wrongly find order 5.
    EXPECT_EQ(listed(0, longName + "y"), std::vector<int> {});
}

TEST_F(QuoteOrderStoreTests, AFailureInTheMiddleOfAReplacingSaveLeavesTheStoredOrderAsItWas)
{
    auto saved = order(0, "Harbour", "01/05/2026 09:00:00", {line(1, 1, 10, 10), line(2, 1, 20, 20)});
    ASSERT_EQ(m_store->saveQuoteOrderReplacingItems(saved), 1);
    // The trigger makes SQLite itself refuse product 666, so the save fails at a chosen line while
    // the rest of the database works normally.
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(
        "create trigger refuse_line before insert on kalvoria_quote_order_item when new.product_id = 666 begin select raise(abort, 'refused'); end"));

    auto before = rows("select order_item_id || ':' || product_id || ':' || product_quantity from kalvoria_quote_order_item order by order_item_id");
    saved->items[0]->quantity = 5;
    saved->items.push_back(line(3, 1, 1, 1));
    // The refused line stands last, behind a changed quantity and a valid new line, so there is
    // other work for the failure to undo.
    saved->items.push_back(line(666, 1, 1, 1));
    saved->customer->customer_name = std::string("Renamed");
    EXPECT_EQ(m_store->saveQuoteOrderReplacingItems(saved), 0);
    EXPECT_EQ(rows("select order_item_id || ':' || product_id || ':' || product_quantity from kalvoria_quote_order_item order by order_item_id"), before);
    EXPECT_EQ(rows("select customer_name from kalvoria_quote_order"), std::vector<std::string> {"Harbour"});
    // Ids handed out during the save are taken back from the objects too. A line that kept one
    // would look stored, and a later save would treat it as an existing row.
    EXPECT_EQ(saved->items[2]->serial, 0);
    EXPECT_EQ(saved->items[3]->serial, 0);
    EXPECT_EQ(saved->items[2]->orderID, 0);
    // The failed save must end its own transaction, or later writes on this connection would join
    // it and stay uncommitted.
    EXPECT_FALSE(DataBaseConnection::sharedDataBase()->inTransaction());

    // A new order that fails keeps no id either.
    auto fresh = order(0, "New", "01/06/2026 09:00:00", {line(666, 1, 1, 1)});
    EXPECT_EQ(m_store->saveQuoteOrderReplacingItems(fresh), 0);
    EXPECT_EQ(fresh->serial, 0);
    // The order number is given together with the id and is withdrawn with it.
    EXPECT_FALSE(fresh->number);
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string> {"1"});

    // Lines removed from the order disappear on a replacing save.
    saved->items.resize(1);
    ASSERT_EQ(m_store->saveQuoteOrderReplacingItems(saved), 1);
    // The quantity 5 was set before the failed save. That save restored ids but left the caller's
    // edits in the object, so they are written now.
    EXPECT_EQ(rows("select product_id || ':' || product_quantity from kalvoria_quote_order_item"), std::vector<std::string> {"1:5"});
}

TEST_F(QuoteOrderStoreTests, RemovingOrdersAndLines)
{
    auto saved = order(0, "Harbour", "01/05/2026 09:00:00", {line(1, 1, 10, 10), line(2, 1, 20, 20)});
    ASSERT_EQ(m_store->saveQuoteOrder(saved), 1);
    EXPECT_FALSE(m_store->removeQuoteOrderItem(nullptr));
    // Takes out one line and leaves its order, which then has one line left.
    EXPECT_TRUE(m_store->removeQuoteOrderItem(saved->items[0]));
    EXPECT_EQ(m_store->fetchQuoteOrderItemsWithQuoteOrder(1)->size(), 1u);
    EXPECT_TRUE(m_store->removeQuoteOrder(1));
    // Removing the order takes its remaining line with it, so no line is left pointing at a
    // missing order.
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order_item"), std::vector<std::string> {"0"});
    EXPECT_TRUE(m_store->fetchQuoteOrders(0, std::nullopt).empty());
}

TEST_F(QuoteOrderStoreTests, AmountsGoOnTheWireAsTheDecimalsTheyAre)
{
    // 3 x 18.90 is 56.699999999999996 in binary; 0.7 at single precision is 0.699999988079071.
    auto sold = order(12, "Server", "01/06/2026 09:00:00", {line(1, 3, 21, 18.9), line(2, 1, 0.3, 0.1)});
    sold->tax = 0.7;
    sold->shipping = 0.1;
    sold->shippingTax = 0.3;
    sold->couponDiscount = 0.1 + 0.2;
    // The subtraction gives a double just beside 56.7, and the coupon's 0.1 + 0.2 one just above
    // 0.3. Both must be sent without the binary tail.
    sold->setDiscount(56.8 - 0.1);
    ASSERT_EQ(m_store->saveQuoteOrder(sold), 1);
    std::string text = m_store->fetchQuoteOrdersDicString(0).value();
    // Searched as raw text because the digits written are what counts. The comma or brace closing
    // a member is part of the match, so a longer number such as 56.80000000000001 would not pass.
    // The total is 3 x 18.9 + 0.1 = 56.8, the subtotal 3 x 21 + 0.3 = 63.3, and the second line's
    // rate 0.1 x 100 / 0.3 in single precision.
    for (const char* member : {R"("order_total":56.8,)", R"("order_subtotal":63.3,)", R"("order_tax":0.7,)", R"("order_shipping":0.1,)",
             R"("order_shipping_tax":0.3,)", R"("coupon_discount":0.3,)", R"("order_discount":56.7,)", R"("product_final_price":18.9,)",
             R"("order_item_subtotal":56.7,)", R"("product_item_price":0.3,)", R"("discount_rat":33.333332})"})
        EXPECT_NE(text.find(member), std::string::npos) << member << " in " << text;
    // Nothing lost that the amounts hold: a price of a tenth of a cent stays.
    auto fine = order(12, "Server", "01/07/2026 09:00:00", {line(3, 7, 0.125, 0.125)});
    ASSERT_EQ(m_store->saveQuoteOrder(fine), 2);
    // 7 x 0.125 is 0.875; rounding to cents would send 0.88 or 0.87.
    EXPECT_NE(m_store->fetchQuoteOrdersDicString(2).value().find(R"("order_total":0.875,)"), std::string::npos);
}

TEST_F(QuoteOrderStoreTests, TheUploadPayloadNamesAndKinds)
{
    // Nothing to upload still gives a complete document with an empty list, not a missing text.
    EXPECT_EQ(m_store->fetchQuoteOrdersDicString(0), "{\"order\":[]}");
    // The negative id marks a customer known only on this device. It must not reach the server, so
    // the payload carries 0 in its place.
    auto local = order(-3, "Local", "01/05/2026 09:00:00", {line(1, 2, 10, 9)});
    local->shipping = 0.1;
    local->status = 2;
    ASSERT_EQ(m_store->saveQuoteOrder(local), 1);
    ASSERT_EQ(m_store->saveQuoteOrder(order(12, "Server", "01/06/2026 09:00:00")), 2);
    // Puts a NULL where the store itself would write a name, to see it sent as an empty text.
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate("update kalvoria_quote_order set customer_name = NULL where order_id = 2"));

    auto payload = nlohmann::json::parse(m_store->fetchQuoteOrdersDicString(0).value());
    ASSERT_EQ(payload["order"].size(), 2u);
    const auto& first = payload["order"][0];
    // The three loops fix the JSON kind of the members: a whole number sent as 1.0 or as "1" would
    // fail here even though its value is right.
    for (const char* member : {"order_id", "customer_id", "vendor_id", "order_status"})
        EXPECT_TRUE(first[member].is_number_integer()) << member;
    for (const char* member : {"order_total", "order_subtotal", "order_tax", "order_shipping", "order_shipping_tax", "coupon_discount", "order_discount", "discount_rats"})
        EXPECT_TRUE(first[member].is_number()) << member;
    for (const char* member : {"customer_info_id", "customer_name", "order_number", "order_tax_details", "coupon_code", "order_currency", "cdate", "mdate", "ship_method", "customer_note", "ip_address"})
        EXPECT_TRUE(first[member].is_string()) << member;
    EXPECT_TRUE(first["uploaded"].is_boolean());
    EXPECT_EQ(first["uploaded"], false);
    EXPECT_EQ(first["customer_id"], 0);
    EXPECT_EQ(first["vendor_id"], 42);
    // The order was saved with status 2 and goes out with 1.
    EXPECT_EQ(first["order_status"], 1);
    EXPECT_EQ(first["order_shipping"].get<double>(), 0.1) << "stored at single precision, sent as its decimal";
    EXPECT_EQ(first["discount_rats"].get<double>(), 100.0);
    EXPECT_EQ(payload["order"][1]["customer_name"], "");
    const auto& items = first["order_item"]["order_items"];
    ASSERT_EQ(items.size(), 1u);
    const auto& item = items[0];
    for (const char* member : {"order_item_id", "order_id", "vendor_id", "product_id", "product_quantity", "order_status"})
        EXPECT_TRUE(item[member].is_number_integer()) << member;
    for (const char* member : {"product_item_price", "product_final_price", "order_item_subtotal", "discount_rat"})
        EXPECT_TRUE(item[member].is_number()) << member;
    for (const char* member : {"customer_info_id", "order_item_sku", "order_item_name", "order_item_currency", "cdate", "mdate", "product_attribute"})
        EXPECT_TRUE(item[member].is_string()) << member;
    // Quantity 2 at the final price 9; the rate below is 9 x 100 / 10.
    EXPECT_EQ(item["order_item_subtotal"].get<double>(), 18.0);
    EXPECT_EQ(item["discount_rat"].get<double>(), double(90.0f));
    // With the names checked above, the exact sizes make an added member fail the test. An order
    // has 23 members from the loops, plus uploaded and order_item.
    EXPECT_EQ(item.size(), 17u);
    EXPECT_EQ(first.size(), 25u);

    EXPECT_EQ(nlohmann::json::parse(m_store->fetchQuoteOrdersDicString(2).value())["order"].size(), 1u);
    // Once the local customer has a server id, pid names the old id held by the orders and
    // customer_id the one to put in its place.
    auto moved = std::make_shared<kalvoria_customer_Entity>();
    moved->pid = -3;
    moved->customer_id = 500;
    ASSERT_TRUE(m_store->updateOrderTable(RecordList<kalvoria_customer_Entity> {moved}));
    EXPECT_EQ(nlohmann::json::parse(m_store->fetchQuoteOrdersDicString(1).value())["order"][0]["customer_id"], 500);
    // No list means nothing to change, which counts as success.
    EXPECT_TRUE(m_store->updateOrderTable(std::nullopt));
    ASSERT_TRUE(m_store->setQuoteOrdersToUploaded(0));
    // Orders marked as uploaded drop out of the payload, so they are not sent twice.
    EXPECT_EQ(m_store->fetchQuoteOrdersDicString(0), "{\"order\":[]}");
}

TEST_F(QuoteOrderStoreTests, ATextThatIsNotUtf8StillGivesAPayload)
{
    auto broken = order(0, "Harbour", "01/05/2026 09:00:00");
    // The byte E9 is an accented e in Latin-1 but an unfinished sequence in UTF-8, which the JSON
    // library refuses to write by default.
    broken->setCustomerNote(std::string("caf\xe9"));
    ASSERT_EQ(m_store->saveQuoteOrder(broken), 1);
    auto payload = nlohmann::json::parse(m_store->fetchQuoteOrdersDicString(0).value());
    // The bad byte becomes U+FFFD, the three bytes EF BF BD, and the rest of the note is kept.
    EXPECT_EQ(payload["order"][0]["customer_note"], "caf\xef\xbf\xbd");
}

TEST_F(QuoteOrderStoreTests, ALockedFileRefusesANewOrderAndOverwritesNothing)
{
    auto stored = order(0, "Harbour", "01/05/2026 09:00:00", {line(1, 1, 10, 10)});
    ASSERT_EQ(m_store->saveQuoteOrder(stored), 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DataAccessManager::dataFilePath().c_str(), &other), SQLITE_OK);
    // A second connection takes the write lock, as another process would, and holds it while the
    // store tries to save.
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive transaction", nullptr, nullptr, nullptr), SQLITE_OK);
    auto fresh = order(0, "Atlas", "01/06/2026 09:00:00", {line(2, 3, 5, 5)});
    // The save must give up here. Had it taken the locked file for an empty one, the new order
    // would get id 1 and land on Harbour's row.
    EXPECT_EQ(m_store->saveQuoteOrder(fresh), 0);
    EXPECT_EQ(fresh->serial, 0);
    EXPECT_FALSE(fresh->number);
    EXPECT_EQ(fresh->items[0]->serial, 0);
    // The other connection has to let go before the tables are compared and the save is tried
    // again.
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(rows("select order_id || ':' || customer_name from kalvoria_quote_order"), std::vector<std::string> {"1:Harbour"});
    EXPECT_EQ(rows("select order_item_id || ':' || product_id from kalvoria_quote_order_item"), std::vector<std::string> {"1:1"});
    // The same object can be saved later: the failure left it as new, so it now gets the next ids,
    // 2 for the order and 2 for its line.
    EXPECT_EQ(m_store->saveQuoteOrder(fresh), 2);
    EXPECT_EQ(fresh->items[0]->serial, 2);
}

TEST_F(QuoteOrderStoreTests, IdsGoOnPastThirtyTwoBitsAndNeverWrap)
{
    auto db = DataBaseConnection::sharedDataBase();
    // 2147483647 is the largest signed 32-bit number. Planting it by SQL makes the next id the
    // first one that needs 64 bits.
    ASSERT_TRUE(db->executeUpdate("insert into kalvoria_quote_order (order_id, customer_id, vendor_id, uploaded) values (2147483647, 0, 0, 0)"));
    ASSERT_TRUE(db->executeUpdate("insert into kalvoria_quote_order_item (order_item_id, order_id) values (2147483647, 2147483647)"));
    auto next = order(0, "Atlas", "01/06/2026 09:00:00", {line(2, 1, 5, 5)});
    EXPECT_EQ(m_store->saveQuoteOrder(next), 2147483648);
    // The line's id and its link to the order must both stay whole; a link cut to 32 bits would
    // attach the line to another order or to none.
    EXPECT_EQ(next->items[0]->serial, 2147483648);
    EXPECT_EQ(next->items[0]->orderID, 2147483648);
    auto read = m_store->fetchQuoteOrderItemsWithQuoteOrder(2147483648);
    ASSERT_TRUE(read && read->size() == 1);
    EXPECT_EQ((*read)[0]->serial, 2147483648);
    auto payload = nlohmann::json::parse(m_store->fetchQuoteOrdersDicString(2147483648).value());
    // The payload has to carry the wide ids too, as the server receives them from here.
    EXPECT_EQ(payload["order"][0]["order_id"], 2147483648);
    EXPECT_EQ(payload["order"][0]["order_item"]["order_items"][0]["order_item_id"], 2147483648);

    // This is the largest 64-bit id, so no next one exists. The save has to answer 0, since adding
    // one would wrap to a negative id.
    ASSERT_TRUE(db->executeUpdate("insert into kalvoria_quote_order (order_id, customer_id, vendor_id) values (9223372036854775807, 0, 0)"));
    auto last = order(0, "Zenith", "01/07/2026 09:00:00");
    EXPECT_EQ(m_store->saveQuoteOrder(last), 0);
    EXPECT_EQ(last->serial, 0);
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order where order_id < 0"), std::vector<std::string> {"0"});
}

TEST_F(QuoteOrderStoreTests, ASaveThatFailsWritesNothingAndKeepsNoIds)
{
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(
        "create trigger refuse_line before insert on kalvoria_quote_order_item when new.product_id = 666 begin select raise(abort, 'refused'); end"));
    auto refused = order(0, "Harbour", "01/05/2026 09:00:00", {line(1, 1, 10, 10), line(666, 1, 1, 1)});
    EXPECT_EQ(m_store->saveQuoteOrder(refused), 0);
    EXPECT_EQ(refused->serial, 0);
    // The valid line gets its id back to 0 as well, not only the one refused.
    EXPECT_EQ(refused->items[0]->serial, 0);
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string> {"0"});
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order_item"), std::vector<std::string> {"0"});
}

TEST_F(QuoteOrderStoreTests, TwoProcessesSavingOrdersAtOnceLoseNone)
{
    // The fixture's store and the shared one are both let go, so this process has no part in the
    // contest between the children.
    DataAccessManager::releaseDataModel();
    m_store.reset();
    constexpr int kOrders = 40;
    testing_support::ChildProcess first(KV_ORDER_WRITER, {m_clientID, std::to_string(kOrders), "first"});
    // Started before the first is waited for, so that the two overlap. If both read the same
    // largest id, one order would replace the other, and the counts below would fall short of 40.
    testing_support::ChildProcess second(KV_ORDER_WRITER, {m_clientID, std::to_string(kOrders), "second"});
    ASSERT_TRUE(first.started() && second.started());
    EXPECT_EQ(first.finish(), 0) << first.output();
    EXPECT_EQ(second.finish(), 0) << second.output();

    for (const char* label : {"first", "second"}) {
        EXPECT_EQ(rows(std::string("select count(*) from kalvoria_quote_order where customer_name = '") + label + "'"),
            std::vector<std::string> {std::to_string(kOrders)}) << label;
        // Every line belongs to an order of its own writer.
        EXPECT_EQ(rows(std::string("select count(*) from kalvoria_quote_order_item i join kalvoria_quote_order o on o.order_id = i.order_id "
                                   "where i.order_item_sku = '") + label + "' and o.customer_name = '" + label + "'"),
            std::vector<std::string> {std::to_string(2 * kOrders)}) << label;
    }
}

TEST_F(QuoteOrderStoreTests, AnOrderWithAnAmountThatIsNotANumberIsRefusedWhole)
{
    // SQLite stores a NaN as NULL, and JSON has no number for NaN or infinity, so neither can be
    // kept or sent.
    for (double amount : {std::nan(""), HUGE_VAL}) {
        // The first line is valid, so this also shows that the order is refused whole and not
        // saved without its bad line.
        auto refused = order(0, "Harbour", "01/05/2026 09:00:00", {line(1, 1, 10, 10), line(2, 1, amount, amount)});
        EXPECT_EQ(m_store->saveQuoteOrder(refused), 0) << amount;
        auto discounted = order(0, "Harbour", "01/05/2026 09:00:00", {line(1, 1, 10, 10)});
        // The check covers the order's own fields too, not just its lines.
        discounted->discountRat = amount;
        EXPECT_EQ(m_store->saveQuoteOrder(discounted), 0) << amount;
    }
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string> {"0"});
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order_item"), std::vector<std::string> {"0"});
    EXPECT_EQ(m_store->fetchQuoteOrdersDicString(0), "{\"order\":[]}");
}
