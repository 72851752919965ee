/*
 * Drives QuoteOrderStore through its public calls and checks the outcome in three places: the
 * order objects in memory, rows read back with SQL, and the reports and pops collected by a
 * listener set as the store's delegate. The usual path is to add products to a current order, save
 * it, and start an upload by order id, where 0 stands for all orders still waiting. Uploads that
 * reach the server are answered through the event loop, so a test has to pump the loop before it
 * reads reports or flags. Faults set on the server decide how a request is answered.
 */
#include "tests/QuoteOrders/OrderFixture.h"

#include "Classes/Login/LoginMode.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/LoginRst.h"
#include "Network/NetworkModel.h"

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/DeviceInfo.h"

#include <nlohmann/json.hpp>

#include <limits>

using namespace order_testing;

namespace {

// These tests never pump the event loop. They call the store directly, and where a reply is needed
// they build one and hand it to ReciveHttpRespondInfo themselves.
class QuoteOrderStoreTest : public OrderFixture {
protected:
    void SetUp() override
    {
        OrderFixture::SetUp();
        // The store is a shared instance, and tests count on it starting without a current order.
        // The listener is new for each test because GoogleTest builds a new fixture object per
        // test, so reports and pops start empty.
        store = QuoteOrderStore::sharedQuoteOrderStore();
        store->setDelegate(listener);
    }

    // A stored order of one line per product, not yet uploaded.
    std::int64_t storedOrder(std::vector<int> products, int customerId = 0)
    {
        // The order is written straight through m_store, so the shared store's current and waiting
        // orders stay untouched. For example, storedOrder({1}, -3) writes one line of quantity 1
        // at price 10 for customer -3.
        auto order = std::make_shared<QuoteOrderEntity>();
        order->discountRat = 100;
        order->cdate = "01/02/2026 10:00:00";
        order->mdate = order->cdate;
        order->customer->customer_id = customerId;
        for (int id : products) {
            auto line = std::make_shared<QuoteOrderItemEntity>();
            line->product = product(id);
            line->quantity = 1;
            line->price = 10;
            line->finalPrice = 10;
            order->items.push_back(line);
        }
        // EXPECT_GT is used because GoogleTest's ASSERT macros return without a value, which does
        // not compile in a function that returns an id.
        auto id = m_store->saveQuoteOrder(order);
        EXPECT_GT(id, 0);
        return id;
    }

    // A row reads as id, colon, flag, so an order 7 that is not uploaded gives "7:0". Sorting by
    // id lets tests compare the whole list without depending on the order SQLite returns rows in.
    std::vector<std::string> uploadedFlags() { return rows("select order_id || ':' || uploaded from kalvoria_quote_order order by order_id"); }

    std::shared_ptr<QuoteOrderStore> store;
    std::shared_ptr<StoreListener> listener = std::make_shared<StoreListener>();
};

// Uploads here travel to the sample server and come back through the loop. Unlike the helper of
// the other fixture, storedOrder goes through the store itself, so it replaces whatever was
// waiting there and leaves no current order behind.
class QuoteOrderUploadTest : public OrderServerFixture {
protected:
    void SetUp() override
    {
        OrderServerFixture::SetUp();
        store = QuoteOrderStore::sharedQuoteOrderStore();
        store->setDelegate(listener);
    }

    // A stored order for the server's customer 1.
    std::int64_t storedOrder(int productId)
    {
        EXPECT_TRUE(store->addToOrder(product(productId)));
        // The pointer is taken before saving because a successful save drops the store's current
        // order. The object kept here receives its serial during the save, which is how the id can
        // be returned afterwards.
        auto order = store->curQuoteOrder();
        order->customer->customer_id = 1;
        EXPECT_TRUE(store->saveCurrentQuoteOrder());
        return order->serial;
    }

    // Starts the upload and runs the loop until the store has reported (or ten seconds passed).
    void upload(std::int64_t orderId)
    {
        // The count is taken before the start so that a report delivered inside
        // startUploadQuoteOrder itself is also noticed. Waiting for growth instead of a non-empty
        // list lets a test call upload twice without clearing the reports.
        size_t before = listener->reports.size();
        store->startUploadQuoteOrder(orderId);
        EXPECT_TRUE(pumpUntil([&] { return listener->reports.size() > before; }));
    }

    std::vector<std::string> uploadedFlags() { return rows("select order_id || ':' || uploaded from kalvoria_quote_order order by order_id"); }

    // The ids of the orders in each upload sent, accepted or not.
    std::vector<std::vector<std::int64_t>> uploadedIds() const
    {
        std::vector<std::vector<std::int64_t>> all;
        for (const auto& entry : m_server.requestLog()) {
            if (entry.methodName != "syncData")
                continue;
            std::vector<std::int64_t> ids;
            // The parameter is JSON carried as text, so it needs a parse of its own. If it had no
            // "order" key, the lookup would yield null and the loop would run zero times, adding
            // an empty list for that request.
            auto payload = nlohmann::json::parse(entry.parameters.at("syncData"));
            for (const auto& order : payload["order"])
                ids.push_back(order["order_id"].get<std::int64_t>());
            all.push_back(ids);
        }
        return all;
    }

