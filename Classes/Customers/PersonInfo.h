#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/customer_attribute_cell_Entity.h"
#include "Database/Records/kalvoria_customer_address_Entity.h"
#include "Database/Records/kalvoria_customer_contact_entity.h"

#include <optional>
#include <string>

// A customer as the lists, the search and the form see it. A copy holds the same records.
struct PersonInfo {
    // The customer id, negative for one made on the device; none for a customer being entered,
    // which is not the same as 0.
    std::optional<int> pid;
    std::string name;
    std::string customer_info_id;
    RecordList<customer_attribute_cell_Entity> attribute;
    RecordList<kalvoria_customer_address_Entity> address;
    RecordList<kalvoria_customer_contact_entity> contact;
    double discount = 0;
    bool hidden = false;
};
