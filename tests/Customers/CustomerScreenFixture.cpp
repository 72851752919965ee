/*
 * Drives the Customers tab on a test window by a manual clock, so that tests can tap, type and
 * read the screen. SetUp fills the store and shows the tab, the helpers act on it, and TearDown
 * takes it all apart. Time moves when the driver is advanced, so the helpers follow a scroll or a
 * tap with a short advance before they go on.
 */
#include "tests/Customers/CustomerScreenFixture.h"

#include "Classes/Common/MessageBox.h"
#include "Classes/Customers/CustomerAttributeCell.h"
#include "Classes/Customers/SectionHeaderView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace customer_testing {

// The order matters: the sample goes into the base fixture's store before the tab is made, and the
// driver needs the window.
void CustomerScreenFixture::SetUp()
{
    CustomerFixture::SetUp();
    ASSERT_TRUE(sample_customers::fill(*m_store));
    m_window = std::make_shared<ui::Window>();
    m_driver = std::make_unique<ui::TestDriver>(m_window);
    showTab();
}

// Alerts, the message box and the main run loop are shared by the whole process, so whatever a
// test left there is ended before the next one. The base fixture's part comes last, after the
// screen is released.
void CustomerScreenFixture::TearDown()
{
    for (const auto& alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    MessageBox::sharedInstance()->EndBlockWait();
    m_driver->advance(5);
    m_tab.reset();
    m_navigation.reset();
    m_window->setRootViewController(nullptr);
    core::RunLoop::main().cancelAll();
    CustomerFixture::TearDown();
}

void CustomerScreenFixture::showTab()
{
    m_tab = std::make_shared<CustomerViewController>();
    m_navigation = std::make_shared<ui::NavigationController>(m_tab);
    m_window->setRootViewController(m_navigation);
    m_window->makeKeyAndVisible();
    m_driver->advance(1);
}

std::shared_ptr<ui::TableView> CustomerScreenFixture::listTable() const
{
    return list()->tableView();
}

std::vector<std::string> CustomerScreenFixture::groups() const
{
    std::vector<std::string> described;
    for (const auto& group : list()->customerlist()) {
        std::string line = group->prefex + ":";
        // The first name follows a space and later ones a comma, as in "A: Atlas Hardware, anna's
        // Bakery"; a group without persons gives just "A:".
        for (size_t i = 0; i < group->arrayPersons.size(); ++i)
            line += (i ? ", " : " ") + group->arrayPersons[i]->name;
        described.push_back(line);
    }
    return described;
}

void CustomerScreenFixture::choose(int customerId)
{
    const auto& groupsShown = list()->customerlist();
    for (int s = 0; s < int(groupsShown.size()); ++s) {
        const auto& persons = groupsShown[size_t(s)]->arrayPersons;
        for (int r = 0; r < int(persons.size()); ++r) {
            if (persons[size_t(r)]->pid != customerId)
                continue;
            // A group's index is its table section and a person's index is its row. The row is
            // brought into view first so that the table has a cell to tap.
            listTable()->scrollToRowAtIndexPath({s, r}, ui::TableViewScrollPosition::Middle, false);
            m_driver->advance(0.1);
            auto cell = listTable()->cellForRowAtIndexPath({s, r});
            ASSERT_TRUE(cell);
            m_driver->tap(cell);
            m_driver->advance(0.5);
            return;
        }
    }
    ADD_FAILURE() << "customer " << customerId << " is not listed";
}

// Gives null when the table has no cell there or the cell is of another class, so callers check
// the result.
std::shared_ptr<CustomerAttributeCell> CustomerScreenFixture::formCell(int section, int row)
{
    formTable()->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::Middle, false);
    m_driver->advance(0.1);
    return std::dynamic_pointer_cast<CustomerAttributeCell>(formTable()->cellForRowAtIndexPath({section, row}));
}

void CustomerScreenFixture::typeInto(int section, int row, const std::string& text)
{
    auto cell = formCell(section, row);
    ASSERT_TRUE(cell);
    auto field = cell->txtAttributeValue();
    m_driver->tap(field);
    m_driver->advance(0.5);
    // Clears the old value, so the typed text replaces it instead of being added to it.
    field->setText("");
    m_driver->typeText(text);
    (void)field->resignFirstResponder();
    m_driver->advance(0.5);
}

// Matches a whole visible text, not a part of one.
bool CustomerScreenFixture::showsText(const std::string& text) const
{
    auto texts = m_driver->visibleTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::shared_ptr<ui::AlertView> CustomerScreenFixture::shownAlert()
{
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

}