    std::shared_ptr<QuoteOrderStore> store;
    std::shared_ptr<StoreListener> listener = std::make_shared<StoreListener>();
};

}

// Lines are searched from the front, and a line matches when it has the same product and either
// the same attributes or none at all. The first match takes the quantity; without a match a new
// line is appended.
TEST_F(QuoteOrderStoreTest, AddingMergesIntoTheFirstLineOfTheProductWhoseAttributesMatchOrAreEmpty)
{
    EXPECT_FALSE(store->curQuoteOrder());
    auto record = product(3, 2, "Colour:Black");
    EXPECT_TRUE(store->addToOrder(record));
    auto order = store->curQuoteOrder();
    ASSERT_TRUE(order);
    EXPECT_EQ(order, store->addQuoteOrder()) << "the waiting new order became the current one";
    // The caller's record is altered after the call. Had the line kept the pointer, both the name
    // and any later merge would follow these edits.
    record->count = 40;
    record->product_name = "changed by the caller";
    ASSERT_EQ(order->items.size(), 1u);
    EXPECT_NE(order->items[0]->product, record) << "the line keeps a copy";
    EXPECT_EQ(order->items[0]->quantity, 2);
    EXPECT_NE(order->items[0]->product->product_name, "changed by the caller");

    struct Step {
        int product;
        int count;
        std::optional<std::string> attributes;
        std::vector<int> quantities;
    };
    // All steps act on the same order, so each expected list continues from the previous one,
    // starting at {2}. The first step gives 2 + 1 = 3, and the fourth puts "Size:L" on the line
    // without attributes, 4 + 1 = 5. The last step shows that an empty string is not the same as
    // no attributes: product 3's lines carry colours, so nothing matches and a fourth line
    // appears.
    const Step steps[] = {
        {3, 1, "Colour:Black", {3}},           // the same product and attributes
        {3, 1, "Colour:Blue", {3, 1}},         // other attributes: a line of its own
        {2, 4, std::nullopt, {3, 1, 4}},       // no attributes
        {2, 1, "Size:L", {3, 1, 5}},           // a line without attributes takes any later addition
        {3, 5, "Colour:Blue", {3, 6, 5}},      // the first match only
        {3, 1, std::string(), {3, 6, 5, 1}},   // an empty text is no line's text but its own
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(store->addToOrder(product(step.product, step.count, step.attributes)));
        std::vector<int> quantities;
        for (const auto& line : order->items)
            quantities.push_back(line->quantity);
        EXPECT_EQ(quantities, step.quantities) << step.product << " " << step.attributes.value_or("(none)");
    }
    EXPECT_EQ(order->items[1]->attributes, "Colour:Blue");
    // The line that absorbed the "Size:L" addition still has no attributes, so it goes on
    // accepting later additions of product 2 whatever their attributes.
    EXPECT_EQ(order->items[2]->attributes, std::nullopt);

    // A merge never wraps the quantity.
    order->items[0]->quantity = std::numeric_limits<int>::max() - 1;
    // One below the maximum plus 5 would overflow a signed int, which is undefined behaviour in
    // C++, so the sum has to stop at the maximum.
    EXPECT_TRUE(store->addToOrder(product(3, 5, "Colour:Black")));
    EXPECT_EQ(order->items[0]->quantity, std::numeric_limits<int>::max());
}

TEST_F(QuoteOrderStoreTest, ALineTakesThePriceInForceAndAnAdditionResetsTheWholeOrderDiscount)
{
    // Product 3's discount runs (288.40 of 360.50); product 4's has ended; product 5 has no price;
    // product 999 has no price row at all.
    for (int id : {3, 4, 5, 999})
        EXPECT_TRUE(store->addToOrder(product(id)));
    // The reference into the order stays valid because the store holds the order as long as it is
    // current.
    const auto& lines = store->curQuoteOrder()->items;
    ASSERT_EQ(lines.size(), 4u);
    struct Expected {
        double price;
        double finalPrice;
        std::optional<std::string> currency;
    };
    // Two kinds of missing price are kept apart: -1 for product 5, whose row exists and still
    // gives the currency USD, and 0 with no currency for product 999, which has no row.
    const Expected expected[] = {{360.5, 288.4, "CNY"}, {480.5, 480.5, "CNY"}, {-1, -1, "USD"}, {0, 0, std::nullopt}};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_DOUBLE_EQ(lines[i]->price, expected[i].price) << i;
        EXPECT_DOUBLE_EQ(lines[i]->finalPrice, expected[i].finalPrice) << i;
        EXPECT_EQ(lines[i]->currency, expected[i].currency) << i;
        EXPECT_EQ(lines[i]->serial, 0) << "a new order's lines get their ids when it is saved";
        EXPECT_EQ(lines[i]->cdate, lines[i]->mdate);
    }
    // The order's currency follows the line added last. Product 999 came last and has none, so the
    // earlier CNY and USD do not remain.
    EXPECT_EQ(store->curQuoteOrder()->currency, std::nullopt) << "the last line's currency";
    EXPECT_DOUBLE_EQ(store->retriveProductPriceWithProductID(3, 40), 288.4);

    auto order = store->curQuoteOrder();
    // Both forms of a whole-order discount are set, a fixed discounted total of 50 and a rate of
    // 20. The next addition has to clear both, since a fixed 50 left behind would no longer fit
    // the larger total.
    order->setDiscount(50);
    order->discountRat = 20;
    EXPECT_TRUE(store->addToOrder(product(3)));
    EXPECT_DOUBLE_EQ(order->discountRat, 100);
    EXPECT_DOUBLE_EQ(order->discount(), order->total()) << "the discounted total follows the total again";
}

