/*
 * Sets up and tears down the database, session and shared objects around each customer test, and
 * offers helpers that fill and read the tables. SetUp picks the client, empties its data folder
 * and opens the store; the add functions then save records through that store, while runSql and
 * rows work with plain SQL. The shared instances outlive a test, so TearDown has to release them.
 * An ASSERT in a helper ends only that helper: the test goes on unless it checks for failures
 * itself.
 */
#include "tests/Customers/CustomerFixture.h"

#include "Config/ConfigManager.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/CurrentSession.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/Database/StoreTestSupport.h"
#include "tools/sample-server/SampleData.h"

#include <filesystem>

namespace customer_testing {

void CustomerFixture::SetUp()
{
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    store_testing::useClient(sample::SampleData::kClientId, "rep1");
    // The old folder is removed before the store is opened, so that no rows of an earlier test
    // remain and no open database loses its file.
    std::filesystem::remove_all(DataAccessManager::dataFilePath().parent_path());
    m_store = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(m_store->hasModels());
    // The shared int serves only as the observer's identity; TearDown uses its address to remove
    // the registration.
    std::weak_ptr<const void> observer = m_observer;
    core::NotificationCenter::defaultCenter().addObserver(observer, CustomerDataModel::kUploadNotification, [this](const core::Notification& notice) {
        // The pointer form of any_cast gives null instead of throwing when the notice carries
        // something other than a bool; such a notice is recorded as nullopt.
        const bool* applied = std::any_cast<bool>(&notice.object);
        m_uploadNotices.push_back(applied ? std::optional<bool>(*applied) : std::nullopt);
    });
}

void CustomerFixture::TearDown()
{
    // The callback writes into this fixture, so it goes first, before the steps that follow could
    // post to it.
    core::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
    CustomerDataModel::freeInstance();
    QuoteOrderStore::freeInstance();
    // This removes the stored setting, which would otherwise carry over into the next test.
    setShowAll(std::nullopt);
    ConfigManager::freeInstance();
    // The fixture drops its own reference before the shared store is released.
    m_store.reset();
    DataAccessManager::releaseDataModel();
    CurrentSession::clear();
}

// Nullopt removes the key, which is different from storing false: it brings back the state in
// which no choice was made.
void CustomerFixture::setShowAll(std::optional<bool> showAll)
{
    auto& defaults = core::UserDefaults::standard();
    if (showAll)
        ConfigManager::sharedInstance()->setIsShowAllCustomer(*showAll);
    else
        defaults.remove(ConfigManager::showAllCustomerKey());
}

// Positive ids stand for server customers, negative ones for those made on the device. The set
// covers names with accents, Chinese characters and quotes, a customer without values (13), an
// empty value (field 2 of -1) and a hidden customer (-2). Customers must be added before
// setHidden, which updates existing rows.
void CustomerFixture::fillSample()
{
    // Field 9 is not displayed and field 10 is not published, yet customers 10 and -1 hold values
    // for them, so tests can tell whether such values are left out.
    addFields({{1, "Phone"}, {2, "Active"}, {3, "Address"}, {4, "City"}, {5, "State/Province/Region"}, {6, "Zip Code"},
        {7, "Bank Account"}, {8, "Segment"}, {9, "Internal", 0}, {10, "Retired", 1, 0}});
    addCustomer({10, "Cabot Trading", {{1, "555-1234"}, {2, "YES"}, {4, "Boston"}, {8, "Retail"}, {9, "internal note"}}, 1}, 100);
    addCustomer({11, "Émile Zola SARL", {{2, "NO"}, {3, "1 Rue Lafayette"}, {4, "Paris"}, {6, "75009"}}, 2}, 200);
    addCustomer({12, "北京贸易有限公司", {{1, "010-8888"}, {8, "Wholesale"}}, 3}, 300);
    addCustomer({13, "Harbour \"Goods\"", {}, 4}, 400);
    addCustomer({-1, "Local Outfitters", {{1, "555-0001"}, {2, ""}, {4, "Denver"}, {10, "old"}}, 5}, -10);
    addCustomer({-2, "Hidden Local", {{8, "Retail"}}, 6}, -20);
    addAddress(110, 10, "9 Harbor Way", "Boston", "MA", "02110");
    addAddress(111, 10, "12 Elm Street", "Salem", "MA", "01970", true);
    addAddress(-1, -1, "3 Pine Road", "Denver", "CO", "80202");
    addAddress(-2, -1, "8 Oak Lane", "Boulder", "CO", "80301", true);
    addContact(120, 10, "Alex", "Morgan", true);
    addContact(-1, -1, "Sam", "Reed");
    addContact(-2, -1, "Kim", "Lowe", true);
    setHidden(-2, 1);
    setHidden(13, 0);
}

void CustomerFixture::addFields(const std::vector<Field>& fields)
{
    RecordList<kalvoria_fields_customer_attribute_Entity> records;
    for (const auto& field : fields) {
        auto record = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
        record->field_id = field.id;
        record->field_name = std::string(field.name);
        record->display = field.display;
        record->published = field.published;
        records.push_back(record);
    }
    ASSERT_TRUE(m_store->saveToDatabaseFieldsCustomerAttribute(records));
}

void CustomerFixture::addCustomer(const Customer& customer, int attributeBase)
{
    auto record = std::make_shared<kalvoria_customer_Entity>();
    record->customer_id = customer.id;
    record->customer_name = customer.name;
    record->customer_info_id = "C" + std::to_string(customer.id);
    record->customer_publish = 1;
    record->customer_ordering = customer.ordering;
    record->discount = 0.25f;
    ASSERT_TRUE(m_store->saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity> {record}));
    RecordList<kalvoria_customer_attribute_Entity> values;
    int id = attributeBase;
    for (const auto& [field, value] : customer.values) {
        auto attribute = std::make_shared<kalvoria_customer_attribute_Entity>();
        attribute->attribute_id = id;
        // Ids move away from zero: the five values of customer 10 get 100 to 104, the four of
        // customer -1 get -10 to -13. The bases must lie far enough apart that two customers' ids
        // don't collide.
        id += attributeBase < 0 ? -1 : 1;
        attribute->customer_id = customer.id;
        attribute->attribute_fields_id = field;
        attribute->attribute_value = value;
        values.push_back(attribute);
    }
    // A customer without values, such as 13, gets its own row only.
    if (!values.empty()) {
        ASSERT_TRUE(m_store->saveToDatabaseCustomerAttribute(values));
    }
}

