#pragma once

#include "Classes/Customers/PersonInfo.h"

#include <memory>
#include <string>

namespace ui {
class Button;
}

class CustomerListViewDelegate {
public:
    virtual ~CustomerListViewDelegate() = default;
    // The search text changed and is not empty.
    virtual void searchTextDidChange(const std::string& text) { (void)text; }
    // The keyboard's search key was pressed.
    virtual void dismissPopoverController() { }
    virtual void changedCustomer(const std::shared_ptr<PersonInfo>& person) { (void)person; }
    // New-customer mode began.
    virtual void addNewCustomer(ui::Button& sender) { (void)sender; }
    virtual void deleteLocalCustomer(int customerId) { (void)customerId; }
};
