#include "tests/Customers/CustomerFixture.h"
#include "tests/Customers/StandInLink.h"

#include "Classes/Common/MessageBox.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/KalvoriaApplication.h"
#include "tools/support/FakeApplication.h"
#include "Core/Language.h"
#include "Network/NetworkModel.h"
#include "Network/RequestLogin.h"
#include "Network/RequestSyncCustomerTable.h"
#include "Network/SyncCustomerTableRst.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Window.h"
#include "tools/sample-server/SampleServer.h"

#include <nlohmann/json.hpp>

#include <chrono>

using namespace customer_testing;

namespace {


// Uploads to the stand-in server, signed in as its sample account, with a window for the alerts
// and the wait box and the main loop on a manual clock.
class CustomerUploadTests : public CustomerFixture {
protected:
    // The manual clock is installed before the other parts can schedule work on the main loop. The
    // link must be running before the sign-in, and the window and the application object are in
    // place by the time an alert or a locked user can be reported.
    void SetUp() override
    {
        core::RunLoop::main().setClock(m_clock);
        ASSERT_TRUE(m_link.start());
        CustomerFixture::SetUp();
        m_window = std::make_shared<ui::Window>();
        m_window->setRootView(std::make_shared<ui::View>(m_window->bounds()));
        m_window->makeKeyAndVisible();
        m_application = std::make_shared<testing_support::FakeApplication>();
        KalvoriaApplication::setShared(m_application);
        ASSERT_TRUE(m_link.signIn());
        fillSample();
    }

    // Takes down what outlives a single test. The link stops first, so that no further reply can
    // open an alert or schedule work while the rest is being cleared.
    void TearDown() override
    {
        m_link.stop();
        // Visible alerts are shared by the whole process, and one left open would turn up in the
        // alertTexts() of the next test.
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // A test may end with a box still open, as OnlyTheWaitBoxOpenAtSendingIsClosed does.
        MessageBox::sharedInstance()->EndBlockWait();
        core::RunLoop::main().cancelAll();
        KalvoriaApplication::setShared(nullptr);
        CustomerFixture::TearDown();
    }

    std::shared_ptr<NetBaseRst> exchange(const std::shared_ptr<RequestInterfaceBase>& request) { return m_link.exchange(request); }
    // Returns whether the condition came true within the limit. With a condition that stays false
    // it serves as a short wait in which late events can still arrive.
    static bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 10) { return StandInLink::pumpUntil(done, limitSeconds); }

    // Uploads every customer made on the device and waits for the model's notice.
    void uploadAll()
    {
        // The notices are counted beforehand so that the wait also works when earlier ones have
        // not been cleared. A failed assertion in here leaves this helper alone; the calling test
        // goes on.
        size_t before = m_uploadNotices.size();
        model()->submitAllLocalCustomer();
        ASSERT_TRUE(pumpUntil([&] { return m_uploadNotices.size() > before; }));
        // Nothing more comes for it.
        pumpUntil([] { return false; }, 0.05);
    }

    static std::vector<std::string> alertTexts()
    {
        std::vector<std::string> texts;
        for (const auto& alert : ui::AlertView::visibleAlerts())
            texts.push_back(alert->title() + ": " + alert->message());
        return texts;
    }

    // An order being edited for the customer.
    static std::shared_ptr<QuoteOrderEntity> openOrderFor(int customerId)
    {
        auto orders = QuoteOrderStore::sharedQuoteOrderStore();
        auto product = std::make_shared<kalvoria_product_Entity>();
        product->product_id = 1;
        product->count = 1;
        EXPECT_TRUE(orders->addToOrder(product));
        // The current order is asked for after a product has been added to it. The device id set
        // here is the one that the upload is expected to replace or, on failure, to leave.
        orders->currentQuoteOrder()->customer->customer_id = customerId;
        // The caller keeps this pointer to see whether the order in memory is changed, which the
        // queries on the orders table do not show.
        return orders->currentQuoteOrder();
    }

    // Every id of the four customer tables and the orders, for comparing the store before and after.
    std::vector<std::string> storedIds()
    {
        std::vector<std::string> all;
        // Each row pairs its own id with its customer's, so a snapshot differs when a row is
        // renumbered and also when it is moved to another customer. Other values are not compared.
        for (const char* sql : {"select customer_id from kalvoria_customer order by customer_id",
                 "select id || ':' || customer_id from kalvoria_customer_address order by id",
                 "select attribute_id || ':' || customer_id from kalvoria_customer_attribute order by attribute_id",
                 "select contact_id || ':' || customer_id from kalvoria_customer_contact order by contact_id",
                 "select order_id || ':' || customer_id from kalvoria_quote_order order by order_id"}) {
            for (auto& row : rows(sql))
                all.push_back(std::move(row));
        }
        return all;
    }

