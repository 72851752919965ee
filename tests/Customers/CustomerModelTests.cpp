#include "tests/Customers/CustomerFixture.h"

#include "Database/DataManager/DataBaseConnection.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace customer_testing;

namespace {

class CustomerModelTests : public CustomerFixture {
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        fillSample();
    }

    std::vector<int> dictionaryIds()
    {
        std::vector<int> ids;
        for (const auto& entry : model()->customerInfoDic())
            ids.push_back(entry->customer_id);
        return ids;
    }

    // The customer as the form gets it: the list's person with its records.
    std::shared_ptr<PersonInfo> person(int id)
    {
        auto entry = model()->customerInfoDic().find(id);
        return entry ? CustomerDataModel::withRecords(customerPerson(*entry)) : nullptr;
    }
};

}

TEST_F(CustomerModelTests, LoadingFollowsTheShowAllSwitch)
{
    // -2 is hidden (1), 13 was hidden and shown again (0), the others were never set (NULL).
    struct Case {
        std::optional<bool> showAll;
        std::vector<int> ids;
    };
    for (const auto& c : {Case {std::nullopt, {-2, -1, 10, 11, 12, 13}}, Case {true, {-2, -1, 10, 11, 12, 13}}, Case {false, {-1, 10, 11, 12, 13}}}) {
        setShowAll(c.showAll);
        model()->reloadCustomerData();
        EXPECT_EQ(dictionaryIds(), c.ids) << (c.showAll ? (*c.showAll ? "on" : "off") : "absent");
    }
}

TEST_F(CustomerModelTests, PersonsCarryTheEntriesAndFieldsTheDefinitions)
{
    auto cabot = person(10);
    ASSERT_TRUE(cabot);
    EXPECT_EQ(cabot->name, "Cabot Trading");
    EXPECT_EQ(cabot->customer_info_id, "C10");
    EXPECT_FLOAT_EQ(float(cabot->discount), 0.25f);
    EXPECT_FALSE(cabot->hidden);
    EXPECT_TRUE(person(-2)->hidden);
    // Displayed, published fields only, by field id, each cell with its field id.
    std::vector<std::string> cells;
    for (const auto& cell : cabot->attributes())
        cells.push_back(std::to_string(cell->field_id) + " " + cell->fieldName.value_or("?") + "=" + cell->attributeValue.value_or("?"));
    EXPECT_EQ(cells, (std::vector<std::string> {"1 Phone=555-1234", "2 Active=YES", "4 City=Boston", "8 Segment=Retail"}));
    // The lists' persons carry none of it.
    EXPECT_TRUE(customerPerson(*model()->customerInfoDic().find(10))->attributes().empty());
    ASSERT_EQ(person(13)->attributes().size(), 1u);
    EXPECT_EQ(person(13)->attributes()[0]->fieldName, "");
    EXPECT_EQ(person(13)->attributes()[0]->attributeValue, "");
    // A local customer lists its rows oldest first.
    ASSERT_EQ(person(-1)->addresses().size(), 2u);
    EXPECT_EQ(person(-1)->addresses()[0]->indexId, -1);
    EXPECT_EQ(person(-1)->contacts()[0]->contactID, -1);

    // Every published field is defined, displayed or not.
    std::vector<std::string> fields;
    for (const auto& field : model()->allAttributes())
        fields.push_back(std::to_string(field->field_id) + " " + field->fieldName.value_or("?"));
    EXPECT_EQ(fields, (std::vector<std::string> {"1 Phone", "2 Active", "3 Address", "4 City", "5 State/Province/Region", "6 Zip Code",
                          "7 Bank Account", "8 Segment", "9 Internal"}));
}

