/*
 * Appends label/value rows to a section of the customer form and finds them again by kind. An
 * unset value is turned into an empty text on the way in, so readers need no test for it.
 */
#include "Classes/Customers/kalvoria_customer_group_Entity.h"

#include "Core/Language.h"

void kalvoria_customer_group_Entity::addAttributeVaue(const std::optional<std::string>& value, std::string_view key, int fieldId)
{
    auto row = std::make_shared<customer_attribute_cell_Entity>();
    row->field_id = fieldId;
    row->labelKey = std::string(key);
    row->fieldName = Language::stringWithName(key);
    row->attributeValue = value.value_or("");
    customerAttributes.push_back(row);
}

void kalvoria_customer_group_Entity::addFieldValue(const std::optional<std::string>& value, const customer_attribute_cell_Entity& field)
{
    auto row = std::make_shared<customer_attribute_cell_Entity>();
    // labelKey is not filled here: a server field's row is told apart by its field_id.
    row->field_id = field.field_id;
    row->fieldName = field.fieldName.value_or("");
    row->attributeValue = value.value_or("");
    customerAttributes.push_back(row);
}

std::shared_ptr<customer_attribute_cell_Entity> kalvoria_customer_group_Entity::rowOfKind(std::string_view key) const
{
    for (const auto& row : customerAttributes) {
        // Compares the key, not the shown label, so the lookup doesn't depend on the language.
        if (row && row->labelKey == key)
            return row;
    }
    return nullptr;
}
