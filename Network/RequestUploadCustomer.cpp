/*
 * Sends the caller's customer data with the session's ids and decodes the id mapping that comes
 * back. The reply's content is an object whose keys name the tables, so their order does not
 * matter. Each table's rows are read into scalars, converted through a ReplyRow and appended to
 * that table's list in the SubmitCustomerRst unless refused. The receiver then matches the
 * device's rows by the earlier ids and takes over the server's.
 */
#include "Network/RequestUploadCustomer.h"

#include "Network/NetworkSession.h"
#include "Network/ReplyRow.h"

RequestUploadCustomer::RequestUploadCustomer()
{
    cmdCode = 520;
    requestHead = "SyncClient;";
    methodName = "syncData";
}

std::optional<std::string> RequestUploadCustomer::RequestEncode()
{
    // syncData goes out as the caller set it; nothing here builds or checks the text.
    return encodeParameters({ { "accountId", NetworkSession::accountID() }, { "clientId", NetworkSession::clientID() }, { "syncData", syncData } });
}

namespace {

// The enumerators are the positions of the table names in kTable and serve as the case labels in
// decodeContent(), so a new table needs its name at the same place in both lists.
enum Table { Customers, Addresses, Attributes, Contacts, kTables };
const ReplyFields kTable { "kalvoria_customer", "kalvoria_customer_address", "kalvoria_customer_attribute", "kalvoria_customer_contact" };

enum Customer { CustomerId, PreId, kCustomerFields };
const ReplyFields kCustomer { "customerId", "preId" };

// AddressPreId and AddressCustomerId carry a prefix because these unscoped enums share one
// namespace, where PreId and CustomerId are already taken. Their order must follow kAddress.
enum Address { AddressPreId, AddressCustomerId, Id, AddressText, City, State, ZipCode, kAddressFields };
const ReplyFields kAddress { "preId", "customerId", "id", "address", "city", "state", "zip_code" };

enum Attribute { AttributePreId, AttributeId, AttributeCustomerId, AttributeFieldsId, AttributeValue, kAttributeFields };
const ReplyFields kAttribute { "preId", "attributeId", "customerId", "attributeFieldsId", "attributeValue" };

// Eleven fields in the order of kContact; two entries swapped in only one of the lists would put
// values into the wrong members without an error.
enum Contact { ContactPreId, ContactCustomerId, ContactId, FirstName, LastName, JobTitle, WorkPhone, MobilePhone, Email, Im, Note, kContactFields };
const ReplyFields kContact { "preId", "customerId", "contactId", "firstName", "lastName", "jobTitle", "workPhone", "mobilePhone",
    "email", "im", "note" };


}

void RequestUploadCustomer::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    // Unchecked cast that relies on newReply(). As content is read whatever the status, the lists
    // may be filled for a reply that reports a failure.
    auto& result = static_cast<SubmitCustomerRst&>(reply);
    content.forEachField([&](std::string_view key, net::JsonValue& value) {
        // A table named twice counts by its last value.
        switch (kTable.indexOf(key)) {
        case Customers:
            // Emptied before the rows are read: if the key comes first with two rows and then
            // again with one, the list ends with one row, not three.
            result.customerArry.clear();
            value.forEachObject([&](net::JsonValue& c) {
                ReplyScalars<kCustomerFields> v;
                kCustomer.read(c, v);
                ReplyRow row(kCustomer, v);
                auto customer = std::make_shared<kalvoria_customer_Entity>();
                // For a row with customerId 812 and preId 5, customer_id becomes 812 and pid
                // becomes 5, so the receiver can find its own row 5 and give it the id 812.
                customer->customer_id = row.integer(CustomerId);
                customer->pid = row.integer(PreId);
                // A refused row is dropped alone. The receiver gets no mapping for it, while the
                // other rows keep theirs.
                if (!row.refuse("uploaded customer"))
                    result.customerArry.push_back(std::move(customer));
            });
            break;
        case Addresses:
            result.customerAddress.clear();
            value.forEachObject([&](net::JsonValue& a) {
                ReplyScalars<kAddressFields> v;
                kAddress.read(a, v);
                ReplyRow row(kAddress, v);
                auto address = std::make_shared<kalvoria_customer_address_Entity>();
                // The device-side id is called pID in addresses, attributes and contacts, but pid
                // in the customer record.
                address->pID = row.integer(AddressPreId);
                address->customerId = row.integer(AddressCustomerId);
                address->indexId = row.integer(Id);
                // The four address texts are read with textOrEmpty(), whereas the texts of
                // attributes and contacts are read with text().
                address->customerAddress = row.textOrEmpty(AddressText);
                address->customerCity = row.textOrEmpty(City);
                address->customerState = row.textOrEmpty(State);
                address->customerZipCode = row.textOrEmpty(ZipCode);
                if (!row.refuse("uploaded customer address"))
                    result.customerAddress.push_back(std::move(address));
            });
            break;
        case Attributes:
            result.customerAttributes.clear();
            value.forEachObject([&](net::JsonValue& a) {
                ReplyScalars<kAttributeFields> v;
                kAttribute.read(a, v);
                ReplyRow row(kAttribute, v);
                auto attribute = std::make_shared<kalvoria_customer_attribute_Entity>();
                attribute->pID = row.integer(AttributePreId);
                attribute->attribute_id = row.integer(AttributeId);
                // The row has its own id and that of the customer it belongs to; both are needed
                // to place the attribute under the right customer.
                attribute->customer_id = row.integer(AttributeCustomerId);
                attribute->attribute_fields_id = row.integer(AttributeFieldsId);
                attribute->attribute_value = row.text(AttributeValue);
                if (!row.refuse("uploaded customer attribute"))
                    result.customerAttributes.push_back(std::move(attribute));
            });
            break;
        case Contacts:
            result.customerContacts.clear();
            value.forEachObject([&](net::JsonValue& c) {
                ReplyScalars<kContactFields> v;
                kContact.read(c, v);
                ReplyRow row(kContact, v);
                auto contact = std::make_shared<kalvoria_customer_contact_entity>();
                contact->pID = row.integer(ContactPreId);
                // customerID links the contact to its customer, while contactID just below is the
                // id of the contact itself.
                contact->customerID = row.integer(ContactCustomerId);
                contact->contactID = row.integer(ContactId);
                contact->first_name = row.text(FirstName);
                contact->last_name = row.text(LastName);
                contact->job_title = row.text(JobTitle);
                contact->work_phone = row.text(WorkPhone);
                contact->mobile_phone = row.text(MobilePhone);
                contact->email = row.text(Email);
                contact->im = row.text(Im);
                contact->note = row.text(Note);
                if (!row.refuse("uploaded customer contact"))
                    result.customerContacts.push_back(std::move(contact));
            });
            break;
        // An index that matches none of the four tables changes nothing, so an additional key in
        // the reply does not disturb the others.
        default:
            break;
        }
    });
}
