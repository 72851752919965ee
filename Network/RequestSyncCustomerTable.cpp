/*
 * Decodes the customer reply, an array holding customers, attribute fields, addresses and contacts
 * in that order, into the tables of a SyncCustomerTableRst. decodeContent picks the row reader by
 * position, and each row becomes an entity unless its ReplyRow refuses it. Customers go through
 * decodeCustomer, because their attributes are nested and must receive the customer's id or be
 * dropped with it. Addresses and contacts carry the customer id themselves and are stored
 * independently.
 */
#include "Network/RequestSyncCustomerTable.h"

#include "Network/ReplyRow.h"

RequestSyncCustomerTable::RequestSyncCustomerTable()
    : RequestSyncTable(516, "customer")
{
}

namespace {

// Each enumerator indexes the name at the same place in kCustomer, so both lists change together.
// Attributes is the one member that is a list and not a scalar.
enum Customer { CustomerId, CustomerInfoId, CustomerName, CustomerPublish, CustomerOrdering, CustomerDiscount, Attributes, kCustomerFields };
const ReplyFields kCustomer { "customerId", "customerInfoId", "customerName", "customerPublish", "customerOrdering",
    "customerDiscount", "attributes" };

enum Attribute { AttributeId, AttributeFieldsId, AttributeValue, kAttributeFields };
const ReplyFields kAttribute { "attributeId", "attributeFieldsId", "attributeValue" };

// Paired by order with kField. Here the choices come under "selection_list" and the type under
// "data_type".
enum Field { FieldsId, AttributeName, Description, DataType, SelectionList, Display, Published, kFieldFields };
const ReplyFields kField { "attributeFieldsId", "attributeName", "description", "data_type", "selection_list", "display", "published" };

// Paired by order with kAddress. The customer id is spelled "customer_id" in these rows, but
// "customerId" in the customer and contact rows.
enum Address { Id, AddressCustomerId, AddressText, City, State, ZipCode, kAddressFields };
const ReplyFields kAddress { "id", "customer_id", "address", "city", "state", "zip_code" };

// Paired by order with kContact; ContactCustomerId has a prefix because CustomerId is already
// taken in this scope.
enum Contact { ContactCustomerId, ContactId, FirstName, LastName, JobTitle, WorkPhone, MobilePhone, Email, Im, Note, kContactFields };
const ReplyFields kContact { "customerId", "contactId", "firstName", "lastName", "jobTitle", "workPhone", "mobilePhone", "email",
    "im", "note" };


// Appends one customer and its attributes. The attributes are pushed during the read, when the id
// may still be unknown, and the size taken first marks where this customer's rows begin.
void decodeCustomer(SyncCustomerTableRst& result, net::JsonValue& object)
{
    // A member named twice counts once, by its last value.
    const std::size_t attributesStart = result.customerAttributeTable.size();
    ReplyScalars<kCustomerFields> c;
    kCustomer.read(object, c, [&](int index, net::JsonValue& value) {
        // Returning false leaves the member to be read as a scalar into c; true below says that
        // the list has been dealt with.
        if (index != Attributes)
            return false;
        // Drops the rows of an earlier "attributes" of this same customer, and none from the
        // customers before.
        result.customerAttributeTable.resize(attributesStart);
        value.forEachObject([&](net::JsonValue& entry) {
            ReplyScalars<kAttributeFields> a;
            kAttribute.read(entry, a);
            ReplyRow row(kAttribute, a);
            auto attribute = std::make_shared<kalvoria_customer_attribute_Entity>();
            attribute->attribute_id = row.integer(AttributeId);
            attribute->attribute_fields_id = row.integer(AttributeFieldsId);
            attribute->attribute_value = row.text(AttributeValue);
            // One refused attribute is left out by itself; the customer can still be kept.
            if (!row.refuse("customer attribute"))
                result.customerAttributeTable.push_back(std::move(attribute));
        });
        return true;
    });
    // Built after the whole object has been read, so "customerId" may stand before or after
    // "attributes".
    ReplyRow row(kCustomer, c);
    int customerId = row.integer(CustomerId);
    auto customer = std::make_shared<kalvoria_customer_Entity>();
    customer->customer_id = customerId;
    customer->customer_info_id = row.text(CustomerInfoId);
    customer->customer_name = row.text(CustomerName);
    customer->customer_publish = row.integer(CustomerPublish);
    customer->customer_ordering = row.integer(CustomerOrdering);
    customer->discount = row.floatValue(CustomerDiscount);
    // Its attributes go with it.
    if (row.refuse("customer")) {
        // With 5 rows before this customer and 2 added by it, the table goes from 7 back to 5.
        result.customerAttributeTable.resize(attributesStart);
        return;
    }
    // Gives the kept attributes their owner. Starting at the mark leaves the ids of earlier
    // customers untouched.
    for (std::size_t i = attributesStart; i < result.customerAttributeTable.size(); ++i)
        result.customerAttributeTable[i]->customer_id = customerId;
    result.customerTable.push_back(std::move(customer));
}

}