void CustomerFixture::addAddress(int id, int customerId, const char* street, const char* city, const char* state, const char* zip, bool isDefault)
{
    auto address = std::make_shared<kalvoria_customer_address_Entity>();
    address->indexId = id;
    address->customerId = customerId;
    address->customerAddress = std::string(street);
    address->customerCity = std::string(city);
    address->customerState = std::string(state);
    address->customerZipCode = std::string(zip);
    address->isDefault = isDefault;
    ASSERT_TRUE(m_store->saveToDatabaseCustomerAddress(RecordList<kalvoria_customer_address_Entity> {address}));
}

void CustomerFixture::addContact(int id, int customerId, const char* first, const char* last, bool isDefault)
{
    auto contact = std::make_shared<kalvoria_customer_contact_entity>();
    contact->contactID = id;
    contact->customerID = customerId;
    contact->first_name = std::string(first);
    contact->last_name = std::string(last);
    contact->isDeful = isDefault;
    ASSERT_TRUE(m_store->saveToDatabaseCustomerContact(RecordList<kalvoria_customer_contact_entity> {contact}));
}

// The row is inserted directly, with only these columns filled. The order number starts with the
// account that SetUp signs in: order 5 becomes "rep1_5".
void CustomerFixture::addOrder(int orderId, int customerId)
{
    runSql("insert into kalvoria_quote_order (order_id, customer_id, customer_name, order_number, uploaded) values (" + std::to_string(orderId) + ", "
        + std::to_string(customerId) + ", 'x', 'rep1_" + std::to_string(orderId) + "', 0)");
}

// Null, 0 and 1 are three distinct stored states. The store call is given a plain number, so null
// is written with SQL.
void CustomerFixture::setHidden(int customerId, std::optional<int> hidden)
{
    if (!hidden) {
        runSql("update kalvoria_customer set hidden = null where customer_id = " + std::to_string(customerId));
        return;
    }
    ASSERT_TRUE(m_store->updateCustomerTableHiddenWithCustomerId(customerId, *hidden));
}

void CustomerFixture::runSql(const std::string& sql)
{
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(sql)) << sql;
}

// Reads from the database file by its path rather than through m_store, so a test sees what was
// really written.
std::vector<std::string> CustomerFixture::rows(const std::string& sql)
{
    return store_testing::column(DataAccessManager::dataFilePath(), sql);
}

std::vector<std::string> CustomerFixture::names(const CustomerDataModel::PersonList& persons)
{
    std::vector<std::string> found;
    for (const auto& person : persons)
        found.push_back(person->name);
    return found;
}

}
