/*
 * Carries a customer, or a customer's id, from the list to its listener; unimplemented calls do
 * nothing.
 */
#pragma once

#include "Classes/Customers/PersonInfo.h"

#include <memory>

class CustomerListControllerDelegate {
public:
    virtual ~CustomerListControllerDelegate() = default;
    virtual void changedCustomer(const std::shared_ptr<PersonInfo>& person) { (void)person; }
    virtual void deleteLocalCustomer(int customerId) { (void)customerId; }
};
