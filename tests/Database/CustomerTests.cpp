/*
 * Tests the customer side of the store against a database: lists, hiding, look-ups, device-side
 * ids, defaults, saves, deletes and units of work. Before each test the fixture fills the tables
 * through the same save calls that are under test, so the expected ids and counts go back to that
 * seed. A test then calls the store and checks what it reads back, or the raw rows through SQL.
 * Negative ids mark records made on the device and positive ones those from the server. Failures
 * are forced by triggers that abort on a chosen row, or by closing the shared connection.
 */
#include "Database/DataManager/CustomerModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "tests/Database/StoreTestSupport.h"
#include "tests/support/LogSyncs.h"

#include <gtest/gtest.h>


using namespace store_testing;

namespace {

// The info id is built from the id, so 10 gives "C10". Passing 0 for publish makes a customer that
// the lists leave out.
std::shared_ptr<kalvoria_customer_Entity> customer(int id, const char* name, int ordering, int publish = 1)
{
    auto c = std::make_shared<kalvoria_customer_Entity>();
    c->customer_id = id;
    c->customer_name = std::string(name);
    c->customer_info_id = "C" + std::to_string(id);
    c->customer_ordering = ordering;
    c->customer_publish = publish;
    c->discount = 0.3f;
    return c;
}

// The device id that a renumbering needs, pID, is not set here; the tests that renumber set it
// themselves.
std::shared_ptr<kalvoria_customer_address_Entity> address(int id, int customerId, const char* text, bool isDefault = false)
{
    auto a = std::make_shared<kalvoria_customer_address_Entity>();
    a->indexId = id;
    a->customerId = customerId;
    a->customerAddress = std::string(text);
    a->isDefault = isDefault;
    return a;
}

std::shared_ptr<kalvoria_customer_contact_entity> contact(int id, int customerId, const char* name, bool isDefault = false)
{
    auto c = std::make_shared<kalvoria_customer_contact_entity>();
    c->contactID = id;
    c->customerID = customerId;
    c->first_name = std::string(name);
    c->isDeful = isDefault;
    return c;
}

// A value of nullopt stores an attribute row without a value, which is not the same input as an
// empty string.
std::shared_ptr<kalvoria_customer_attribute_Entity> attribute(int id, int customerId, int field, std::optional<std::string> value)
{
    auto a = std::make_shared<kalvoria_customer_attribute_Entity>();
    a->attribute_id = id;
    a->customer_id = customerId;
    a->attribute_fields_id = field;
    a->attribute_value = std::move(value);
    return a;
}

// Three server customers and two made on the device, with fields, values, addresses and contacts.
class CustomerTests : public StoreTest {
protected:
    // The base set-up must come first, since it provides m_store. A failed ASSERT in here keeps
    // the test body from running, so no test works on half a seed.
    void SetUp() override
    {
        StoreTest::SetUp();
        // Customers go in before their values and addresses, because saving a customer drops the
        // ones it already has. The orderings differ from the order of the list, 12 is unpublished,
        // and the quotes in the first name check that text is stored as it is.
        ASSERT_TRUE(m_store->saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity> {
            customer(10, "Harbour \"Goods\"", 2), customer(11, "Atlas", 1), customer(12, "Retired", 3, 0), customer(-1, "Local One", 4), customer(-2, "Local Two", 5)}));
        auto field = [](int id, const char* name, int display, int published) {
            auto f = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
            f->field_id = id;
            f->field_name = std::string(name);
            f->display = display;
            f->published = published;
            return f;
        };
        // Region (2) is saved before Segment (1), so a list in field order can be told from one in
        // save order. Internal has display 0 and Old has published 0, one field for each way of
        // not being shown.
        ASSERT_TRUE(m_store->saveToDatabaseFieldsCustomerAttribute(RecordList<kalvoria_fields_customer_attribute_Entity> {
            field(2, "Region", 1, 1), field(1, "Segment", 1, 1), field(3, "Internal", 0, 1), field(4, "Old", 1, 0)}));
        // Customer 10 gets one plain value, one without a value and one on the field with display
        // 0. The only value of customer 11 sits on the unpublished field.
        ASSERT_TRUE(m_store->saveToDatabaseCustomerAttribute(RecordList<kalvoria_customer_attribute_Entity> {
            attribute(100, 10, 2, "North"), attribute(101, 10, 1, std::nullopt), attribute(102, 10, 3, "secret"), attribute(103, 11, 4, "x"),
            attribute(-1, -1, 1, "Retail")}));
        // Both device addresses belong to customer -1; customer -2 has none.
        ASSERT_TRUE(m_store->saveToDatabaseCustomerAddress(RecordList<kalvoria_customer_address_Entity> {
            address(200, 10, "1 Quay", true), address(201, 10, "2 Quay"), address(-1, -1, "First local"), address(-2, -1, "Second local")}));
        // The default contact of customer 10 is its second one, so a list that put the default
        // first would be noticed.
        ASSERT_TRUE(m_store->saveToDatabaseCustomerContact(RecordList<kalvoria_customer_contact_entity> {
            contact(300, 10, "Ann"), contact(301, 10, "Bob", true), contact(-1, -1, "Cy"), contact(-2, -1, "Di")}));
    }
};

}

