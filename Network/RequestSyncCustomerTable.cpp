#include "Network/RequestSyncCustomerTable.h"

#include "Network/ReplyFields.h"
#include "Network/ReplyValue.h"

RequestSyncCustomerTable::RequestSyncCustomerTable()
    : RequestSyncTable(516, "customer")
{
}

namespace {

enum Customer { CustomerId, CustomerInfoId, CustomerName, CustomerPublish, CustomerOrdering, CustomerDiscount, Attributes, kCustomerFields };
const ReplyFields kCustomer { "customerId", "customerInfoId", "customerName", "customerPublish", "customerOrdering",
    "customerDiscount", "attributes" };

enum Attribute { AttributeId, AttributeFieldsId, AttributeValue, kAttributeFields };
const ReplyFields kAttribute { "attributeId", "attributeFieldsId", "attributeValue" };

enum Field { FieldsId, AttributeName, Description, DataType, SelectionList, Display, Published, kFieldFields };
const ReplyFields kField { "attributeFieldsId", "attributeName", "description", "data_type", "selection_list", "display", "published" };

enum Address { Id, AddressCustomerId, AddressText, City, State, ZipCode, kAddressFields };
const ReplyFields kAddress { "id", "customer_id", "address", "city", "state", "zip_code" };

enum Contact { ContactCustomerId, ContactId, FirstName, LastName, JobTitle, WorkPhone, MobilePhone, Email, Im, Note, kContactFields };
const ReplyFields kContact { "customerId", "contactId", "firstName", "lastName", "jobTitle", "workPhone", "mobilePhone", "email",
    "im", "note" };

using V = ReplyValue;

void decodeCustomer(SyncCustomerTableRst& result, net::JsonValue& object)
{
    // A member named twice counts once, by its last value.
    const std::size_t attributesStart = result.customerAttributeTable.size();
    ReplyScalars<kCustomerFields> c;
    kCustomer.read(object, c, [&](int index, net::JsonValue& value) {
        if (index != Attributes)
            return false;
        result.customerAttributeTable.resize(attributesStart);
        value.forEachObject([&](net::JsonValue& entry) {
            ReplyScalars<kAttributeFields> a;
            kAttribute.read(entry, a);
            auto attribute = std::make_shared<kalvoria_customer_attribute_Entity>();
            attribute->attribute_id = V::integer(a[AttributeId]);
            attribute->attribute_fields_id = V::integer(a[AttributeFieldsId]);
            attribute->attribute_value = V::text(a[AttributeValue]);
            result.customerAttributeTable.push_back(std::move(attribute));
        });
        return true;
    });
    int customerId = V::integer(c[CustomerId]);
    for (std::size_t i = attributesStart; i < result.customerAttributeTable.size(); ++i)
        result.customerAttributeTable[i]->customer_id = customerId;
    auto customer = std::make_shared<kalvoria_customer_Entity>();
    customer->customer_id = customerId;
    customer->customer_info_id = V::text(c[CustomerInfoId]);
    customer->customer_name = V::text(c[CustomerName]);
    customer->customer_publish = V::integer(c[CustomerPublish]);
    customer->customer_ordering = V::integer(c[CustomerOrdering]);
    customer->discount = V::floatValue(c[CustomerDiscount]);
    result.customerTable.push_back(std::move(customer));
}

}

void RequestSyncCustomerTable::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    auto& result = static_cast<SyncCustomerTableRst&>(reply);
    std::size_t position = 0;
    content.forEachElement([&](net::JsonValue& table) {
        switch (position++) {
        case 0:
            table.forEachObject([&](net::JsonValue& c) { decodeCustomer(result, c); }, net::Behind::Released);
            break;
        case 1:
            table.forEachObject([&](net::JsonValue& f) {
                ReplyScalars<kFieldFields> v;
                kField.read(f, v);
                auto field = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
                field->field_id = V::integer(v[FieldsId]);
                field->field_name = V::text(v[AttributeName]);
                field->description = V::text(v[Description]);
                field->data_type = V::text(v[DataType]);
                field->selection_list = V::text(v[SelectionList]);
                field->display = V::integer(v[Display]);
                field->published = V::integer(v[Published]);
                result.fieldsAttributeTable.push_back(std::move(field));
            }, net::Behind::Released);
            break;
        case 2:
            table.forEachObject([&](net::JsonValue& a) {
                ReplyScalars<kAddressFields> v;
                kAddress.read(a, v);
                auto address = std::make_shared<kalvoria_customer_address_Entity>();
                address->indexId = V::integer(v[Id]);
                address->customerId = V::integer(v[AddressCustomerId]);
                address->customerAddress = V::text(v[AddressText]);
                address->customerCity = V::text(v[City]);
                address->customerState = V::text(v[State]);
                address->customerZipCode = V::text(v[ZipCode]);
                result.customerAddressTable.push_back(std::move(address));
            }, net::Behind::Released);
            break;
        case 3:
            table.forEachObject([&](net::JsonValue& c) {
                ReplyScalars<kContactFields> v;
                kContact.read(c, v);
                auto contact = std::make_shared<kalvoria_customer_contact_entity>();
                contact->customerID = V::integer(v[ContactCustomerId]);
                contact->contactID = V::integer(v[ContactId]);
                contact->first_name = V::textOrEmpty(v[FirstName]);
                contact->last_name = V::textOrEmpty(v[LastName]);
                contact->job_title = V::textOrEmpty(v[JobTitle]);
                contact->work_phone = V::textOrEmpty(v[WorkPhone]);
                contact->mobile_phone = V::textOrEmpty(v[MobilePhone]);
                contact->email = V::textOrEmpty(v[Email]);
                contact->im = V::textOrEmpty(v[Im]);
                contact->note = V::textOrEmpty(v[Note]);
                result.customerContactTable.push_back(std::move(contact));
            }, net::Behind::Released);
            break;
        default:
            break;
        }
    });
}
