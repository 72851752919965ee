#pragma once

// Stand-in until the customer model is built.

#include <memory>

class CustomerDataModel {
    struct Key { };

public:
    static std::shared_ptr<CustomerDataModel> sharedInstance();
    static void freeInstance();

    explicit CustomerDataModel(Key) { }

};