    std::shared_ptr<core::ManualClock> m_clock = std::make_shared<core::ManualClock>();
    StandInLink m_link;
    // Must stay declared after m_link, because members are initialised in the order of their
    // declaration and this reference is obtained from the link.
    sample::SampleServer& m_server = m_link.server();
    std::shared_ptr<ui::Window> m_window;
    std::shared_ptr<testing_support::FakeApplication> m_application;
};

}

TEST_F(CustomerUploadTests, TheServersIdsReplaceTheDevicesEverywhere)
{
    // The server may send ids as JSON numbers or as texts, and both must lead to the same
    // renumbering. The second pass starts from a new store, as the first one has used up the
    // device's ids.
    for (bool asText : {false, true}) {
        SCOPED_TRACE(asText ? "ids as texts" : "ids as numbers");
        // The store and the model are released before the data directory is removed, and the store
        // is then opened again on an empty directory.
        m_store->releaseDataModel();
        CustomerDataModel::freeInstance();
        std::filesystem::remove_all(DataAccessManager::dataFilePath().parent_path());
        m_store = DataAccessManager::sharedDataModel();
        fillSample();
        m_server.setCustomerIdsAsText(asText);
        m_server.setNextCustomerId(900);
        // Two orders belong to customers that will be renumbered. The third belongs to customer 10
        // of the server's and must keep its id.
        addOrder(1, -1);
        addOrder(2, -2);
        addOrder(3, 10);
        QuoteOrderStore::freeInstance();
        auto open = openOrderFor(-1);
        // Hidden customers made on the device go too.
        setShowAll(false);
        model()->reloadCustomerData();
        // The call returns before the reply is handled, which leaves room to store another contact
        // while the upload is under way.
        model()->submitAllLocalCustomer();
        // A contact stored while the upload is under way is not in the reply; it follows its customer.
        addContact(-3, -1, "Late", "Comer");
        ASSERT_TRUE(pumpUntil([&] { return !m_uploadNotices.empty(); }));
        pumpUntil([] { return false; }, 0.05);

        EXPECT_EQ(m_uploadNotices, std::vector<std::optional<bool>> {true});
        EXPECT_TRUE(alertTexts().empty());
        // -2 was sent first and took 900.
        EXPECT_EQ(rows("select customer_id || ' ' || customer_name from kalvoria_customer where customer_id >= 900 order by customer_id"),
            (std::vector<std::string> {"900 Hidden Local", "901 Local Outfitters"}));
        EXPECT_EQ(rows("select count(*) from kalvoria_customer where customer_id < 0"), std::vector<std::string> {"0"});
        for (const char* table : {"kalvoria_customer_address", "kalvoria_customer_attribute", "kalvoria_customer_contact"})
            EXPECT_EQ(rows(std::string("select count(*) from ") + table + " where customer_id < 0"), std::vector<std::string> {"0"}) << table;
        EXPECT_EQ(rows("select count(*) from kalvoria_customer_address where id < 0"), std::vector<std::string> {"0"});
        // The reply has no new number for the late contact, so it keeps its own id -3, while its
        // customer changes from -1 to 901.
        EXPECT_EQ(rows("select contact_id || ':' || customer_id from kalvoria_customer_contact where contact_id < 0"), std::vector<std::string> {"-3:901"});
        EXPECT_EQ(rows("select order_id || ':' || customer_id from kalvoria_quote_order order by order_id"),
            (std::vector<std::string> {"1:901", "2:900", "3:10"}));
        // The open order is renumbered in memory as well; otherwise saving it later would refer to
        // a customer id that no longer exists.
        EXPECT_EQ(open->customer->customer_id, 901);
        // The model keeps the device's ids until it is reloaded.
        EXPECT_TRUE(model()->customerInfoDic().contains(-1));
        // The wait above ends as soon as there is a notice, so one left from this pass would end
        // the next wait before its reply.
        m_uploadNotices.clear();
    }
}

