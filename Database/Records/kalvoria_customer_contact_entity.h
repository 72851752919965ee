#pragma once

#include <optional>
#include <string>

// A contact person of a customer.
struct kalvoria_customer_contact_entity {
    // No column: the device-side id.
    int pID = 0;
    // Column customer_id.
    int customerID = 0;
    // Column contact_id.
    int contactID = 0;
    std::optional<std::string> first_name;
    std::optional<std::string> last_name;
    std::optional<std::string> job_title;
    std::optional<std::string> work_phone;
    std::optional<std::string> mobile_phone;
    std::optional<std::string> email;
    std::optional<std::string> im;
    std::optional<std::string> note;
    // Column isDefault.
    bool isDeful = false;
};