TEST_F(QuoteOrderStoreTest, ANewOrderIsMadeOnceInEditAtFullPriceAndNamesTheDeviceByItsHardware)
{
    const auto& made = store->createNewQuoteOrder();
    ASSERT_TRUE(made);
    // Asking twice returns the same waiting order, so a second call cannot throw away an order
    // already begun.
    EXPECT_EQ(store->createNewQuoteOrder(), made);
    EXPECT_TRUE(made->isInEdit);
    EXPECT_DOUBLE_EQ(made->discountRat, 100);
    EXPECT_DOUBLE_EQ(made->discount(), 0) << "derived from an empty total";
    EXPECT_FALSE(made->isUploaded());
    // The text depends on the clock, so its length is compared and not its value: 10 characters of
    // date, a space and 8 of time make 19.
    EXPECT_EQ(made->cdate->size(), std::string("MM/dd/yyyy HH:mm:ss").size());
    auto hardware = core::DeviceInfo::primaryHardwareAddress();
    // The field holds the MD5 hex text of the hardware address, not a network address. On a
    // machine that reports no hardware address it is an empty string, and the test accepts either.
    EXPECT_EQ(made->ipAddress, hardware ? core::Crypto::md5Hex(*hardware) : std::string());
    EXPECT_FALSE(store->curQuoteOrder()) << "only adding a product makes it current";
}

TEST_F(QuoteOrderStoreTest, TheCurrencyCheckCountsALineWithoutCurrencyAsOther)
{
    EXPECT_FALSE(store->diffItemCYExist(*product(1))) << "no order";
    // Making a new order does not make it current, so it is set by hand to reach the case of a
    // current order with no lines.
    store->setCurQuoteOrder(store->createNewQuoteOrder());
    EXPECT_FALSE(store->diffItemCYExist(*product(1))) << "no lines";
    EXPECT_TRUE(store->addToOrder(product(1)));
    EXPECT_FALSE(store->diffItemCYExist(*product(9))) << "both in USD";
    EXPECT_TRUE(store->diffItemCYExist(*product(2))) << "CNY";
    EXPECT_TRUE(store->diffItemCYExist(*product(999))) << "a product without a price row";
    EXPECT_TRUE(store->addToOrder(product(999)));
    // Once a line without currency is in the order, each of these products counts as different.
    // That includes 999, which has no currency either: two missing currencies are not treated as
    // equal.
    for (int id : {1, 2, 999})
        EXPECT_TRUE(store->diffItemCYExist(*product(id))) << id;
}

TEST_F(QuoteOrderStoreTest, ANewLineOfAStoredOrderTakesAnIdPastEveryStoredLine)
{
    auto order = std::make_shared<QuoteOrderEntity>();
    for (int serial : {5, 6}) {
        auto line = std::make_shared<QuoteOrderItemEntity>();
        line->serial = serial;
        line->product = product(1);
        line->quantity = 1;
        order->items.push_back(line);
    }
    ASSERT_GT(m_store->saveQuoteOrder(order), 0);
    runSql("insert into kalvoria_quote_order_item (order_item_id, order_id, product_id) values (9, 77, 2)");
    order->isInEdit = true;
    store->setCurQuoteOrder(order);
    EXPECT_TRUE(store->addToOrder(product(2)));
    ASSERT_EQ(order->items.size(), 3u);
    EXPECT_EQ(order->items[2]->serial, 10);
    EXPECT_EQ(order->items[2]->orderID, order->serial);
    // Its own lines count too.
    order->items[0]->serial = 20;
    // The id 20 exists in memory and not in the table. The next id is one past the larger of the
    // two maxima, 9 stored and 20 in memory, hence 21.
    EXPECT_TRUE(store->addToOrder(product(3)));
    EXPECT_EQ(order->items[3]->serial, 21);
}

