#pragma once

#include <optional>
#include <string>

// A customer; a negative customer_id is one made on the device.
struct kalvoria_customer_Entity {
    // No column: the device-side id that an upload reply maps to customer_id.
    int pid = 0;
    int customer_id = 0;
    std::optional<std::string> customer_info_id;
    std::optional<std::string> customer_name;
    int customer_publish = 0;
    int customer_ordering = 0;
    float discount = 0;
    int hidden = 0;
};
