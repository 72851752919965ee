#pragma once

// Tests of the Customers tab as a user meets it: the sample customers in the store, the tab in a
// navigation controller on a headless window, a manual clock, alerts and toasts on screen.

#include "Classes/Customers/CustomerInfoView.h"
#include "Classes/Customers/CustomerListView.h"
#include "Classes/Customers/CustomerTable.h"
#include "Classes/Customers/CustomerViewController.h"
#include "tests/Customers/CustomerFixture.h"
#include "tools/sample-customers/SampleCustomers.h"

#include "Platform/UI/TestDriver.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class AlertView;
class NavigationController;
class Window;
}
class CustomerAttributeCell;

namespace customer_testing {

class CustomerScreenFixture : public CustomerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes and shows the tab (called by SetUp; again after a test changed the store first).
    void showTab();
    std::shared_ptr<CustomerListView> panel() const { return m_tab->customerList(); }
    std::shared_ptr<CustomerTable> list() const { return panel()->tableCustomer(); }
    std::shared_ptr<ui::TableView> listTable() const;
    std::shared_ptr<CustomerInfoView> form() const { return m_tab->customerInfo(); }
    std::shared_ptr<ui::TableView> formTable() const { return form()->tableCustomerInfo(); }

    // The group titles of the list, and the names under each as "KEY: a, b".
    std::vector<std::string> groups() const;
    // Selects the customer as a tap on its row would.
    void choose(int customerId);
    // The form's row cell at a table section and row, scrolled into view.
    std::shared_ptr<CustomerAttributeCell> formCell(int section, int row);
    // Types into a form row as a user would: tap its field, type, end editing.
    void typeInto(int section, int row, const std::string& text);
    bool showsText(const std::string& text) const;
    static std::shared_ptr<ui::AlertView> shownAlert();
    void advance(double seconds) { m_driver->advance(seconds); }

    std::shared_ptr<ui::Window> m_window;
    std::unique_ptr<ui::TestDriver> m_driver;
    std::shared_ptr<ui::NavigationController> m_navigation;
    std::shared_ptr<CustomerViewController> m_tab;
};

}