TEST_F(CustomerTests, TheListCarriesShownValuesAddressesAndContacts)
{
    auto all = m_store->getAllCustomers(true);
    // Five customers were saved and the unpublished 12 is left out, which gives four. The argument
    // true lets hidden ones in.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.count(12), 0u);
    const auto& harbour = *all.at(10);
    EXPECT_EQ(harbour.customer_name, "Harbour \"Goods\"");
    EXPECT_EQ(harbour.customer_info_id, "C10");
    EXPECT_FLOAT_EQ(harbour.discount, 0.3f);
    EXPECT_FALSE(harbour.hidden);
    // Three values are stored for this customer, but field 3 has display 0, so two remain.
    ASSERT_EQ(harbour.attribute.size(), 2u);
    // Field 1 leads although its value was saved second and has the higher attribute id, 101
    // against 100.
    EXPECT_EQ(harbour.attribute[0]->field_id, 1);
    EXPECT_EQ(harbour.attribute[0]->fieldName, "Segment");
    // A row stored without a value reads back as an empty string.
    EXPECT_EQ(harbour.attribute[0]->attributeValue, "");
    EXPECT_EQ(harbour.attribute[1]->field_id, 2);
    EXPECT_EQ(harbour.attribute[1]->fieldName, "Region");
    EXPECT_EQ(harbour.attribute[1]->attributeValue, "North");
    ASSERT_EQ(harbour.address.size(), 2u);
    EXPECT_EQ(harbour.address[0]->indexId, 200);
    ASSERT_EQ(harbour.contact.size(), 2u);
    EXPECT_EQ(harbour.contact[0]->contactID, 300);

    const auto& atlas = *all.at(11);
    // A value on an unpublished field still takes up an entry, but neither the field's name nor
    // the stored "x" comes through.
    ASSERT_EQ(atlas.attribute.size(), 1u);
    EXPECT_EQ(atlas.attribute[0]->fieldName, "");
    EXPECT_EQ(atlas.attribute[0]->attributeValue, "");

    const auto& local = *all.at(-1);
    ASSERT_EQ(local.address.size(), 2u);
    // Device rows keep the order they were made in, so -1 comes before -2; a plain ascending sort
    // by id would turn them round.
    EXPECT_EQ(local.address[0]->indexId, -1);
    EXPECT_EQ(local.contact[0]->contactID, -1);

    // The customers made on the device, hidden or not.
    ASSERT_TRUE(m_store->updateCustomerTableHiddenWithCustomerId(-2, 1));
    // Customer -2 has just been hidden and is still expected here, unlike in a list that leaves
    // hidden customers out.
    auto locals = m_store->getLocalCustomers();
    ASSERT_EQ(locals.size(), 2u);
    EXPECT_EQ(locals.at(-2)->customer_name, "Local Two");
    EXPECT_EQ(locals.at(-1)->address.size(), 2u);
}