TEST_F(QuoteOrderStoreTest, SavingStoresExactlyTheLinesAndThenLeavesOrDropsTheWaitingOrder)
{
    // A waiting new order: stored and dropped, and the screen is not asked to leave.
    EXPECT_TRUE(store->addToOrder(product(1, 2)));
    EXPECT_TRUE(store->addToOrder(product(9)));
    auto order = store->curQuoteOrder();
    EXPECT_TRUE(store->saveCurrentQuoteOrder());
    EXPECT_FALSE(store->curQuoteOrder());
    EXPECT_FALSE(store->addQuoteOrder());
    EXPECT_EQ(listener->pops, 0);
    // The test's own pointer outlives the store's. The saved object has been emptied of its lines
    // but still has its serial, which the query below uses to find the stored rows.
    EXPECT_TRUE(order->items.empty());
    EXPECT_EQ(rows("select product_id || 'x' || product_quantity from kalvoria_quote_order_item where order_id = " + std::to_string(order->serial)),
              (std::vector<std::string>{"1x2", "9x1"}));

    // A stored order opened for editing: its lines are replaced, and the screen showing it leaves.
    auto stored = m_store->fetchQuoteOrders(0, std::nullopt).at(0);
    stored->isInEdit = true;
    // Removing the first line in memory leaves product 9. After the save the table must hold just
    // that row, which shows that old lines are deleted and not merely added to.
    stored->items.erase(stored->items.begin());
    store->setCurQuoteOrder(stored);
    EXPECT_TRUE(store->saveCurrentQuoteOrder());
    EXPECT_EQ(listener->pops, 1);
    EXPECT_EQ(rows("select product_id from kalvoria_quote_order_item"), std::vector<std::string>{"9"});

    // A save that fails changes nothing: both orders stay, the stored lines too, nobody leaves.
    auto again = m_store->fetchQuoteOrders(0, std::nullopt).at(0);
    // With no current order, this addition starts a new waiting order. Making the stored order
    // current afterwards puts both in the store at once, so the failing save can be checked
    // against each of them.
    EXPECT_TRUE(store->addToOrder(product(2)));
    auto waiting = store->addQuoteOrder();
    store->setCurQuoteOrder(again);
    again->items.push_back(waiting->items.at(0));
    // The trigger aborts the insert of any line. Since a save replaces the stored lines, surviving
    // rows prove that the removal of the old lines was rolled back together with the failed
    // insert.
    runSql("create trigger refuse before insert on kalvoria_quote_order_item begin select raise(abort, 'refused'); end");
    EXPECT_FALSE(store->saveCurrentQuoteOrder());
    EXPECT_EQ(store->curQuoteOrder(), again);
    EXPECT_EQ(store->addQuoteOrder(), waiting);
    EXPECT_EQ(again->items.size(), 2u);
    EXPECT_EQ(listener->pops, 1);
    EXPECT_EQ(rows("select product_id from kalvoria_quote_order_item"), std::vector<std::string>{"9"});
    store->setCurQuoteOrder(nullptr);
    EXPECT_FALSE(store->saveCurrentQuoteOrder()) << "nothing to save";
}

TEST_F(QuoteOrderStoreTest, ItKnowsWhenTheCurrentOrderHoldsLinesThatAreNotStored)
{
    EXPECT_FALSE(store->holdsUnstoredLines()) << "no order";
    EXPECT_TRUE(store->addToOrder(product(1)));
    EXPECT_TRUE(store->holdsUnstoredLines()) << "a new order with a line";
    ASSERT_TRUE(store->saveCurrentQuoteOrder());

    auto stored = m_store->fetchQuoteOrders(0, std::nullopt).at(0);
    stored->isInEdit = true;
    store->setCurQuoteOrder(stored);
    EXPECT_FALSE(store->holdsUnstoredLines()) << "a stored order opened for editing";
    EXPECT_TRUE(store->addToOrder(product(2)));
    EXPECT_TRUE(store->holdsUnstoredLines()) << "a line added to it";
    runSql("create trigger refuse before insert on kalvoria_quote_order_item begin select raise(abort, 'refused'); end");
    // A failed store returns 0 instead of an id, and the lines go on counting as unstored until a
    // later store succeeds.
    EXPECT_EQ(store->storeOrder(stored), 0);
    EXPECT_TRUE(store->holdsUnstoredLines()) << "a failed store keeps them unstored";
    runSql("drop trigger refuse");
    EXPECT_GT(store->storeOrder(stored), 0);
    EXPECT_FALSE(store->holdsUnstoredLines()) << "stored again";
    EXPECT_TRUE(store->addToOrder(product(3)));
    // The replaced order still had an unstored line for product 3. The answer is about the current
    // order, so a copy freshly read from the database has nothing unstored.
    store->setCurQuoteOrder(m_store->fetchQuoteOrders(0, std::nullopt).at(0));
    EXPECT_FALSE(store->holdsUnstoredLines()) << "another order became current";
}

