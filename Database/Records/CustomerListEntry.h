#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/customer_attribute_cell_Entity.h"
#include "Database/Records/kalvoria_customer_address_Entity.h"
#include "Database/Records/kalvoria_customer_contact_entity.h"

#include <string>

// One customer as the customer list reads it: its row (NULL texts as empty texts), its shown
// attribute values, addresses and contacts.
struct CustomerListEntry {
    std::string customer_name;
    std::string customer_info_id;
    int customer_publish = 0;
    int customer_ordering = 0;
    float discount = 0;
    bool hidden = false;
    // One cell per shown value; one cell with empty texts when the customer has none.
    RecordList<customer_attribute_cell_Entity> attribute;
    RecordList<kalvoria_customer_address_Entity> address;
    RecordList<kalvoria_customer_contact_entity> contact;
};