TEST_F(CustomerTests, HiddenCustomersAreLeftOutUntilTheSyncSavesThemAgain)
{
    // A flag of 1 hides the customer. The call with 0 on customer 10 must leave it shown.
    ASSERT_TRUE(m_store->updateCustomerTableHiddenWithCustomerId(11, 1));
    ASSERT_TRUE(m_store->updateCustomerTableHiddenWithCustomerId(10, 0));
    auto shown = m_store->getAllCustomers(false);
    EXPECT_EQ(shown.count(11), 0u);
    EXPECT_EQ(shown.count(10), 1u);
    EXPECT_EQ(shown.count(-2), 1u);
    // With true the hidden customer is still listed and carries its flag, so a caller can tell it
    // apart.
    EXPECT_TRUE(m_store->getAllCustomers(true).at(11)->hidden);
    // The entity saved here says nothing about hiding, and the save does not carry the old flag
    // over, so customer 11 is back in the short list.
    ASSERT_TRUE(m_store->saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity> {customer(11, "Atlas", 1)}));
    EXPECT_EQ(m_store->getAllCustomers(false).count(11), 1u);
}

TEST_F(CustomerTests, LookUpsByNameAndId)
{
    // A look-up that finds nothing returns an entity with customer_id 0 and not a null pointer,
    // which is why the results are dereferenced without a check.
    EXPECT_EQ(m_store->customerModel()->getCustomerByCustomerName(std::string("Harbour \"Goods\""))->customer_id, 10);
    // By name the unpublished customer is not found, while the look-up by id further down does
    // find it.
    EXPECT_EQ(m_store->customerModel()->getCustomerByCustomerName(std::string("Retired"))->customer_id, 0);
    // Names are matched with their case, so "atlas" does not find "Atlas".
    EXPECT_EQ(m_store->customerModel()->getCustomerByCustomerName(std::string("atlas"))->customer_id, 0);
    EXPECT_EQ(m_store->customerModel()->getCustomerByCustomerId(12)->customer_name, "Retired");
    EXPECT_EQ(m_store->customerModel()->getCustomerByCustomerId(99)->customer_id, 0);
    auto fields = m_store->getAllAttributes();
    ASSERT_EQ(fields.size(), 3u);
    // Here the value on the field with display 0 counts too: three, where the customer list shows
    // two.
    EXPECT_EQ(m_store->getCustomerAttributes(10).size(), 3u);
}

