#pragma once

#include <string>

// One shown customer as the customer lists need it, without its values, addresses and contacts:
// its row (NULL texts as empty texts) and the values of its "City" and "State/Province/Region"
// fields, by which the lists group.
struct CustomerSummary {
    int customer_id = 0;
    std::string customer_name;
    std::string customer_info_id;
    float discount = 0;
    bool hidden = false;
    std::string city;
    std::string state;
};
