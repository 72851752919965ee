#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/customer_attribute_cell_Entity.h"

#include <optional>
#include <string>
#include <string_view>

// One section of the customer form: a title and label/value rows. A row's value is never unset
// (an empty text stands for no value); its kind (labelKey, or the server field it carries)
// decides what it is, its fieldName is the label shown.
struct kalvoria_customer_group_Entity {
    std::string groupName;
    RecordList<customer_attribute_cell_Entity> customerAttributes;
    // The stored address or contact row that the section shows; 0 for the base information and
    // the primary address.
    int indexId = 0;
    bool isDefault = false;

    // Appends a row that the form names itself, labelled with the language text of the key; the
    // row of a field known by name also carries the field's id.
    void addAttributeVaue(const std::optional<std::string>& value, std::string_view key, int fieldId = 0);
    // Appends the row of a server field, labelled with the field's own name.
    void addFieldValue(const std::optional<std::string>& value, const customer_attribute_cell_Entity& field);

    // The first row of that kind; none when the section has none.
    std::shared_ptr<customer_attribute_cell_Entity> rowOfKind(std::string_view key) const;
};