TEST_F(CustomerTests, DeviceSideIdsAndTheirRenumbering)
{
    // Ids made on the device count down, so the last one is the lowest: -2 of -1 and -2.
    // Attributes have just the one device row and give -1.
    EXPECT_EQ(m_store->getLastLocalCustomerId(), -2);
    EXPECT_EQ(m_store->getLastLocalCustomerAddressId(), -2);
    EXPECT_EQ(m_store->getLastLocalCustomerAttributesId(), -1);
    EXPECT_EQ(m_store->getLastLocalCustomerContactsId(), -2);

    // Pairs the id a customer had on the device, in pid, with the one the server gave it, in
    // customer_id.
    auto mapped = [](int pid, int serverId) {
        auto c = std::make_shared<kalvoria_customer_Entity>();
        c->pid = pid;
        c->customer_id = serverId;
        return c;
    };
    auto addressMap = address(501, 900, "");
    addressMap->pID = -1;
    auto attributeMap = attribute(601, 900, 0, std::nullopt);
    attributeMap->pID = -1;
    auto contactMap = contact(701, 900, "");
    contactMap->pID = -2;
    // This call changes the customers' own ids. Their addresses, values and contacts stay on the
    // device id until the calls below, or updateCustomerRowsAfterUpload, move them.
    ASSERT_TRUE(m_store->updateCustomerTable(RecordList<kalvoria_customer_Entity> {mapped(-1, 900), mapped(-2, 901)}));
    ASSERT_TRUE(m_store->updateCustomerAddressTable(RecordList<kalvoria_customer_address_Entity> {addressMap}));
    ASSERT_TRUE(m_store->updateCustomerAttributeTable(RecordList<kalvoria_customer_attribute_Entity> {attributeMap}));
    ASSERT_TRUE(m_store->updateContactIdAfterUpload(RecordList<kalvoria_customer_contact_entity> {contactMap}));
    // Both device customers now have server ids, and with no negative id left the answer is 0.
    EXPECT_EQ(m_store->getLastLocalCustomerId(), 0);
    // The address named by pID -1 took both its new id and its new customer. Address -2 was not in
    // the list, so it still points at customer -1.
    EXPECT_EQ(rows("select id || ':' || customer_id from kalvoria_customer_address where customer_id in (-1, 900) order by id"),
        (std::vector<std::string> {"-2:-1", "501:900"}));
    EXPECT_EQ(rows("select attribute_id || ':' || customer_id from kalvoria_customer_attribute where attribute_id > 500"), std::vector<std::string> {"601:900"});
    EXPECT_EQ(rows("select contact_id || ':' || customer_id from kalvoria_customer_contact where contact_id > 500"), std::vector<std::string> {"701:900"});

    // Without a list there is nothing to renumber, which counts as success for customers and
    // addresses but as failure for contacts.
    EXPECT_TRUE(m_store->updateCustomerTable(std::nullopt));
    EXPECT_TRUE(m_store->updateCustomerAddressTable(std::nullopt));
    EXPECT_FALSE(m_store->updateContactIdAfterUpload(std::nullopt));

    // A read that fails gives no id to count down from, never the 0 of an empty table.
    DataBaseConnection::sharedDataBase()->close();
    // An optional that holds 0 converts to true, so EXPECT_FALSE passes here only when there is no
    // id at all.
    EXPECT_FALSE(m_store->getLastLocalCustomerId());
    EXPECT_FALSE(m_store->getLastLocalCustomerAddressId());
    EXPECT_FALSE(m_store->getLastLocalCustomerAttributesId());
    EXPECT_FALSE(m_store->getLastLocalCustomerContactsId());
}

TEST_F(CustomerTests, ARenumberingIsAllOrNothing)
{
    // The trigger aborts the update that would give an address the id 666, so one entry of the
    // list fails inside the database.
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(
        "create trigger refuse_ids before update on kalvoria_customer_address when new.id = 666 begin select raise(abort, 'refused'); end"));
    // The entry that can succeed stands first, so a renumbering that stopped at the refused one
    // without undoing anything would leave 501 behind.
    auto good = address(501, 900, "");
    good->pID = -1;
    auto refused = address(666, 900, "");
    refused->pID = -2;
    EXPECT_FALSE(m_store->updateCustomerAddressTable(RecordList<kalvoria_customer_address_Entity> {good, refused}));
    EXPECT_EQ(rows("select id from kalvoria_customer_address where customer_id = -1 order by id"), (std::vector<std::string> {"-2", "-1"}));

    // A server id that another customer holds already refuses the whole list.
    auto mapped = [](int pid, int serverId) {
        auto c = std::make_shared<kalvoria_customer_Entity>();
        c->pid = pid;
        c->customer_id = serverId;
        return c;
    };
    // Taking -1 to 900 would work alone, but -2 to 10 collides with the seeded customer 10, so
    // both keep their device ids.
    EXPECT_FALSE(m_store->updateCustomerTable(RecordList<kalvoria_customer_Entity> {mapped(-1, 900), mapped(-2, 10)}));
    EXPECT_EQ(rows("select customer_id from kalvoria_customer where customer_id < 0 order by customer_id"), (std::vector<std::string> {"-2", "-1"}));
    // A failed renumbering must also end its own transaction, or later writes would land in one
    // that nobody commits.
    EXPECT_FALSE(DataBaseConnection::sharedDataBase()->inTransaction());
}

