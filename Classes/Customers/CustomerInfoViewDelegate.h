#pragma once

#include "Classes/Customers/PersonInfo.h"

#include <memory>

class CustomerInfoGroupData;
namespace ui {
class Button;
}

class CustomerInfoViewDelegate {
public:
    virtual ~CustomerInfoViewDelegate() = default;
    virtual void customerInfoViewCancel(ui::Button* sender) { (void)sender; }
    // DONE, once the entry passed its checks; no sender when the Return key finished the form.
    virtual void customerInfoViewDone(ui::Button* sender, CustomerInfoGroupData& data) { (void)sender, (void)data; }
    virtual void customerInfoViewHiddenChange(bool hidden) { (void)hidden; }
    virtual void submitCustomer(const std::shared_ptr<PersonInfo>& person) { (void)person; }
    // A default address or contact was chosen in view mode (and stored).
    virtual void customerInfoViewChangePrimary() { }
};
