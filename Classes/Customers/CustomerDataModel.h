#pragma once

// Stand-in until the customer model is built; it answers the default-address look-up from the
// store directly, as the customer model's loaded customers would.

#include <map>
#include <memory>
#include <string>

class CustomerDataModel {
    struct Key { };

public:
    static std::shared_ptr<CustomerDataModel> sharedInstance();
    static void freeInstance();

    explicit CustomerDataModel(Key) { }

    // Field name -> text: the default address ("Address", "City", "State/Province/Region",
    // "Zip Code"), else the primary address from the attributes, and "Phone", "Bank Account" and
    // "Active"; empty for a customer that is not loaded.
    std::map<std::string, std::string> getDefaultAddressByCustomer(int customerId);
};