// The save before the application ends, of an order that no screen shows.
TEST_F(QuoteOrderStoreTest, TheCurrentOrderIsSavedAsTheScreensSaveDoesUnderItsOwnCustomersName)
{
    // The customer is inserted with id 90, while the order will be given just the name. The stored
    // id at the end of the test can then come only from looking that name up.
    runSql("insert into kalvoria_customer (customer_id, customer_name, customer_publish) values (90, 'Lakeside Outfitters', 1)");
    EXPECT_TRUE(store->addToOrder(product(1)));
    auto order = store->curQuoteOrder();
    order->customer->customer_name = "Nobody";
    auto refused = store->saveCurrentQuoteOrderAsEdited();
    // A refusal arrives as a message key and leaves the order current with no row written, so the
    // same order can be corrected and saved again. On success the refusal is a null pointer and
    // the id is positive.
    EXPECT_STREQ(refused.refusal, "CUSTOMERNOTEXIST");
    EXPECT_EQ(store->curQuoteOrder(), order);
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string>{"0"});

    order->customer->customer_name = "Lakeside Outfitters";
    auto saved = store->saveCurrentQuoteOrderAsEdited();
    EXPECT_EQ(saved.refusal, nullptr);
    EXPECT_GT(saved.id, 0);
    EXPECT_FALSE(store->curQuoteOrder());
    EXPECT_FALSE(store->addQuoteOrder());
    EXPECT_EQ(rows("select customer_id from kalvoria_quote_order"), std::vector<std::string>{"90"});
}

TEST_F(QuoteOrderStoreTest, DiscardingDropsTheWaitingOrderOrAsksTheScreenToLeave)
{
    EXPECT_TRUE(store->addToOrder(product(1)));
    store->removeCurrentQuoteOrder();
    EXPECT_FALSE(store->curQuoteOrder());
    EXPECT_FALSE(store->addQuoteOrder());
    EXPECT_EQ(listener->pops, 0);
    // This order was set as current and was never the waiting new one, so discarding it counts as
    // closing an order on a screen and the listener gets one pop.
    store->setCurQuoteOrder(std::make_shared<QuoteOrderEntity>());
    store->removeCurrentQuoteOrder();
    EXPECT_FALSE(store->curQuoteOrder());
    EXPECT_EQ(listener->pops, 1);
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string>{"0"});
}

TEST_F(QuoteOrderStoreTest, CustomerIdsMoveInTheStoreWithTheCallersUnitAndThenInMemory)
{
    // The negative ids play the part of customers not yet known to the server. Order -3 is in the
    // uploaded list and must move; order -4 is not and must stay.
    std::int64_t moved = storedOrder({1}, -3);
    storedOrder({2}, -4);
    EXPECT_TRUE(store->addToOrder(product(1)));
    auto waiting = store->addQuoteOrder();
    waiting->customer->customer_id = -3;
    auto current = std::make_shared<QuoteOrderEntity>();
    current->customer->customer_id = -3;
    auto shown = std::make_shared<QuoteOrderEntity>();
    shown->customer->customer_id = -3;

    auto record = std::make_shared<kalvoria_customer_Entity>();
    // The record pairs the old id in pid with the new one in customer_id, so this list asks for -3
    // to become 118.
    record->pid = -3;
    record->customer_id = 118;
    RecordList<kalvoria_customer_Entity> uploaded{record};
    {
        // The transaction goes out of scope without a commit, so the update made inside it is
        // undone. The store must not commit on its own, or the caller could not take back the rest
        // of its work.
        auto unit = m_store->transaction();
        EXPECT_TRUE(store->updateOrderTable(uploaded));
        // Rolled back with the caller's unit.
    }
    EXPECT_EQ(rows("select customer_id from kalvoria_quote_order where order_id = " + std::to_string(moved)), std::vector<std::string>{"-3"});
    {
        auto unit = m_store->transaction();
        EXPECT_TRUE(store->updateOrderTable(uploaded));
        EXPECT_TRUE(unit.commit());
    }
    EXPECT_EQ(rows("select customer_id from kalvoria_quote_order order by order_id"), (std::vector<std::string>{"118", "-4"}));
    EXPECT_EQ(waiting->customer->customer_id, -3) << "memory follows only once the unit committed";

    store->setCurQuoteOrder(current);
    // Memory is moved by a separate call after the commit. If updateOrderTable did it, a rollback
    // would leave open orders naming customer 118 while the table still said -3.
    store->updateOpenOrders(uploaded);
    EXPECT_EQ(waiting->customer->customer_id, 118);
    EXPECT_EQ(current->customer->customer_id, 118);
    EXPECT_EQ(store->customerIdMap(), (std::map<int, int>{{-3, 118}}));
    // The store holds no reference to this order, so updateOpenOrders could not reach it. The
    // recorded map from -3 to 118 lets such an order be moved later on request.
    store->moveToServerCustomer(*shown);
    EXPECT_EQ(shown->customer->customer_id, 118) << "an order screen moves the order it shows";
}

