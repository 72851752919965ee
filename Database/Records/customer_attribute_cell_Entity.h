#pragma once

#include "Database/Records/product_attribute_cell_Entity.h"

#include <optional>
#include <string>

// A customer attribute as shown; also one row of the customer form's sections.
struct customer_attribute_cell_Entity : product_attribute_cell_Entity {
    // A form row's kind: the language key of a row that the form names itself ("NAME", "PHONE",
    // "STREETADDRESS", ...). None for a server field's own row, which is that field (field_id,
    // fieldName) whatever its name reads like.
    std::optional<std::string> labelKey;
};