TEST_F(CustomerTests, RowsLeftOnARenumberedCustomersDeviceIdFollowIt)
{
    auto mapped = std::make_shared<kalvoria_customer_Entity>();
    mapped->pid = -1;
    mapped->customer_id = 900;
    // Only pid and customer_id are needed. Rows that hold -1 as their customer get 900, while
    // their own ids stay negative, as "-2:900" shows.
    ASSERT_TRUE(m_store->updateCustomerRowsAfterUpload(RecordList<kalvoria_customer_Entity> {mapped}));
    EXPECT_EQ(rows("select id || ':' || customer_id from kalvoria_customer_address where id < 0 order by id"), (std::vector<std::string> {"-2:900", "-1:900"}));
    EXPECT_EQ(rows("select attribute_id || ':' || customer_id from kalvoria_customer_attribute where attribute_id < 0"), std::vector<std::string> {"-1:900"});
    EXPECT_EQ(rows("select contact_id || ':' || customer_id from kalvoria_customer_contact where contact_id < 0 order by contact_id"),
        (std::vector<std::string> {"-2:900", "-1:900"}));
    EXPECT_TRUE(m_store->updateCustomerRowsAfterUpload(std::nullopt));
}

TEST_F(CustomerTests, DefaultsAreSetPerCustomer)
{
    // Address 200 was the default. Setting 201 has to clear it, so that the customer ends up with
    // one default.
    ASSERT_TRUE(m_store->updateAddressToDefault(10, 201));
    EXPECT_EQ(rows("select id from kalvoria_customer_address where isDefault = 1"), std::vector<std::string> {"201"});
    // Address -1 exists but belongs to customer -1. For customer 10 it matches nothing, so the old
    // default is cleared, no other is set and the call still succeeds.
    ASSERT_TRUE(m_store->updateAddressToDefault(10, -1));
    EXPECT_TRUE(rows("select id from kalvoria_customer_address where isDefault = 1").empty());
    ASSERT_TRUE(m_store->updateAddressToDefault(10, 0));
    // Contact 301 was the default in the seed, so finding 300 alone shows that the old mark was
    // taken away.
    ASSERT_TRUE(m_store->updateContactToDefault(10, 300));
    EXPECT_EQ(rows("select contact_id from kalvoria_customer_contact where isDefault = 1"), std::vector<std::string> {"300"});
}

TEST_F(CustomerTests, SavesAndDeletes)
{
    // A missing list and an empty one are both refused, and the refused save of fields leaves the
    // three readable ones in place.
    EXPECT_FALSE(m_store->saveToDatabaseCustomer(std::nullopt));
    EXPECT_FALSE(m_store->saveToDatabaseCustomerAddress(RecordList<kalvoria_customer_address_Entity> {}));
    EXPECT_FALSE(m_store->saveToDatabaseFieldsCustomerAttribute(RecordList<kalvoria_fields_customer_attribute_Entity> {}));
    EXPECT_EQ(m_store->getAllAttributes().size(), 3u);
    // The sync's customer save drops the customer's values and addresses; contacts stay.
    ASSERT_TRUE(m_store->saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity> {customer(10, "Harbour", 2)}));
    EXPECT_TRUE(m_store->getCustomerAttributes(10).empty());
    EXPECT_TRUE(m_store->customerModel()->getCustomerAddress(10).empty());
    EXPECT_EQ(m_store->customerModel()->getCustomerContact(10).size(), 2u);

    // The device addresses and contacts hang on customer -1, so the delete must take them along.
    ASSERT_TRUE(m_store->deleteCustomerTableWithID(-1));
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_address where customer_id = -1"), std::vector<std::string> {"0"});
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_contact where customer_id = -1"), std::vector<std::string> {"0"});
    DataBaseConnection::sharedDataBase()->close();
    EXPECT_FALSE(m_store->deleteCustomerTableWithID(10));
    EXPECT_FALSE(m_store->updateCustomerTableHiddenWithCustomerId(10, 1));
    // With an open database a missing list counts as success here; with a closed one the same call
    // reports failure.
    EXPECT_FALSE(m_store->updateCustomerAddressTable(std::nullopt));
}