TEST_F(QuoteOrderStoreTest, RepliesOfTheBackgroundLoginAndStrayRepliesAreHandledAlone)
{
    auto session = LoginMode::sharedInstance();
    // Login type 2 is the state in which the store logs in before it uploads. The successful reply
    // has to turn it into 1.
    session->setLoginType(2);
    auto login = std::make_shared<LoginRst>();
    login->cmdCode = QuoteOrderStore::kLoginCommand;
    login->status = "200";
    login->clientId = "";
    store->ReciveHttpRespondInfo(login);
    EXPECT_EQ(session->loginType(), 1);
    EXPECT_EQ(session->clientID(), sample::SampleData::kClientId) << "an empty client id leaves the session's";
    login->clientId = "DEMO";
    store->ReciveHttpRespondInfo(login);
    EXPECT_EQ(session->clientID(), "DEMO");
    EXPECT_TRUE(listener->reports.empty()) << "no upload waited for these";

    auto stray = std::make_shared<NetBaseRst>();
    stray->cmdCode = QuoteOrderStore::kUploadCommand;
    // The store did not send a request with this code, so even a "200" must neither report
    // anything nor touch an order.
    stray->requestCode = 12345;
    stray->status = "200";
    store->ReciveHttpRespondInfo(stray);
    EXPECT_TRUE(listener->reports.empty()) << "a reply to no upload of this store";
}

TEST_F(QuoteOrderStoreTest, WithoutASessionTheUploadIsRefusedAtOnceWithAMessage)
{
    std::int64_t id = storedOrder({1});
    store->startUploadQuoteOrder(id);
    // The report is checked without pumping the loop: the refusal comes from inside the call. The
    // store must also be idle again, with the current id back at -1, or a later upload would look
    // as if one were still running.
    EXPECT_EQ(listener->reports, std::vector<std::string>{std::string(QuoteOrderStore::kDeviceFailureStatus) + ": " + text("SIGNINTOSUBMITORDERS")});
    EXPECT_FALSE(store->submitting());
    EXPECT_EQ(store->currentQuoteOrderId(), -1);
    EXPECT_EQ(uploadedFlags(), std::vector<std::string>{std::to_string(id) + ":0"});
}

TEST_F(QuoteOrderUploadTest, AnAcceptedUploadMarksTheOrdersItsTextHeld)
{
    auto first = storedOrder(1);
    auto second = storedOrder(9);
    upload(first);
    EXPECT_EQ(listener->reports, std::vector<std::string>{"200: " + text("200")});
    EXPECT_EQ(uploadedIds(), (std::vector<std::vector<std::int64_t>>{{first}}));
    EXPECT_EQ(uploadedFlags(), (std::vector<std::string>{std::to_string(first) + ":1", std::to_string(second) + ":0"}));
    EXPECT_FALSE(store->submitting());
    EXPECT_EQ(store->currentQuoteOrderId(), -1);

    // All of them: the one left is sent and marked.
    upload(0);
    // The id 0 selects orders whose flag is still 0. The first order was marked by the earlier
    // upload, so sending it again here would show up as a second id in this list.
    EXPECT_EQ(uploadedIds().back(), std::vector<std::int64_t>{second});
    EXPECT_EQ(uploadedFlags(), (std::vector<std::string>{std::to_string(first) + ":1", std::to_string(second) + ":1"}));
    EXPECT_EQ(methods(), (std::vector<std::string>{"syncData", "syncData"}));
}