TEST_F(CustomerModelTests, SearchFindsNamesValuesAndAddressesIgnoringCase)
{
    struct Case {
        std::optional<std::string> text;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"ab", {"Cabot Trading"}},
        {"CABOT", {"Cabot Trading"}},
        // An attribute value, and one that is also in an address: each customer once.
        {"555-12", {"Cabot Trading"}},
        {"boston", {"Cabot Trading"}},
        {"Denver", {"Local Outfitters"}},
        {"80301", {"Local Outfitters"}},
        {"elm st", {"Cabot Trading"}},
        {"retail", {"Hidden Local", "Cabot Trading"}},
        // "Active" values are searched too.
        {"yes", {"Cabot Trading"}},
        // Contacts and codes are not.
        {"Alex", {}},
        {"Morgan", {}},
        {"C10", {}},
        // A value of a field that is not displayed is not in the list, so not searched.
        {"internal", {}},
        {"", {}},
        {std::nullopt, {}},
        {"émile", {"Émile Zola SARL"}},
        {"ÉMILE ZOLA", {"Émile Zola SARL"}},
        {"RUE LAFAYETTE", {"Émile Zola SARL"}},
        {"北京", {"北京贸易有限公司"}},
        {"\"goods\"", {"Harbour \"Goods\""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(model()->customerSearch(c.text)), c.found) << c.text.value_or("(none)");
}

TEST_F(CustomerModelTests, SearchResultsCarryTheCustomersRow)
{
    auto found = model()->customerSearch(std::string("cabot"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->pid, 10);
    EXPECT_EQ(found[0]->name, "Cabot Trading");
    EXPECT_EQ(found[0]->customer_info_id, "C10");
    EXPECT_FLOAT_EQ(float(found[0]->discount), 0.25f);
}

TEST_F(CustomerModelTests, CaseFoldingIsUnicodeNotBytes)
{
    addCustomer({20, "STRASSE Meyer", {}, 7}, 500);
    addCustomer({21, "ΣΟΦΙΑΣ Trade", {}, 8}, 501);
    model()->reloadCustomerData();
    // Folding, unlike lower-casing: ß matches "ss", and a final sigma the plain one.
    EXPECT_EQ(names(model()->customerSearch(std::string("straße"))), std::vector<std::string> {"STRASSE Meyer"});
    EXPECT_EQ(names(model()->customerSearch(std::string("σοφιασ"))), std::vector<std::string> {"ΣΟΦΙΑΣ Trade"});
}

TEST_F(CustomerModelTests, DefaultAddresses)
{
    addCustomer({30, "Twin Defaults", {{3, "Primary St"}, {7, "DE12"}}, 9}, 600);
    addAddress(301, 30, "First Default", "A", "B", "C", true);
    addAddress(302, 30, "Second Default", "D", "E", "F", true);
    model()->reloadCustomerData();
    using Map = std::map<std::string, std::string>;
    struct Case {
        int id;
        Map expected;
    };
    const Case cases[] = {
        {999, {}},
        // The default address record, then Phone and Active from the values.
        {10, {{"Address", "12 Elm Street"}, {"City", "Salem"}, {"State/Province/Region", "MA"}, {"Zip Code", "01970"}, {"Phone", "555-1234"}, {"Active", "YES"}}},
        // No default record: the primary address of the values stands in.
        {11, {{"Active", "NO"}, {"Address", "1 Rue Lafayette"}, {"City", "Paris"}, {"Zip Code", "75009"}}},
        {12, {{"Phone", "010-8888"}}},
        {13, {}},
        // Of two defaults the first in the store's order.
        {30, {{"Address", "First Default"}, {"City", "A"}, {"State/Province/Region", "B"}, {"Zip Code", "C"}, {"Bank Account", "DE12"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model()->getDefaultAddressByCustomer(c.id), c.expected) << c.id;
}

TEST_F(CustomerModelTests, AHiddenChangeShowsInTheDictionaryAndItsCopiesAtOnce)
{
    auto copy = model()->customerInfoDic();
    model()->updateCustomerInfoDic(10, true);
    EXPECT_TRUE(model()->customerInfoDic().find(10)->hidden);
    EXPECT_TRUE(copy.find(10)->hidden);
    EXPECT_TRUE(person(10)->hidden);
    EXPECT_TRUE(model()->customerSearch(std::string("cabot")).at(0)->hidden);
    model()->updateCustomerInfoDic(4242, true);
    EXPECT_EQ(model()->customerInfoDic().size(), copy.size());
    // The store was not written: a reload brings back its flag.
    model()->reloadCustomerData();
    EXPECT_FALSE(person(10)->hidden);
}

TEST_F(CustomerModelTests, LocalCustomersComeFromTheStoreHiddenOrNot)
{
    setShowAll(false);
    model()->reloadCustomerData();
    EXPECT_FALSE(model()->customerInfoDic().contains(-2));
    EXPECT_EQ(model()->allLocalCustomers(), (std::vector<int> {-2, -1}));
    ASSERT_TRUE(m_store->deleteCustomerTableWithID(-1));
    ASSERT_TRUE(m_store->deleteCustomerTableWithID(-2));
    EXPECT_TRUE(model()->allLocalCustomers().empty());
}

TEST_F(CustomerModelTests, NothingLoadsWithoutADatabase)
{
    DataBaseConnection::sharedDataBase()->close();
    model()->reloadCustomerData();
    EXPECT_TRUE(model()->customerInfoDic().empty());
    EXPECT_TRUE(model()->allAttributes().empty());
    EXPECT_TRUE(model()->customerSearch(std::string("a")).empty());
    EXPECT_TRUE(model()->allLocalCustomers().empty());
}

TEST_F(CustomerModelTests, AFreedModelIsMadeAnewFromTheStore)
{
    auto first = model();
    addCustomer({40, "Newcomer", {}, 10}, 700);
    EXPECT_FALSE(first->customerInfoDic().contains(40));
    CustomerDataModel::freeInstance();
    EXPECT_NE(model(), first);
    EXPECT_TRUE(model()->customerInfoDic().contains(40));
}

namespace {

// Background loads on a queue that runs only when drained, so a test decides when the read
// happens and when it lands.
class CustomerBackgroundLoadTests : public CustomerModelTests {
protected:
    void SetUp() override
    {
        CustomerModelTests::SetUp();
        core::WorkQueue::setShared(m_queue);
        CustomerDataModel::freeInstance();
        core::NotificationCenter::defaultCenter().addObserver(std::weak_ptr<const void>(m_listener), CustomerDataModel::kReloadedNotification,
            [this](const core::Notification&) { ++m_reloads; });
    }
    void TearDown() override
    {
        CustomerDataModel::freeInstance();
        core::WorkQueue::setShared(nullptr);
        CustomerModelTests::TearDown();
    }
    // The read on the worker, then its landing on the main loop.
    void land()
    {
        m_queue->drain();
        while (core::RunLoop::main().runOnePass(0)) { }
    }
    static std::vector<int> idsOf(const CustomerDataModel& model)
    {
        std::vector<int> ids;
        for (const auto& entry : model.customerInfoDic())
            ids.push_back(entry->customer_id);
        return ids;
    }

    std::shared_ptr<core::WorkQueue> m_queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
    std::shared_ptr<int> m_listener = std::make_shared<int>(0);
    int m_reloads = 0;
};

}

TEST_F(CustomerBackgroundLoadTests, ASyncMakesTheModelOnceAndItFillsWhenTheReadLands)
{
    CustomerDataModel::reloadAfterSync();
    auto model = CustomerDataModel::sharedInstance();
    EXPECT_TRUE(model->isReloading());
    EXPECT_TRUE(model->customerInfoDic().empty());
    EXPECT_EQ(m_queue->pendingCount(), 1u);
    // A screenful lands first: the customers with ASCII initials, which begin the list, up to
    // the first initial with a case.
    land();
    EXPECT_TRUE(model->isReloading());
    EXPECT_FALSE(model->isComplete());
    EXPECT_EQ(idsOf(*model), (std::vector<int> {-2, -1, 10, 13}));
    EXPECT_FALSE(model->allAttributes().empty());
    EXPECT_EQ(m_reloads, 1);
    // Then every row: no places and no search texts yet.
    land();
    EXPECT_TRUE(model->isReloading());
    EXPECT_FALSE(model->isComplete());
    EXPECT_EQ(idsOf(*model), (std::vector<int> {-2, -1, 10, 11, 12, 13}));
    EXPECT_EQ(model->customerInfoDic().find(10)->customer_name, "Cabot Trading");
    EXPECT_EQ(model->customerInfoDic().find(10)->city, "");
    EXPECT_TRUE(model->customerSearch("boston").empty());
    EXPECT_EQ(m_reloads, 2);
    land();
    EXPECT_FALSE(model->isReloading());
    EXPECT_TRUE(model->isComplete());
    EXPECT_EQ(idsOf(*model), (std::vector<int> {-2, -1, 10, 11, 12, 13}));
    EXPECT_EQ(model->customerInfoDic().find(10)->city, "Boston");
    EXPECT_EQ(names(model->customerSearch("boston")), std::vector<std::string> {"Cabot Trading"});
    EXPECT_EQ(m_reloads, 3);
    EXPECT_EQ(CustomerDataModel::sharedInstance(), model);
}

TEST_F(CustomerBackgroundLoadTests, DataChangedWhileAReadIsInFlightLandsAndTheOlderReadDoesNot)
{
    auto model = CustomerDataModel::sharedInstanceLoadingInBackground();
    // The sync stores another customer before the first read has landed, and reloads again.
    addCustomer({40, "Newcomer", {}, 10}, 700);
    CustomerDataModel::reloadAfterSync();
    land();
    EXPECT_EQ(idsOf(*model), (std::vector<int> {-2, -1, 10, 13, 40}));
    land();
    land();
    EXPECT_EQ(idsOf(*model), (std::vector<int> {-2, -1, 10, 11, 12, 13, 40}));
    EXPECT_EQ(m_reloads, 3);
    // A synchronous reload outruns a background one too.
    addCustomer({41, "Latecomer", {}, 11}, 800);
    model->reloadCustomerDataInBackground();
    runSql("delete from kalvoria_customer where customer_id = 41");
    model->reloadCustomerData();
    land();
    EXPECT_EQ(idsOf(*model).back(), 40);
    EXPECT_EQ(m_reloads, 3);
}

TEST_F(CustomerBackgroundLoadTests, AModelFreedBeforeItsReadLandsGetsNothing)
{
    std::weak_ptr<CustomerDataModel> gone = CustomerDataModel::sharedInstanceLoadingInBackground();
    CustomerDataModel::freeInstance();
    EXPECT_TRUE(gone.expired());
    land();
    EXPECT_EQ(m_reloads, 0);
    EXPECT_FALSE(CustomerDataModel::sharedInstance()->isReloading());
}