TEST_F(CustomerUploadTests, TheSampleClientsCustomersComeThroughTheSync)
{
    // The sample rows are removed first, so that the customers found below can only have come from
    // the server.
    for (const char* table : {"kalvoria_customer", "kalvoria_customer_attribute", "kalvoria_customer_address", "kalvoria_customer_contact"})
        runSql(std::string("delete from ") + table);
    auto tables = std::dynamic_pointer_cast<SyncCustomerTableRst>(exchange(std::make_shared<RequestSyncCustomerTable>()));
    ASSERT_TRUE(tables && tables->isSuccess());
    // Stored as the synchronisation stores them.
    ASSERT_TRUE(m_store->saveToDatabaseCustomer(tables->customerTable));
    ASSERT_TRUE(m_store->saveToDatabaseCustomerAttribute(tables->customerAttributeTable));
    ASSERT_TRUE(m_store->saveToDatabaseFieldsCustomerAttribute(tables->fieldsAttributeTable));
    ASSERT_TRUE(m_store->saveToDatabaseCustomerAddress(tables->customerAddressTable));
    ASSERT_TRUE(m_store->saveToDatabaseCustomerContact(tables->customerContactTable));
    model()->reloadCustomerData();

    std::vector<std::string> fields;
    for (const auto& field : model()->allAttributes())
        fields.push_back(field->fieldName.value_or(""));
    EXPECT_EQ(fields, (std::vector<std::string> {"Channel", "Phone", "Active", "Address", "City", "State/Province/Region", "Zip Code", "Bank Account"}));
    EXPECT_EQ(names(model()->customerSearch(std::string("北京"))), std::vector<std::string> {"北京华通贸易有限公司"});
    // The capital É in the search finds the small one in the name, so ignoring case has to work
    // beyond ASCII letters.
    EXPECT_EQ(names(model()->customerSearch(std::string("ÉMILE"))), std::vector<std::string> {"Émile & Fils"});
    // The primary address of the values stands in for a default address row.
    EXPECT_EQ(model()->getDefaultAddressByCustomer(2), (std::map<std::string, std::string> {{"Active", "NO"}, {"Address", "2 Harbor Drive"},
        {"Bank Account", "US98 7654 3210"}, {"City", "Portland"}, {"Phone", "555-0102"}, {"State/Province/Region", "OR"}, {"Zip Code", "97201"}}));
    EXPECT_EQ(CustomerDataModel::withRecords(customerPerson(*model()->customerInfoDic().find(4)))->addresses().size(), 2u);
}

TEST_F(CustomerUploadTests, OneCustomerAtATime)
{
    // Customer -1 is also waiting to be uploaded, which makes the single entry in the request and
    // the -1 left in the store meaningful.
    model()->submitCustomer(-2);
    ASSERT_TRUE(pumpUntil([&] { return !m_uploadNotices.empty(); }));
    auto sent = nlohmann::json::parse(m_server.uploads().back());
    ASSERT_EQ(sent["kalvoria_customer"].size(), 1u);
    EXPECT_EQ(sent["kalvoria_customer"][0]["customer_id"], -2);
    EXPECT_EQ(rows("select customer_id from kalvoria_customer where customer_id < 0"), std::vector<std::string> {"-1"});
}

TEST_F(CustomerUploadTests, AReplyWithNothingToMoveChangesNothingAndSaysYes)
{
    // The sample has two customers made on the device. Without them there is nothing to send, yet
    // the request still goes out and is answered.
    ASSERT_TRUE(m_store->deleteCustomerTableWithID(-1));
    ASSERT_TRUE(m_store->deleteCustomerTableWithID(-2));
    auto before = storedIds();
    uploadAll();
    // Both sides are parsed before they are compared, so spacing and the order of the keys do not
    // matter. The four tables must be present even when they are empty.
    EXPECT_EQ(nlohmann::json::parse(m_server.uploads().back()),
        nlohmann::json::parse(R"({"kalvoria_customer":[],"kalvoria_customer_address":[],"kalvoria_customer_attribute":[],"kalvoria_customer_contact":[]})"));
    EXPECT_EQ(m_uploadNotices, std::vector<std::optional<bool>> {true});
    EXPECT_EQ(storedIds(), before);
}

TEST_F(CustomerUploadTests, AFailureInTheMiddleOfTheRenumberingLeavesTheStoreAsItWas)
{
    addOrder(1, -1);
    auto open = openOrderFor(-1);
    auto before = storedIds();
    // A step in the middle, and the last one: the orders' move.
    for (const char* table : {"kalvoria_customer_contact", "kalvoria_quote_order"}) {
        SCOPED_TRACE(table);
        // The trigger refuses updates because renumbering changes existing rows. It stops one step
        // at a time, after other tables may already have been changed, and those changes have to
        // be undone.
        runSql(std::string("create trigger refuse before update on ") + table + " begin select raise(abort, 'refused'); end");
        std::vector<std::string> lines;
        auto previous = core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
        uploadAll();
        // The capture refers to the local list of lines, so the previous one is put back before
        // that list goes out of scope.
        core::Log::setCapture(previous);

        EXPECT_EQ(m_uploadNotices, std::vector<std::optional<bool>> {false});
        EXPECT_EQ(storedIds(), before);
        // The order in memory must not run ahead of the store: it keeps -1 when the renumbering is
        // undone.
        EXPECT_EQ(open->customer->customer_id, -1);
        EXPECT_EQ(alertTexts(), std::vector<std::string> {Language::stringWithName("NOTIFICATION") + ": " + Language::stringWithName("FAILED")});
        EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("could not be stored") != std::string::npos; }), lines.end());
        // The next pass creates a trigger of the same name on another table. It can send the same
        // customers again because the failure left them with their device ids.
        runSql("drop trigger refuse");
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        m_uploadNotices.clear();
    }
}