TEST_F(QuoteOrderUploadTest, ARefusedOrFailedUploadMarksNothingAndSaysWhy)
{
    auto id = storedOrder(1);
    struct Case {
        const char* name;
        sample::Fault fault;
        std::string report;
    };
    // The last three replies carry no usable status, and all of them are reported as "115". No
    // case marks the order, which is why the same id can serve for the whole table.
    const Case cases[] = {
        {"no connection", sample::Fault::withStatus("999"), "999: " + text("999")},
        {"another status", sample::Fault::withStatus("115"), "115: " + text("115")},
        {"no results", sample::Fault::missingResults(), "115: " + text("115")},
        {"not JSON", sample::Fault::nonJson(), "115: " + text("115")},
        {"cut short", sample::Fault::truncated(), "115: " + text("115")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->reports.clear();
        m_server.setCommandFault("syncData:orders", c.fault);
        upload(id);
        EXPECT_EQ(listener->reports, std::vector<std::string>{c.report});
        EXPECT_EQ(uploadedFlags(), std::vector<std::string>{std::to_string(id) + ":0"});
        EXPECT_FALSE(store->submitting());
    }
}

TEST_F(QuoteOrderUploadTest, LockedRepliesGoToTheApplicationAndEndTheUpload)
{
    auto id = storedOrder(1);
    // "207" goes to the locked-user handler, and the waiting screen hears of it with its message.
    m_server.setCommandFault("syncData:orders", sample::Fault::withStatus("207").firstTimes(1));
    // The upload helper is not used because this wait is for the locked-user handler. The report
    // count checked afterwards shows that the listener had been told by then, and exactly once.
    store->startUploadQuoteOrder(id);
    EXPECT_TRUE(store->submitting());
    EXPECT_TRUE(pumpUntil([&] { return !m_application->lockedUser.empty(); }));
    ASSERT_EQ(listener->reports.size(), 1u);
    EXPECT_NE(listener->reports[0].find(Language::stringWithName("207")), std::string::npos) << listener->reports[0];
    EXPECT_FALSE(store->submitting());
    listener->reports.clear();

    // A withheld "114" ends the wait with a report.
    std::vector<std::string> locked;
    // The handler captures the local vector by reference, so it has to be removed before the test
    // returns. The helper called in between uses non-fatal checks, so a timeout there cannot skip
    // the removal.
    NetworkModel::setLockedUserHandler([&](const std::string& status, const std::string&) { locked.push_back(status); });
    m_server.setCommandFault("syncData:orders", sample::Fault::withStatus("114").firstTimes(1));
    upload(id);
    NetworkModel::setLockedUserHandler({});
    EXPECT_EQ(locked, std::vector<std::string>{"114"});
    ASSERT_EQ(listener->reports.size(), 1u);
    EXPECT_EQ(listener->reports[0].substr(0, 5), "114: ");
    EXPECT_FALSE(store->submitting());
    EXPECT_EQ(uploadedFlags(), std::vector<std::string>{std::to_string(id) + ":0"});
}

TEST_F(QuoteOrderUploadTest, OfflineTheStoreLogsInFirstThenUploads)
{
    auto id = storedOrder(1);
    auto session = LoginMode::sharedInstance();
    session->setLoginType(2);
    store->startUploadQuoteOrder(id);
    // This is read before the loop runs, so the login reply cannot have been handled yet. The
    // upload already counts as submitting while it waits for the login.
    EXPECT_EQ(store->needWork(), QuoteOrderStore::kWaitsForLogin);
    EXPECT_TRUE(store->submitting());
    EXPECT_TRUE(pumpUntil([&] { return !listener->reports.empty(); }));
    EXPECT_EQ(methods(), (std::vector<std::string>{"login", "syncData"}));
    EXPECT_EQ(listener->reports, std::vector<std::string>{"200: " + text("200")});
    EXPECT_EQ(session->loginType(), 1);
    EXPECT_EQ(uploadedFlags(), std::vector<std::string>{std::to_string(id) + ":1"});
}

TEST_F(QuoteOrderUploadTest, AFailedBackgroundLoginReportsAndSetsTheSession)
{
    auto id = storedOrder(1);
    auto session = LoginMode::sharedInstance();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int loginType;
        std::string report;
    };
    // The order of the cases matters: the wrong password stays in the session, so that case comes
    // last. Losing the connection leaves the type at 2, so a later upload can try the login again,
    // while a refusal sets it to -1. In neither case does a syncData request follow.
    const Case cases[] = {
        {"no connection", [&] { m_server.setCommandFault("login", sample::Fault::withStatus("999").firstTimes(1)); }, 2, "999: " + text("999")},
        {"refused", [&] { session->setPassword("wrong"); }, -1, "206: " + text("206")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->reports.clear();
        m_server.clearLog();
        session->setLoginType(2);
        c.arrange();
        // The log was cleared and the type put back to 2 for this round, so the single "login"
        // expected below belongs to this upload alone.
        upload(id);
        EXPECT_EQ(listener->reports, std::vector<std::string>{c.report});
        EXPECT_EQ(session->loginType(), c.loginType);
        EXPECT_EQ(methods(), std::vector<std::string>{"login"});
        EXPECT_FALSE(store->submitting());
        EXPECT_EQ(store->needWork(), 0);
    }
    EXPECT_EQ(uploadedFlags(), std::vector<std::string>{std::to_string(id) + ":0"});
}

TEST_F(QuoteOrderUploadTest, AfterTheServerForgotTheSessionTheUploadSignsInAgainOnce)
{
    auto id = storedOrder(1);
    auto session = LoginMode::sharedInstance();
    // After the restart the server no longer knows the session, though the client still believes
    // it is signed in. The upload is refused, a login follows, and the same data is sent again,
    // with one report at the end.
    ASSERT_TRUE(m_server.restart());
    upload(id);
    const std::string refused = "syncData refused: no session of a login";
    EXPECT_EQ(methods(), (std::vector<std::string>{refused, "login", "syncData"}));
    EXPECT_EQ(listener->reports, std::vector<std::string>{"200: " + text("200")});
    EXPECT_EQ(uploadedFlags(), std::vector<std::string>{std::to_string(id) + ":1"});
    EXPECT_EQ(session->loginType(), 1);

    // When the new sign-in is refused (the password changed meanwhile) the user is asked to sign in.
    auto next = storedOrder(9);
    ASSERT_TRUE(m_server.restart());
    m_server.clearLog();
    listener->reports.clear();
    // The session still looks signed in, so the first attempt goes out as before. The renewing
    // login fails on the password, and the outcome is one "401" and no second syncData.
    session->setPassword("changed");
    upload(next);
    EXPECT_EQ(methods(), (std::vector<std::string>{refused, "login"}));
    EXPECT_EQ(listener->reports, std::vector<std::string>{"401: " + text("401")});
    EXPECT_EQ(session->loginType(), -1);
    EXPECT_FALSE(store->submitting());
    EXPECT_EQ(uploadedFlags(), (std::vector<std::string>{std::to_string(id) + ":1", std::to_string(next) + ":0"}));
}

// The sign-in that renews a forgotten session stays the session's: answered for another client
// or representative it is a refusal, and nothing that waited for it goes out under that one.
TEST_F(QuoteOrderUploadTest, ARenewalAnsweredForAnotherClientOrRepresentativeSendsNothingAgain)
{
    auto session = LoginMode::sharedInstance();
    // The reply is a success in both its HTTP status and its body, and differs from the real one
    // in whom it names. The test therefore fails if the store looks at the status alone.
    auto signedInAs = [](const char* clientId, int vendorId) {
        nlohmann::json reply = {{"results", {{{"status", "200"}, {"detail", ""}, {"message", "OK"}}}},
            {"content", {{"sessionId", "S99"}, {"vendor", {{"clientId", clientId}, {"vendor_id", vendorId}}}}}};
        return sample::Fault::httpError(200, reply.dump()).firstTimes(1);
    };
    const std::pair<const char*, sample::Fault> cases[] = {
        {"another client", signedInAs("Other", sample::SampleData::kVendorId)},
        {"another representative", signedInAs(sample::SampleData::kClientId, sample::SampleData::kVendorId + 1)},
    };
    const std::string refused = "syncData refused: no session of a login";
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        // Each round stores its own order, and earlier ones remain in the table unsent. That is
        // why the flag is queried by id below instead of comparing the whole list.
        auto id = storedOrder(1);
        ASSERT_TRUE(m_server.restart());
        m_server.clearLog();
        listener->reports.clear();
        m_server.setCommandFault("login", fault);
        upload(id);
        EXPECT_EQ(methods(), (std::vector<std::string>{refused, "login"}));
        EXPECT_EQ(listener->reports, std::vector<std::string>{"401: " + text("401")});
        EXPECT_EQ(rows("select uploaded from kalvoria_quote_order where order_id = " + std::to_string(id)), std::vector<std::string>{"0"});
        EXPECT_EQ(session->clientID(), sample::SampleData::kClientId);
        EXPECT_EQ(session->vendorId(), sample::SampleData::kVendorId);
        // The type stays 1 here, unlike after a refused password, where it becomes -1. The session
        // also keeps its own client and representative, so the foreign reply leaves no trace in
        // it.
        EXPECT_EQ(session->loginType(), 1);
        EXPECT_FALSE(store->submitting());
    }

    // The server's spelling of the session's client is the session's client.
    auto id = storedOrder(9);
    // The session is given a different spelling of its client. The renewal must still be accepted,
    // and the session ends up with the spelling the server uses.
    session->setClientID("DEMO");
    ASSERT_TRUE(m_server.restart());
    m_server.clearLog();
    listener->reports.clear();
    upload(id);
    EXPECT_EQ(methods(), (std::vector<std::string>{refused, "login", "syncData"}));
    EXPECT_EQ(listener->reports, std::vector<std::string>{"200: " + text("200")});
    EXPECT_EQ(session->clientID(), sample::SampleData::kClientId);
}

