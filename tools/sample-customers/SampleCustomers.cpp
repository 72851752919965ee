/*
 * Fills the customer tables from two sources. The sample server's customer data is wrapped as a
 * reply and put through the decoder of the sync request, so its records take the form that a
 * decoded reply has. Then two local customers are added with attributes, addresses and contacts
 * written out here. One customer of each source is hidden after its record has been saved. The
 * saves form a chain that stops at the first failure, and nothing here undoes the steps before it.
 */
#include "tools/sample-customers/SampleCustomers.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Network/RequestSyncCustomerTable.h"
#include "Network/SyncCustomerTableRst.h"
#include "Platform/Net/Json.h"
#include "tools/sample-server/SampleData.h"

namespace sample_customers {

namespace {

// One record holds one field of one customer, so a customer's details are spread over as many
// records as it has fields filled in.
std::shared_ptr<kalvoria_customer_attribute_Entity> value(int id, int customerId, int fieldId, std::string text)
{
    auto made = std::make_shared<kalvoria_customer_attribute_Entity>();
    made->attribute_id = id;
    made->customer_id = customerId;
    made->attribute_fields_id = fieldId;
    made->attribute_value = std::move(text);
    return made;
}

// These are addresses beside the primary one, which is kept as attributes 4 to 7.
std::shared_ptr<kalvoria_customer_address_Entity> address(int id, int customerId, std::string street, std::string city, std::string state,
                                                          std::string zip, bool isDefault)
{
    auto made = std::make_shared<kalvoria_customer_address_Entity>();
    made->indexId = id;
    made->customerId = customerId;
    made->customerAddress = std::move(street);
    made->customerCity = std::move(city);
    made->customerState = std::move(state);
    made->customerZipCode = std::move(zip);
    made->isDefault = isDefault;
    return made;
}

std::shared_ptr<kalvoria_customer_contact_entity> contact(int id, int customerId, std::string first, std::string last, std::string job,
                                                          std::string email, bool isDefault)
{
    auto made = std::make_shared<kalvoria_customer_contact_entity>();
    made->contactID = id;
    made->customerID = customerId;
    made->first_name = std::move(first);
    made->last_name = std::move(last);
    made->job_title = std::move(job);
    // All local contacts share these two numbers, so a search by phone can't tell them apart.
    made->work_phone = std::string("555-0199");
    made->mobile_phone = std::string("555-0188");
    made->email = std::move(email);
    made->im = std::string();
    made->note = std::string();
    made->isDeful = isDefault;
    return made;
}

// Sets no hidden mark; fill does that with a separate update once the record is in the store.
std::shared_ptr<kalvoria_customer_Entity> customer(int id, std::string name)
{
    auto made = std::make_shared<kalvoria_customer_Entity>();
    made->customer_id = id;
    made->customer_info_id = std::string();
    made->customer_name = std::move(name);
    made->customer_publish = 1;
    return made;
}

}

bool fill(DataAccessManager& store)
{
    sample::SampleData data;
    // The envelope carries a result with status "200" around the content, as the decoder is given
    // a whole reply and not just the tables.
    net::Json reply = {{"results", net::Json::array({{{"status", "200"}, {"detail", ""}, {"message", "OK"}}})},
        {"content", data.tableContent("customer", true)}};
    // The reply goes through text, so the JSON is parsed again as a received one would be. The
    // cast gives null when decoding returns nothing or a result of another type.
    auto tables = std::dynamic_pointer_cast<SyncCustomerTableRst>(RequestSyncCustomerTable().RequestDecode(reply.dump()));
    // Leaves before the first save, so a reply that can't be decoded changes nothing in the store.
    if (!tables)
        return false;
    // Field ids of the sample: 1 Channel, 2 Phone, 3 Active, 4-7 the primary address, 8 Bank Account.
    bool saved = store.saveToDatabaseCustomer(tables->customerTable) && store.saveToDatabaseCustomerAttribute(tables->customerAttributeTable)
        && store.saveToDatabaseFieldsCustomerAttribute(tables->fieldsAttributeTable) && store.saveToDatabaseCustomerAddress(tables->customerAddressTable)
        && store.saveToDatabaseCustomerContact(tables->customerContactTable);
    // Local records have negative ids, numbered separately in each table. Lakeside Outfitters has
    // fields 1 to 7, so its primary address is 14 Shore Road, Madison, WI 53703, and it has no
    // bank account. Quiet Harbor Co has just a channel and a city. The default address and the
    // default contact are the second of their lists, so code that takes the first one shows a
    // different result. The last update hides Quiet Harbor Co and must follow the save of its
    // record.
    return saved && store.updateCustomerTableHiddenWithCustomerId(kHiddenServerCustomer, 1)
        && store.saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity> {customer(kLocalCustomer, "Lakeside Outfitters"), customer(kHiddenLocalCustomer, "Quiet Harbor Co")})
        && store.saveToDatabaseCustomerAttribute(RecordList<kalvoria_customer_attribute_Entity> {
            value(-1, kLocalCustomer, 1, "Retail"), value(-2, kLocalCustomer, 2, "555-0142"), value(-3, kLocalCustomer, 3, "YES"),
            value(-4, kLocalCustomer, 4, "14 Shore Road"), value(-5, kLocalCustomer, 5, "Madison"), value(-6, kLocalCustomer, 6, "WI"),
            value(-7, kLocalCustomer, 7, "53703"), value(-8, kHiddenLocalCustomer, 1, "Wholesale"), value(-9, kHiddenLocalCustomer, 5, "Boston")})
        && store.saveToDatabaseCustomerAddress(RecordList<kalvoria_customer_address_Entity> {
            address(-1, kLocalCustomer, "2 Dock Street", "Green Bay", "WI", "54301", false),
            address(-2, kLocalCustomer, "77 Lake Avenue", "Milwaukee", "WI", "53202", true)})
        && store.saveToDatabaseCustomerContact(RecordList<kalvoria_customer_contact_entity> {
            contact(-1, kLocalCustomer, "Ruth", "Olsen", "Owner", "ruth@lakeside.example", false),
            contact(-2, kLocalCustomer, "Dan", "Meyer", "Buyer", "dan@lakeside.example", true)})
        && store.updateCustomerTableHiddenWithCustomerId(kHiddenLocalCustomer, 1);
}

}