TEST_F(CustomerTests, AFailedFieldSaveKeepsTheOldFields)
{
    auto db = DataBaseConnection::sharedDataBase();
    // The insert of field 666 aborts, after field 7 in the list, so the save fails with part of
    // its work possibly done.
    ASSERT_TRUE(db->executeUpdate("create trigger refuse_fields before insert on kalvoria_fields_customer_attribute "
                                  "when new.field_id = 666 begin select raise(abort, 'refused'); end"));
    auto good = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
    good->field_id = 7;
    good->published = 1;
    auto bad = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
    bad->field_id = 666;
    EXPECT_FALSE(m_store->saveToDatabaseFieldsCustomerAttribute(RecordList<kalvoria_fields_customer_attribute_Entity> {good, bad}));
    // Still three: the old fields were not cleared and field 7 was not kept.
    EXPECT_EQ(m_store->getAllAttributes().size(), 3u);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(CustomerTests, ADeleteThatFailsHalfWayDeletesNothing)
{
    // The trigger fires once per deleted row, so it needs a customer that has contacts; -1 has
    // two. Whatever was deleted before that point has to come back.
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(
        "create trigger keep_contacts before delete on kalvoria_customer_contact begin select raise(abort, 'refused'); end"));
    EXPECT_FALSE(m_store->deleteCustomerTableWithID(-1));
    EXPECT_EQ(rows("select count(*) from kalvoria_customer where customer_id = -1"), std::vector<std::string> {"1"});
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_address where customer_id = -1"), std::vector<std::string> {"2"});
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_attribute where customer_id = -1"), std::vector<std::string> {"1"});
    EXPECT_FALSE(DataBaseConnection::sharedDataBase()->inTransaction());
}

// A deletion from the customers tab never waits for the disk on the main loop: a worker puts the
// log on the disk and the answer follows; inside a unit of the caller's the commit waits as ever.
TEST_F(CustomerTests, ADeletionSyncedAsideTellsOnceTheLogIsOnTheDisk)
{
    // The log's syncs are counted on connections opened from here on.
    m_store.reset();
    // The test's own reference is dropped before the shared one is released, so that the next
    // request opens a new connection.
    DataAccessManager::releaseDataModel();
    // This must exist before the store is reopened, or the new connection's syncs would not be
    // counted.
    testing_support::LogSyncs syncs;
    m_store = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(
        "create trigger keep_atlas before delete on kalvoria_customer when old.customer_id = 11 begin select raise(abort, 'refused'); end"));
    // inUnit says whether the caller already holds a transaction, deleted which answer and which
    // end state are expected.
    struct Case {
        const char* name;
        int customer;
        bool inUnit;
        bool deleted;
    };
    const Case cases[] = {{"alone", -1, false, true}, {"in a unit of the caller's", -2, true, true}, {"refused", 11, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<DataBaseTransaction> unit;
        if (c.inUnit)
            unit.emplace(DataBaseConnection::sharedDataBase());
        // Taken after the unit is opened, so the comparison below covers just the deletion and the
        // commit.
        int before = testing_support::LogSyncs::count();
        // Empty means not told yet, which differs from having been told false.
        std::optional<bool> told;
        m_store->writeSyncedAside([&] { return m_store->deleteCustomerTableWithID(c.customer); }, [&](bool deleted) { told = deleted; });
        if (unit) {
            // Inside the caller's unit nothing is final before this commit, and the commit itself
            // syncs the log, so the count has to rise.
            ASSERT_TRUE(unit->commit());
            EXPECT_GE(testing_support::LogSyncs::count(), before + 1);
        } else {
            EXPECT_EQ(testing_support::LogSyncs::count(), before);
        }
        // In none of the cases may the answer come before the run loop has run, not even after the
        // unit's commit.
        EXPECT_FALSE(told);
        // The worker has to finish first, because its answer is delivered through the main loop;
        // run the other way round, the loop could go idle with nothing to deliver.
        core::WorkQueue::shared()->drain();
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(told, c.deleted);
        // The refused customer 11 must still have its row; the other two must be gone.
        EXPECT_EQ(rows("select count(*) from kalvoria_customer where customer_id = " + std::to_string(c.customer)),
                  std::vector<std::string> {c.deleted ? "0" : "1"});
    }
}