TEST_F(QuoteOrderUploadTest, UploadsInFlightTogetherMarkOnlyTheirOwnOrders)
{
    auto first = storedOrder(1);
    auto second = storedOrder(9);
    // All orders go; one saved while the reply is under way is not among them.
    store->startUploadQuoteOrder(0);
    // Waiting until the server has logged the request fixes its contents before the third order is
    // saved. Without this wait the third order might be included in the upload of all orders.
    ASSERT_TRUE(serverLogged(1));
    auto third = storedOrder(13);
    // A second upload before the first reply, refused by the server.
    m_server.setCommandFault("syncData:orders", sample::Fault::withStatus("999"));
    // Two uploads are now open at once, so a reply must be matched to the ids its own request
    // carried. Marking whatever is unsent when a "200" arrives would wrongly mark the third order.
    store->startUploadQuoteOrder(third);
    ASSERT_TRUE(serverLogged(2));
    EXPECT_TRUE(pumpUntil([&] { return listener->reports.size() == 2; }));
    EXPECT_EQ(uploadedIds(), (std::vector<std::vector<std::int64_t>>{{first, second}, {third}}));
    EXPECT_EQ(uploadedFlags(), (std::vector<std::string>{std::to_string(first) + ":1", std::to_string(second) + ":1", std::to_string(third) + ":0"}));
    EXPECT_FALSE(store->submitting());

    // And the other way round: the first refused, the second accepted.
    auto fourth = storedOrder(17);
    store->startUploadQuoteOrder(third);
    // The fault is still set when the third order is sent again, and is cleared once that request
    // has been logged. Clearing it sooner could let the upload through. The counts 3 and 4 go on
    // from the first half because neither the log nor the reports were cleared.
    ASSERT_TRUE(serverLogged(3));
    m_server.clearFaults();
    store->startUploadQuoteOrder(fourth);
    ASSERT_TRUE(serverLogged(4));
    EXPECT_TRUE(pumpUntil([&] { return listener->reports.size() == 4; }));
    EXPECT_EQ(uploadedFlags(), (std::vector<std::string>{std::to_string(first) + ":1", std::to_string(second) + ":1",
                                   std::to_string(third) + ":0", std::to_string(fourth) + ":1"}));
}