TEST_F(CustomerUploadTests, EveryFailedReplyPostsOneNoAndChangesNothing)
{
    struct Case {
        const char* what;
        sample::Fault fault;
        // The alert's message: the text of the status as the link decoded it; none for 207.
        std::optional<std::string> alertKey;
        std::vector<std::string> lockedUser;
    };
    const Case cases[] = {
        {"no connection", sample::Fault::drop(), "999", {}},
        {"another status", sample::Fault::withStatus("201"), "201", {}},
        // A reply that cannot be read says that the server's reply was unexpected.
        {"no reply envelope", sample::Fault::nonJson(), "115", {}},
        {"a reply cut short", sample::Fault::truncated(), "115", {}},
        {"a locked device", sample::Fault::withStatus("207"), std::nullopt, {"207: " + Language::stringWithName("207")}},
        // Withheld by the link and handed to its locked-user handler; the wait ends all the same.
        {"a withheld reply", sample::Fault::withStatus("114"), std::nullopt, {}},
    };
    auto before = storedIds();
    std::vector<std::string> handled;
    NetworkModel::setLockedUserHandler([&](const std::string& status, const std::string&) { handled.push_back(status); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fault applies to one request, so a fault left over from one case cannot reach the
        // next.
        m_server.setCommandFault("syncData:customers", c.fault.firstTimes(1));
        uploadAll();
        EXPECT_EQ(m_uploadNotices, std::vector<std::optional<bool>> {false});
        EXPECT_EQ(storedIds(), before);
        std::vector<std::string> alerts;
        // Where no key is given the expected list stays empty, which checks that no alert appears
        // at all.
        if (c.alertKey)
            alerts.push_back(Language::stringWithName("NOTIFICATION") + ": " + Language::stringWithName(*c.alertKey));
        EXPECT_EQ(alertTexts(), alerts);
        EXPECT_EQ(m_application->lockedUser, c.lockedUser);
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        m_uploadNotices.clear();
        m_application->lockedUser.clear();
    }
    // The handler refers to the local list above and must be removed before the test returns.
    NetworkModel::setLockedUserHandler({});
    // Just the withheld 114 goes to this handler. The 207 reaches the application object instead,
    // where lockedUser records it.
    EXPECT_EQ(handled, std::vector<std::string> {"114"});
}

// The upload is repeated although the first one leaves no device customers behind. That is enough
// here, because an empty upload is also answered with a notice.
TEST_F(CustomerUploadTests, OnlyTheWaitBoxOpenAtSendingIsClosed)
{
    auto box = MessageBox::sharedInstance();
    // The caller's box closes with the reply.
    box->BeginBlockWait("Uploading", 300);
    uploadAll();
    EXPECT_EQ(box->waitMsgBoxtag(), 0);

    // Another screen's box, opened while the upload was under way, stays.
    box->BeginBlockWait("Uploading", 300);
    m_uploadNotices.clear();
    model()->submitAllLocalCustomer();
    box->BeginBlockWait("Another screen", 300);
    // The tag tells one box from another, so finding the same tag after the reply means that the
    // second box is the one still open.
    int other = box->waitMsgBoxtag();
    ASSERT_TRUE(pumpUntil([&] { return !m_uploadNotices.empty(); }));
    EXPECT_EQ(box->waitMsgBoxtag(), other);
    // Closed by hand, so that the next part starts without a box.
    box->EndBlockWait();

    // A withheld reply closes the box as any other.
    m_server.setCommandFault("syncData:customers", sample::Fault::withStatus("114").firstTimes(1));
    box->BeginBlockWait("Uploading", 300);
    uploadAll();
    EXPECT_EQ(box->waitMsgBoxtag(), 0);

    // An upload sent without a box closes none.
    m_uploadNotices.clear();
    model()->submitAllLocalCustomer();
    box->BeginBlockWait("Opened later", 300);
    ASSERT_TRUE(pumpUntil([&] { return !m_uploadNotices.empty(); }));
    // No box was open at sending, so the one opened afterwards must survive the reply. TearDown()
    // closes it.
    EXPECT_NE(box->waitMsgBoxtag(), 0);
}
