#pragma once

#include <optional>
#include <string>

// An address of a customer.
struct kalvoria_customer_address_Entity {
    // No column: the device-side id.
    int pID = 0;
    // Column id.
    int indexId = 0;
    // Column customer_id.
    int customerId = 0;
    // Column address.
    std::optional<std::string> customerAddress;
    // Column city.
    std::optional<std::string> customerCity;
    // Column state.
    std::optional<std::string> customerState;
    // Column zip_code.
    std::optional<std::string> customerZipCode;
    bool isDefault = false;
};
