/*
 * Carries the rows of a customer synchronisation, one list for each record type, and counts most
 * of them.
 */
#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_customer_Entity.h"
#include "Database/Records/kalvoria_customer_address_Entity.h"
#include "Database/Records/kalvoria_customer_attribute_Entity.h"
#include "Database/Records/kalvoria_customer_contact_entity.h"
#include "Database/Records/kalvoria_fields_customer_attribute_Entity.h"
#include "Network/NetBaseRst.h"

// The customer tables of a synchronisation.
class SyncCustomerTableRst : public NetBaseRst {
public:
    RecordList<kalvoria_customer_Entity> customerTable;
    RecordList<kalvoria_customer_attribute_Entity> customerAttributeTable;
    RecordList<kalvoria_fields_customer_attribute_Entity> fieldsAttributeTable;
    RecordList<kalvoria_customer_address_Entity> customerAddressTable;
    RecordList<kalvoria_customer_contact_entity> customerContactTable;

    // Rows of every table but the contacts.
    unsigned resultCount() const
    {
        // With 3 customers, 2 attributes, 1 attribute field, 4 addresses and 5 contacts the count
        // is 10. A count of 0 therefore does not mean the reply was empty: contacts may still have
        // come.
        return unsigned(customerTable.size() + customerAttributeTable.size() + fieldsAttributeTable.size() + customerAddressTable.size());
    }
};
