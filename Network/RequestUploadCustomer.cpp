#include "Network/RequestUploadCustomer.h"

#include "Network/NetworkSession.h"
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

std::shared_ptr<NetBaseRst> RequestUploadCustomer::RequestDecode(const net::Json* reply)
{
    using V = ReplyValue;
    auto result = std::make_shared<SubmitCustomerRst>();
    DecodeResults(*result, reply);
    // Decoded whatever the status; the receiver acts on the status.
    const net::Json* content = reply ? V::object(V::member(*reply, "content")) : nullptr;
    if (!content)
        return result;
    V::forEachObject(V::member(*content, "kalvoria_customer"), [&](const net::Json& c) {
        auto customer = std::make_shared<kalvoria_customer_Entity>();
        customer->customer_id = V::integer(c, "customerId");
        customer->pid = V::integer(c, "preId");
        result->customerArry.push_back(customer);
    });
    V::forEachObject(V::member(*content, "kalvoria_customer_address"), [&](const net::Json& a) {
        auto address = std::make_shared<kalvoria_customer_address_Entity>();
        address->pID = V::integer(a, "preId");
        address->customerId = V::integer(a, "customerId");
        address->indexId = V::integer(a, "id");
        address->customerAddress = V::textOrEmpty(a, "address");
        address->customerCity = V::textOrEmpty(a, "city");
        address->customerState = V::textOrEmpty(a, "state");
        address->customerZipCode = V::textOrEmpty(a, "zip_code");
        result->customerAddress.push_back(address);
    });
    V::forEachObject(V::member(*content, "kalvoria_customer_attribute"), [&](const net::Json& a) {
        auto attribute = std::make_shared<kalvoria_customer_attribute_Entity>();
        attribute->pID = V::integer(a, "preId");
        attribute->attribute_id = V::integer(a, "attributeId");
        attribute->customer_id = V::integer(a, "customerId");
        attribute->attribute_fields_id = V::integer(a, "attributeFieldsId");
        attribute->attribute_value = V::text(a, "attributeValue");
        result->customerAttributes.push_back(attribute);
    });
    V::forEachObject(V::member(*content, "kalvoria_customer_contact"), [&](const net::Json& c) {
        auto contact = std::make_shared<kalvoria_customer_contact_entity>();
        contact->pID = V::integer(c, "preId");
        contact->customerID = V::integer(c, "customerId");
        contact->contactID = V::integer(c, "contactId");
        contact->first_name = V::text(c, "firstName");
        contact->last_name = V::text(c, "lastName");
        contact->job_title = V::text(c, "jobTitle");
        contact->work_phone = V::text(c, "workPhone");
        contact->mobile_phone = V::text(c, "mobilePhone");
        contact->email = V::text(c, "email");
        contact->im = V::text(c, "im");
        contact->note = V::text(c, "note");
        result->customerContacts.push_back(contact);
    });
    return result;
}
