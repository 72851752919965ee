#include "Network/RequestUploadCustomer.h"

#include "Network/NetworkSession.h"
#include "Network/ReplyFields.h"
#include "Network/ReplyValue.h"

RequestUploadCustomer::RequestUploadCustomer()
{
    cmdCode = 520;
    requestHead = "SyncClient;";
    methodName = "syncData";
}

std::optional<std::string> RequestUploadCustomer::RequestEncode()
{
    return encodeParameters({ { "accountId", NetworkSession::accountID() }, { "clientId", NetworkSession::clientID() }, { "syncData", syncData } });
}

namespace {

enum Table { Customers, Addresses, Attributes, Contacts, kTables };
const ReplyFields kTable { "kalvoria_customer", "kalvoria_customer_address", "kalvoria_customer_attribute", "kalvoria_customer_contact" };

enum Customer { CustomerId, PreId, kCustomerFields };
const ReplyFields kCustomer { "customerId", "preId" };

enum Address { AddressPreId, AddressCustomerId, Id, AddressText, City, State, ZipCode, kAddressFields };
const ReplyFields kAddress { "preId", "customerId", "id", "address", "city", "state", "zip_code" };

enum Attribute { AttributePreId, AttributeId, AttributeCustomerId, AttributeFieldsId, AttributeValue, kAttributeFields };
const ReplyFields kAttribute { "preId", "attributeId", "customerId", "attributeFieldsId", "attributeValue" };

enum Contact { ContactPreId, ContactCustomerId, ContactId, FirstName, LastName, JobTitle, WorkPhone, MobilePhone, Email, Im, Note, kContactFields };
const ReplyFields kContact { "preId", "customerId", "contactId", "firstName", "lastName", "jobTitle", "workPhone", "mobilePhone",
    "email", "im", "note" };

using V = ReplyValue;

}

void RequestUploadCustomer::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    auto& result = static_cast<SubmitCustomerRst&>(reply);
    content.forEachField([&](std::string_view key, net::JsonValue& value) {
        // A table named twice counts by its last value.
        switch (kTable.indexOf(key)) {
        case Customers:
            result.customerArry.clear();
            value.forEachObject([&](net::JsonValue& c) {
                ReplyScalars<kCustomerFields> v;
                kCustomer.read(c, v);
                auto customer = std::make_shared<kalvoria_customer_Entity>();
                customer->customer_id = V::integer(v[CustomerId]);
                customer->pid = V::integer(v[PreId]);
                result.customerArry.push_back(std::move(customer));
            });
            break;
        case Addresses:
            result.customerAddress.clear();
            value.forEachObject([&](net::JsonValue& a) {
                ReplyScalars<kAddressFields> v;
                kAddress.read(a, v);
                auto address = std::make_shared<kalvoria_customer_address_Entity>();
                address->pID = V::integer(v[AddressPreId]);
                address->customerId = V::integer(v[AddressCustomerId]);
                address->indexId = V::integer(v[Id]);
                address->customerAddress = V::textOrEmpty(v[AddressText]);
                address->customerCity = V::textOrEmpty(v[City]);
                address->customerState = V::textOrEmpty(v[State]);
                address->customerZipCode = V::textOrEmpty(v[ZipCode]);
                result.customerAddress.push_back(std::move(address));
            });
            break;
        case Attributes:
            result.customerAttributes.clear();
            value.forEachObject([&](net::JsonValue& a) {
                ReplyScalars<kAttributeFields> v;
                kAttribute.read(a, v);
                auto attribute = std::make_shared<kalvoria_customer_attribute_Entity>();
                attribute->pID = V::integer(v[AttributePreId]);
                attribute->attribute_id = V::integer(v[AttributeId]);
                attribute->customer_id = V::integer(v[AttributeCustomerId]);
                attribute->attribute_fields_id = V::integer(v[AttributeFieldsId]);
                attribute->attribute_value = V::text(v[AttributeValue]);
                result.customerAttributes.push_back(std::move(attribute));
            });
            break;
        case Contacts:
            result.customerContacts.clear();
            value.forEachObject([&](net::JsonValue& c) {
                ReplyScalars<kContactFields> v;
                kContact.read(c, v);
                auto contact = std::make_shared<kalvoria_customer_contact_entity>();
                contact->pID = V::integer(v[ContactPreId]);
                contact->customerID = V::integer(v[ContactCustomerId]);
                contact->contactID = V::integer(v[ContactId]);
                contact->first_name = V::text(v[FirstName]);
                contact->last_name = V::text(v[LastName]);
                contact->job_title = V::text(v[JobTitle]);
                contact->work_phone = V::text(v[WorkPhone]);
                contact->mobile_phone = V::text(v[MobilePhone]);
                contact->email = V::text(v[Email]);
                contact->im = V::text(v[Im]);
                contact->note = V::text(v[Note]);
                result.customerContacts.push_back(std::move(contact));
            });
            break;
        default:
            break;
        }
    });
}