void RequestSyncCustomerTable::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    auto& result = static_cast<SyncCustomerTableRst&>(reply);
    // Advances for each element, also for one that holds no usable rows, so the later tables keep
    // their places.
    std::size_t position = 0;
    content.forEachElement([&](net::JsonValue& table) {
        switch (position++) {
        case 0:
            // decodeCustomer has built its entities by the time it returns, as reading with
            // Released requires.
            table.forEachObject([&](net::JsonValue& c) { decodeCustomer(result, c); }, net::Behind::Released);
            break;
        case 1:
            // Definitions that the customers' attributes refer to by attribute_fields_id. They
            // arrive after the customers, so no lookup is possible while customers are decoded.
            table.forEachObject([&](net::JsonValue& f) {
                ReplyScalars<kFieldFields> v;
                kField.read(f, v);
                ReplyRow row(kField, v);
                auto field = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
                field->field_id = row.integer(FieldsId);
                field->field_name = row.text(AttributeName);
                field->description = row.text(Description);
                field->data_type = row.text(DataType);
                field->selection_list = row.text(SelectionList);
                field->display = row.integer(Display);
                field->published = row.integer(Published);
                if (!row.refuse("customer attribute field"))
                    result.fieldsAttributeTable.push_back(std::move(field));
            }, net::Behind::Released);
            break;
        case 2:
            // The customer id is taken as it comes: an address stays even if its customer was
            // refused or is not in the reply.
            table.forEachObject([&](net::JsonValue& a) {
                ReplyScalars<kAddressFields> v;
                kAddress.read(a, v);
                ReplyRow row(kAddress, v);
                auto address = std::make_shared<kalvoria_customer_address_Entity>();
                address->indexId = row.integer(Id);
                address->customerId = row.integer(AddressCustomerId);
                address->customerAddress = row.text(AddressText);
                address->customerCity = row.text(City);
                address->customerState = row.text(State);
                address->customerZipCode = row.text(ZipCode);
                if (!row.refuse("customer address"))
                    result.customerAddressTable.push_back(std::move(address));
            }, net::Behind::Released);
            break;
        case 3:
            // Contacts differ from the other rows in their texts: textOrEmpty turns an absent one
            // into an empty string, where the address rows use text.
            table.forEachObject([&](net::JsonValue& c) {
                ReplyScalars<kContactFields> v;
                kContact.read(c, v);
                ReplyRow row(kContact, v);
                auto contact = std::make_shared<kalvoria_customer_contact_entity>();
                contact->customerID = row.integer(ContactCustomerId);
                contact->contactID = row.integer(ContactId);
                contact->first_name = row.textOrEmpty(FirstName);
                contact->last_name = row.textOrEmpty(LastName);
                contact->job_title = row.textOrEmpty(JobTitle);
                contact->work_phone = row.textOrEmpty(WorkPhone);
                contact->mobile_phone = row.textOrEmpty(MobilePhone);
                contact->email = row.textOrEmpty(Email);
                contact->im = row.textOrEmpty(Im);
                contact->note = row.textOrEmpty(Note);
                if (!row.refuse("customer contact"))
                    result.customerContactTable.push_back(std::move(contact));
            }, net::Behind::Released);
            break;
        // A table beyond the fourth is ignored.
        default:
            break;
        }
    });
}