TEST_F(CustomerTests, SavesAndDeletesJoinTheCallersUnitOfWork)
{
    {
        auto unit = m_store->transaction();
        ASSERT_TRUE(unit.isActive());
        {
            // A unit of the caller's that is itself a savepoint inside the outer one.
            auto inner = m_store->transaction();
            // Opened while the outer unit is active, this one is a savepoint, so it can be undone
            // without ending the outer unit.
            ASSERT_TRUE(inner.isNested());
            EXPECT_TRUE(m_store->saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity> {customer(20, "Undone", 1)}));
            EXPECT_TRUE(m_store->deleteCustomerTableWithID(-2));
            // Within the unit its own uncommitted save can already be read. The block then ends
            // without a commit, which undoes both the save of 20 and the delete of -2.
            EXPECT_EQ(m_store->customerModel()->getCustomerByCustomerId(20)->customer_name, "Undone");
        }
        // The outer unit goes on working after the inner one was undone, and only what it did
        // itself is committed.
        EXPECT_TRUE(m_store->saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity> {customer(21, "Kept", 1)}));
        EXPECT_TRUE(unit.commit());
    }
    // Customer 20 is gone, -2 is back and 21 stayed.
    EXPECT_EQ(rows("select customer_id from kalvoria_customer where customer_id in (20, 21, -2) order by customer_id"),
        (std::vector<std::string> {"-2", "21"}));

    {
        // Never committed, so the contact saved inside is undone at the end of the block although
        // its save returned true.
        auto unit = m_store->transaction();
        EXPECT_TRUE(m_store->saveToDatabaseCustomerContact(RecordList<kalvoria_customer_contact_entity> {contact(400, 11, "Eve")}));
    }
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_contact where contact_id = 400"), std::vector<std::string> {"0"});
    EXPECT_FALSE(DataBaseConnection::sharedDataBase()->inTransaction());

    // A refused row: on its own the save keeps the others; inside a unit it fails, for the unit.
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(
        "create trigger refuse_contact before insert on kalvoria_customer_contact when new.contact_id = 666 begin select raise(abort, 'refused'); end"));
    RecordList<kalvoria_customer_contact_entity> batch {contact(401, 11, "Fay"), contact(666, 11, "Refused")};
    {
        auto unit = m_store->transaction();
        // Contact 401 would be accepted, but the failed save and the missing commit leave nothing
        // of the batch.
        EXPECT_FALSE(m_store->saveToDatabaseCustomerContact(batch));
    }
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_contact where contact_id = 401"), std::vector<std::string> {"0"});
    // The same batch outside a unit reports success although 666 is refused, so true does not mean
    // that all rows were stored.
    EXPECT_TRUE(m_store->saveToDatabaseCustomerContact(batch));
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_contact where contact_id = 401"), std::vector<std::string> {"1"});
}
