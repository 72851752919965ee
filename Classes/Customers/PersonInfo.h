#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/customer_attribute_cell_Entity.h"
#include "Database/Records/kalvoria_customer_address_Entity.h"
#include "Database/Records/kalvoria_customer_contact_entity.h"

#include <memory>
#include <optional>
#include <string>

// A customer as the lists, the search and the form see it. Its lists are the customer entry's
// own, shared rather than copied, so that persons are cheap to make and to copy; a copy holds
// the same lists.
struct PersonInfo {
    template <class Record>
    using SharedList = std::shared_ptr<const RecordList<Record>>;

    // The customer id, negative for one made on the device; none for a customer being entered,
    // which is not the same as 0.
    std::optional<int> pid;
    std::string name;
    std::string customer_info_id;
    // None reads as an empty list.
    SharedList<customer_attribute_cell_Entity> attribute;
    SharedList<kalvoria_customer_address_Entity> address;
    SharedList<kalvoria_customer_contact_entity> contact;
    double discount = 0;
    bool hidden = false;

    const RecordList<customer_attribute_cell_Entity>& attributes() const { return listOf(attribute); }
    const RecordList<kalvoria_customer_address_Entity>& addresses() const { return listOf(address); }
    const RecordList<kalvoria_customer_contact_entity>& contacts() const { return listOf(contact); }

private:
    template <class Record>
    static const RecordList<Record>& listOf(const SharedList<Record>& list)
    {
        static const RecordList<Record> none;
        return list ? *list : none;
    }
};
