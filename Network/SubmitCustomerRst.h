#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_customer_Entity.h"
#include "Database/Records/kalvoria_customer_address_Entity.h"
#include "Database/Records/kalvoria_customer_attribute_Entity.h"
#include "Database/Records/kalvoria_customer_contact_entity.h"
#include "Network/NetBaseRst.h"

// The customer upload reply: each record carries the device-side id it replaces (pid / pID)
// and the server's ids.
class SubmitCustomerRst : public NetBaseRst {
public:
    RecordList<kalvoria_customer_Entity> customerArry;
    RecordList<kalvoria_customer_address_Entity> customerAddress;
    RecordList<kalvoria_customer_attribute_Entity> customerAttributes;
    RecordList<kalvoria_customer_contact_entity> customerContacts;
};
