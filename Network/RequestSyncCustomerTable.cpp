#include "Network/RequestSyncCustomerTable.h"

#include "Network/ReplyValue.h"

RequestSyncCustomerTable::RequestSyncCustomerTable()
    : RequestSyncTable(516, "customer")
{
}

std::shared_ptr<NetBaseRst> RequestSyncCustomerTable::RequestDecode(const net::Json* reply)
{
    auto result = std::make_shared<SyncCustomerTableRst>();
    DecodeResults(*result, reply);
    if (const net::Json* content = ReplyValue::array(successContent(*result, reply)))
        decodeContent(*result, *content);
    return result;
}

void RequestSyncCustomerTable::decodeContent(SyncCustomerTableRst& result, const net::Json& content)
{
    using V = ReplyValue;
    ReplyValue::forEachObject(ReplyValue::at(&content, 0), [&](const net::Json& c) {
        int customerId = V::integer(c, "customerId");
        auto customer = std::make_shared<kalvoria_customer_Entity>();
        customer->customer_id = customerId;
        customer->customer_info_id = V::text(c, "customerInfoId");
        customer->customer_name = V::text(c, "customerName");
        customer->customer_publish = V::integer(c, "customerPublish");
        customer->customer_ordering = V::integer(c, "customerOrdering");
        customer->discount = V::floatValue(c, "customerDiscount");
        result.customerTable.push_back(customer);
        ReplyValue::forEachObject(V::member(c, "attributes"), [&](const net::Json& a) {
            auto attribute = std::make_shared<kalvoria_customer_attribute_Entity>();
            attribute->attribute_id = V::integer(a, "attributeId");
            attribute->attribute_fields_id = V::integer(a, "attributeFieldsId");
            attribute->attribute_value = V::text(a, "attributeValue");
            attribute->customer_id = customerId;
            result.customerAttributeTable.push_back(attribute);
        });
    });

    ReplyValue::forEachObject(ReplyValue::at(&content, 1), [&](const net::Json& f) {
        auto field = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
        field->field_id = V::integer(f, "attributeFieldsId");
        field->field_name = V::text(f, "attributeName");
        field->description = V::text(f, "description");
        field->data_type = V::text(f, "data_type");
        field->selection_list = V::text(f, "selection_list");
        field->display = V::integer(f, "display");
        field->published = V::integer(f, "published");
        result.fieldsAttributeTable.push_back(field);
    });

    ReplyValue::forEachObject(ReplyValue::at(&content, 2), [&](const net::Json& a) {
        auto address = std::make_shared<kalvoria_customer_address_Entity>();
        address->indexId = V::integer(a, "id");
        address->customerId = V::integer(a, "customer_id");
        address->customerAddress = V::text(a, "address");
        address->customerCity = V::text(a, "city");
        address->customerState = V::text(a, "state");
        address->customerZipCode = V::text(a, "zip_code");
        result.customerAddressTable.push_back(address);
    });

    ReplyValue::forEachObject(ReplyValue::at(&content, 3), [&](const net::Json& c) {
        auto contact = std::make_shared<kalvoria_customer_contact_entity>();
        contact->customerID = V::integer(c, "customerId");
        contact->contactID = V::integer(c, "contactId");
        contact->first_name = V::textOrEmpty(c, "firstName");
        contact->last_name = V::textOrEmpty(c, "lastName");
        contact->job_title = V::textOrEmpty(c, "jobTitle");
        contact->work_phone = V::textOrEmpty(c, "workPhone");
        contact->mobile_phone = V::textOrEmpty(c, "mobilePhone");
        contact->email = V::textOrEmpty(c, "email");
        contact->im = V::textOrEmpty(c, "im");
        contact->note = V::textOrEmpty(c, "note");
        result.customerContactTable.push_back(contact);
    });
}
