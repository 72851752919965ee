#pragma once

#include <optional>
#include <string>

// One attribute value of a customer.
struct kalvoria_customer_attribute_Entity {
    // No column: the device-side id.
    int pID = 0;
    int attribute_id = 0;
    int customer_id = 0;
    int attribute_fields_id = 0;
    std::optional<std::string> attribute_value;
};
