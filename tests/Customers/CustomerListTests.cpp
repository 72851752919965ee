/*
 * Drives the customer list with simulated taps, swipes and key presses, then compares what the
 * table, the form, the popover, the alerts and the database hold. The helpers find sections by key
 * and rows by index path, since a customer's place changes with the grouping while its id does
 * not. Gestures are followed by a call to advance, so the checks see the state after the screen
 * has reacted. A test that writes customers to the store must reload the model and hand its
 * dictionary to the panel before the list can show them. Group keys are also checked directly,
 * without a screen.
 */
#include "tests/Customers/CustomerScreenFixture.h"


#include "Classes/Customers/CustomerListCell.h"
#include "Classes/Customers/SearchResultTableView.h"
#include "Classes/Customers/SectionHeaderView.h"
#include "Core/Language.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "tests/support/FailingLogSyncs.h"

#include <algorithm>

using namespace customer_testing;

namespace {

class CustomerListTests : public CustomerScreenFixture {
protected:
    // The callers pass the CustomerTable grouping constants as the index, so the order of the
    // segments has to match the values of those constants.
    void tapSegment(int index)
    {
        auto segments = panel()->sortSegmentedCtrl();
        gfx::Rect rect = segments->segmentRect(index);
        // The segment's rectangle is in the control's own coordinates, while the driver taps in
        // those of the window, hence the conversion.
        m_driver->tap(segments->convertPointTo(rect.center(), m_window.get()));
        advance(0.5);
    }

    // The header of a section, scrolled on screen when it is not.
    std::shared_ptr<SectionHeaderView> header(int section)
    {
        // The table may have no view for a section that is out of sight, so the view is asked for
        // again after the scroll. The result is still null if there is none or if it is of another
        // class, and callers that dereference it at once rely on the section being there.
        if (!listTable()->headerViewForSection(section)) {
            listTable()->scrollRectToVisible(listTable()->rectForHeaderInSection(section), false);
            advance(0.1);
        }
        return std::dynamic_pointer_cast<SectionHeaderView>(listTable()->headerViewForSection(section));
    }

    // Compares whole keys exactly, so "or" and "OR" are different sections. Returns -1 when no
    // group has the key, which some tests use to show that a group is gone. An index holds only
    // until the groups change, for instance after a tap on another segment, and must then be
    // looked up again.
    int sectionOf(const std::string& key) const
    {
        const auto& shown = list()->customerlist();
        for (int s = 0; s < int(shown.size()); ++s) {
            if (shown[size_t(s)]->prefex == key)
                return s;
        }
        return -1;
    }

    // Swipes the row to the left, as a user does to delete it.
    void swipeRow(ui::IndexPath path)
    {
        // The row is scrolled to the middle first, and its centre is read only afterwards, because
        // the scroll moves the cell. The swipe then runs 200 to the left, from 100 right of the
        // centre to 100 left of it.
        listTable()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
        advance(0.1);
        auto cell = row(path);
        gfx::Point center = m_driver->centerOf(*cell);
        m_driver->swipe({center.x + 100, center.y}, {center.x - 100, center.y});
        advance(0.5);
    }

    // The cell of a row, scrolled on screen when it is not.
    std::shared_ptr<CustomerListCell> row(ui::IndexPath path)
    {
        // A row already on screen is returned without scrolling, so calling this does not disturb
        // a scroll position under test. As with header(), the result is null when the path has no
        // cell of this class.
        if (!listTable()->cellForRowAtIndexPath(path)) {
            listTable()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
            advance(0.1);
        }
        return std::dynamic_pointer_cast<CustomerListCell>(listTable()->cellForRowAtIndexPath(path));
    }

    // The tap gives the field the focus before the keys are sent. The text is added to what the
    // field already holds, so a second search needs clearSearch() first. Return is not pressed
    // here: typing alone leads to the quick search, and tests of the full search press it
    // themselves.
    void typeSearch(const std::string& text)
    {
        m_driver->tap(panel()->searchBar()->textField());
        advance(0.3);
        m_driver->typeText(text);
        advance(0.5);
    }

    void clearSearch()
    {
        m_driver->tap(panel()->searchBar()->textField());
        advance(0.3);
        // The length is read once, before the first key press, so the text getting shorter does
        // not end the loop early.
        for (size_t left = panel()->searchBar()->text().size(); left > 0; --left)
            m_driver->pressKey(ui::Key::Backspace);
        advance(0.5);
    }
};

std::shared_ptr<customer_attribute_cell_Entity> cell(std::string name, std::string value)
{
    auto made = std::make_shared<customer_attribute_cell_Entity>();
    made->fieldName = std::move(name);
    made->attributeValue = std::move(value);
    return made;
}

}

TEST(CustomerGroupKeys, OfNamesCitiesAndStates)
{
    struct Case {
        int grouping;
        std::string name;
        std::string city;
        std::string state;
        // No value means that the customer belongs to no group and is left out, which differs from
        // "#", the group for an empty city or state or a leading digit 0 to 9.
        std::optional<std::string> key;
    };
    // Names and cities give their first character in upper case, so "amsterdam" becomes "A". A
    // state is its own key, whole and with its case kept, so "new york" and "New York" stay two
    // groups; but "1st District" starts with a digit and gives "#". Only an empty name yields no
    // key at all.
    const Case cases[] = {
        {CustomerTable::ByName, "anna", "", "", "A"},
        {CustomerTable::ByName, "Anton", "", "", "A"},
        {CustomerTable::ByName, "7-Eleven", "", "", "#"},
        {CustomerTable::ByName, "émile", "", "", "É"},
        {CustomerTable::ByName, "北京贸易", "", "", "北"},
        // Only 0 to 9 make "#"; a digit of another script is a letter like any other.
        {CustomerTable::ByName, "٣ Stars", "", "", "٣"},
        {CustomerTable::ByName, "", "Paris", "IDF", std::nullopt},
        {CustomerTable::ByCity, "", "amsterdam", "", "A"},
        {CustomerTable::ByCity, "X", "", "", "#"},
        {CustomerTable::ByCity, "X", "9 Elms", "", "#"},
        {CustomerTable::ByState, "", "", "New York", "New York"},
        {CustomerTable::ByState, "X", "", "new york", "new york"},
        {CustomerTable::ByState, "X", "", "", "#"},
        {CustomerTable::ByState, "X", "", "1st District", "#"},
    };
    for (const auto& c : cases) {
        CustomerSummary customer;
        customer.customer_name = c.name;
        customer.city = c.city;
        customer.state = c.state;
        EXPECT_EQ(CustomerTable::groupKey(customer, c.grouping), c.key) << c.grouping << " " << c.name << c.city << c.state;
    }
}

TEST_F(CustomerListTests, GroupsEachWayInCodePointOrder)
{
    // A customer without a name is left out by name only.
    addCustomer({20, "", {{5, "Oslo"}}, 30}, 2000);
    // Two steps are needed: the reload reads the new row from the store into the model, and the
    // panel then gets the new dictionary to regroup.
    model()->reloadCustomerData();
    panel()->setAllCustomerdic(model()->customerInfoDic());
    EXPECT_EQ(groups(), (std::vector<std::string> {"#: 7 Seas Trading", "A: Atlas Hardware, anna's Bakery", "B: Blue Sky Retail – Zürich",
                            "C: Cedar Grove Market", "D: Delta Marine Supply", "H: Harbour Supplies", "L: Lakeside Outfitters",
                            "N: Northwind Office", "Q: Quiet Harbor Co", "É: Émile & Fils", "北: 北京华通贸易有限公司"}));
    // Customer 20 has no name but does have a city, so it now appears as the empty entry under
    // "O". By state it has nothing to go by and comes last under "#", which is why that line ends
    // in a comma and a space.
    tapSegment(CustomerTable::ByCity);
    EXPECT_EQ(groups(), (std::vector<std::string> {"#: Cedar Grove Market", "A: Atlas Hardware", "B: Quiet Harbor Co", "L: Émile & Fils",
                            "M: Lakeside Outfitters, 7 Seas Trading", "O: ", "P: Northwind Office", "S: Harbour Supplies, anna's Bakery, Delta Marine Supply",
                            "Z: Blue Sky Retail – Zürich", "北: 北京华通贸易有限公司"}));
    tapSegment(CustomerTable::ByState);
    // Code point order puts every capital A to Z before the small letters, so "or" comes after
    // "ZH", and the Chinese key follows both. An order that ignored case would place "or" next to
    // "OR".
    EXPECT_EQ(groups(), (std::vector<std::string> {"#: Quiet Harbor Co, Cedar Grove Market, ", "Auvergne-Rhône-Alpes: Émile & Fils", "CA: Harbour Supplies",
                            "FL: 7 Seas Trading", "OR: Northwind Office", "TX: Atlas Hardware", "WA: Delta Marine Supply", "WI: Lakeside Outfitters",
                            "ZH: Blue Sky Retail – Zürich", "or: anna's Bakery", "北京市: 北京华通贸易有限公司"}));
    // Headers upper-case their titles: both spellings of a state read the same.
    EXPECT_EQ(header(sectionOf("or"))->titleLabel()->text(), "OR");

    panel()->setAllCustomerdic({});
    EXPECT_EQ(listTable()->numberOfSections(), 0);
}

TEST_F(CustomerListTests, RowsShowNamesColoursAndLocalTags)
{
    // Customer 4 is Atlas Hardware. Being selected turns its name white, so the grey and blue
    // checked below are read from rows that are not selected.
    choose(4);
    auto atlas = row({sectionOf("A"), 0});
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->lbcustomer_name()->textColor(), gfx::Color::white());
    EXPECT_TRUE(atlas->tagLocal()->isHidden());
    auto hidden = row({sectionOf("N"), 0});
    EXPECT_EQ(hidden->lbcustomer_name()->textColor(), gfx::Color::gray());
    auto local = row({sectionOf("L"), 0});
    EXPECT_FALSE(local->tagLocal()->isHidden());
    EXPECT_EQ(local->tagLocal()->titleForState(ui::StateNormal), Language::stringWithName("LOCAL"));
    EXPECT_EQ(local->lbcustomer_name()->textColor(), gfx::Color::rgb255(53, 107, 168));
}

TEST_F(CustomerListTests, TheSelectionSurvivesRegroupingAndClosing)
{
    choose(4);
    ASSERT_EQ(form()->personInfo()->pid, 4);
    tapSegment(CustomerTable::ByState);
    // By name the customer was in section "A", by state it is in "TX". The index path therefore
    // has to be worked out anew from the selected id, and the form must not lose its customer
    // meanwhile.
    int texas = sectionOf("TX");
    EXPECT_EQ(list()->selectedPID(), 4);
    EXPECT_EQ(listTable()->indexPathForSelectedRow(), (ui::IndexPath {texas, 0}));
    EXPECT_EQ(form()->personInfo()->pid, 4);

    // A closed group keeps its section and header but reports no rows, so its selected row has no
    // index path to hold on to. Reopening has to bring back both the selection and the white name.
    m_driver->tap(header(texas));
    advance(0.5);
    EXPECT_EQ(listTable()->numberOfRowsInSection(texas), 0);
    m_driver->tap(header(texas));
    advance(0.5);
    EXPECT_EQ(listTable()->numberOfRowsInSection(texas), 1);
    EXPECT_EQ(listTable()->indexPathForSelectedRow(), (ui::IndexPath {texas, 0}));
    EXPECT_EQ(row({texas, 0})->lbcustomer_name()->textColor(), gfx::Color::white());
}

TEST_F(CustomerListTests, ALongGroupScrolledPastItsFirstRowScrollsBackBeforeClosing)
{
    // Makes ids 100 to 113 named "Zeta 10" to "Zeta 23". Starting the numbers at 10 keeps them all
    // at two digits, so the order by name is the same as the order by id.
    for (int i = 0; i < 14; ++i)
        addCustomer({100 + i, "Zeta " + std::to_string(10 + i), {}, 40 + i}, 3000 + i * 10);
    model()->reloadCustomerData();
    panel()->setAllCustomerdic(model()->customerInfoDic());
    int zeta = sectionOf("Z");
    // With row 6 at the top, the group's first row lies above the visible part, which is the
    // condition for the first tap to scroll instead of close.
    listTable()->scrollToRowAtIndexPath({zeta, 6}, ui::TableViewScrollPosition::Top, false);
    advance(0.5);
    auto headerView = header(zeta);
    ASSERT_TRUE(headerView);
    // This first tap only scrolls: all 14 rows remain and the header still counts as opened. The
    // second tap finds the first row in place and closes the group.
    m_driver->tap(headerView);
    advance(1);
    EXPECT_EQ(listTable()->numberOfRowsInSection(zeta), 14);
    EXPECT_TRUE(headerView->opened());
    // The group's first row is at the top (under the pinned header).
    EXPECT_NEAR(listTable()->rectForRowAtIndexPath({zeta, 0}).origin.y - listTable()->contentOffset().y, 50, 1);
    m_driver->tap(header(zeta));
    advance(1);
    EXPECT_EQ(listTable()->numberOfRowsInSection(zeta), 0);
}

TEST_F(CustomerListTests, FocusingACustomerOfAClosedGroupOpensIt)
{
    int harbour = sectionOf("H");
    ASSERT_TRUE(row({harbour, 0}));
    // Closes the group first, so the focus below has to open it before there is a row to select.
    // The grouping does not change in this test, so the section index stays good throughout.
    m_driver->tap(header(harbour));
    advance(0.5);
    ASSERT_EQ(listTable()->numberOfRowsInSection(harbour), 0);
    panel()->selectedCustomer(1);
    advance(0.5);
    EXPECT_EQ(listTable()->numberOfRowsInSection(harbour), 1);
    EXPECT_TRUE(header(harbour)->opened());
    EXPECT_EQ(listTable()->indexPathForSelectedRow(), (ui::IndexPath {harbour, 0}));
    EXPECT_EQ(form()->personInfo()->name, "Harbour Supplies");
    // An id in no group changes nothing.
    panel()->selectedCustomer(4242);
    EXPECT_EQ(form()->personInfo()->name, "Harbour Supplies");
}

TEST_F(CustomerListTests, PickingACustomerDeepInALongGroupShowsAndSelectsItsRow)
{
    for (int i = 0; i < 30; ++i)
        addCustomer({100 + i, "Zeta " + std::to_string(10 + i), {}, 40 + i}, 3000 + i * 10);
    model()->reloadCustomerData();
    panel()->setAllCustomerdic(model()->customerInfoDic());
    int zeta = sectionOf("Z");
    auto pick = [&](int customerId) {
        // Only the id is filled in. The name that the form shows in the end must therefore have
        // been looked up by that id, not taken from this object.
        auto person = std::make_shared<PersonInfo>();
        person->pid = customerId;
        m_tab->didSelectCell(person);
        advance(0.5);
    };
    auto visible = [&](ui::IndexPath path) {
        auto rows = listTable()->indexPathsForVisibleRows();
        return std::find(rows.begin(), rows.end(), path) != rows.end();
    };
    // Near the group's start: the group's first row stays at the top, under its header.
    pick(102);
    EXPECT_EQ(listTable()->indexPathForSelectedRow(), (ui::IndexPath {zeta, 2}));
    EXPECT_NEAR(listTable()->rectForRowAtIndexPath({zeta, 0}).origin.y - listTable()->contentOffset().y, 50, 1);
    // Far down it: the picked row itself is shown, selected and in the form.
    for (int row : {24, 29}) {
        pick(100 + row);
        EXPECT_EQ(listTable()->indexPathForSelectedRow(), (ui::IndexPath {zeta, row}));
        EXPECT_TRUE(visible({zeta, row})) << row;
        EXPECT_EQ(list()->selectedPID(), 100 + row);
        EXPECT_EQ(form()->personInfo()->name, "Zeta " + std::to_string(10 + row));
    }
}

TEST_F(CustomerListTests, SwipeDeletesOnlyCustomersMadeOnTheDevice)
{
    // Harbour Supplies has the id 1 and is not local, so the same swipe that works on Lakeside
    // Outfitters, id -1, must offer no delete button.
    swipeRow({sectionOf("H"), 0});
    EXPECT_FALSE(listTable()->deleteConfirmationIndexPath());

    ui::IndexPath lakeside {sectionOf("L"), 0};
    swipeRow(lakeside);
    ASSERT_TRUE(listTable()->deleteConfirmationIndexPath());
    // The local tag moves aside while the delete button shows, and goes back to its usual frame
    // once the button is hidden.
    EXPECT_EQ(row(lakeside)->tagLocal()->frame().origin.x, 180);
    // A touch elsewhere takes the button away and the tag back.
    listTable()->hideDeleteConfirmation();
    advance(0.5);
    EXPECT_EQ(row(lakeside)->tagLocal()->frame(), CustomerListCell::kTagFrame);

    // The order for customer -1 has to exist before the deletion, so that the last check can show
    // that it outlives the customer.
    addOrder(1, -1);
    swipeRow(lakeside);
    ASSERT_TRUE(listTable()->deleteConfirmationButton());
    m_driver->tap(listTable()->deleteConfirmationButton());
    advance(0.5);
    EXPECT_EQ(rows("select count(*) from kalvoria_customer where customer_id = -1"), std::vector<std::string> {"0"});
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_contact where customer_id = -1"), std::vector<std::string> {"0"});
    // Lakeside Outfitters was the only name under "L", so the whole section goes with it.
    EXPECT_EQ(sectionOf("L"), -1);
    // Its orders keep its id.
    EXPECT_EQ(rows("select customer_id from kalvoria_quote_order"), std::vector<std::string> {"-1"});
}

// A deletion that may not be on the disk (its log's sync failed, as on a failing disk) is put
// back: the list does not show deleted a customer that a power cut could bring back, every row of
// the customer stands as before, and the log names the cause.
TEST_F(CustomerListTests, ADeletionThatMayNotBeOnTheDiskLeavesTheCustomerListed)
{
    ui::IndexPath lakeside {sectionOf("L"), 0};
    // Gives one line per table, such as "kalvoria_customer: 1", so that a single comparison covers
    // the customer and its dependent rows, and a failure names the table that differs.
    auto customerRows = [&] {
        std::vector<std::string> all;
        for (const char* table : {"kalvoria_customer", "kalvoria_customer_address", "kalvoria_customer_attribute", "kalvoria_customer_contact"}) {
            for (const auto& found : rows(std::string("select count(*) from ") + table + " where customer_id = -1"))
                all.push_back(table + std::string(": ") + found);
        }
        return all;
    };
    auto before = customerRows();
    // The customer table is listed first, so it is the front entry. Without this check, counts of
    // zero before and after would also compare equal and prove nothing.
    ASSERT_EQ(before.front(), "kalvoria_customer: 1");
    std::vector<std::string> lines;
    auto previous = core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    {
        // The syncs fail only while this object lives, so the tap on the delete button has to
        // happen inside the block. The count of failures shows that the deletion really ran into
        // one.
        testing_support::FailingLogSyncs failing;
        swipeRow(lakeside);
        ASSERT_TRUE(listTable()->deleteConfirmationButton());
        m_driver->tap(listTable()->deleteConfirmationButton());
        advance(0.5);
        EXPECT_GE(testing_support::FailingLogSyncs::failed(), 1);
    }
    advance(0.5);
    core::Log::setCapture(previous);
    EXPECT_NE(sectionOf("L"), -1);
    auto shown = groups();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& group) { return group.find("Lakeside") != std::string::npos; }));
    EXPECT_EQ(customerRows(), before);
    // Both texts must stand in the same line, so that the message about the deletion itself
    // carries the system's reason.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("could not be put on the disk") != std::string::npos && line.find("Input/output error") != std::string::npos;
    }));
}

// A swiped row that still shows the selection's blue keeps its name readable on it.
TEST_F(CustomerListTests, ASwipedChosenRowKeepsItsNameReadable)
{
    ui::IndexPath lakeside {sectionOf("L"), 0};
    listTable()->scrollToRowAtIndexPath(lakeside, ui::TableViewScrollPosition::Middle, false);
    advance(0.1);
    m_driver->tap(row(lakeside));
    advance(0.5);
    gfx::Point center = m_driver->centerOf(*row(lakeside));
    m_driver->swipe({center.x + 100, center.y}, {center.x - 100, center.y});
    advance(0.5);
    ASSERT_TRUE(listTable()->deleteConfirmationIndexPath());
    auto cell = row(lakeside);
    // Whether the swipe leaves the row selected is not laid down here. What counts is that the
    // text colour fits the state: white goes with the blue background and must not be used without
    // it.
    if (cell->isSelected() || cell->isHighlighted()) {
        EXPECT_EQ(cell->lbcustomer_name()->textColor(), gfx::Color::white());
    } else {
        EXPECT_NE(cell->lbcustomer_name()->textColor(), gfx::Color::white());
    }
    // The pixel is read from what was drawn last, so the present state of the row has to be drawn
    // first.
    m_driver->render();
    gfx::Rect name = cell->lbcustomer_name()->convertRectTo(cell->lbcustomer_name()->bounds(), nullptr);
    gfx::Color behind = m_driver->pixel({name.x() + 1, name.y() + 1});
    gfx::Color text = cell->lbcustomer_name()->textColor();
    // Adds up the differences of the three colour channels. Equal colours give 0; a difference of
    // 0.1 in each gives 0.3 and fails, while 0.25 in each gives 0.75 and passes.
    double contrast = std::abs(behind.red - text.red) + std::abs(behind.green - text.green) + std::abs(behind.blue - text.blue);
    EXPECT_GT(contrast, 0.6) << "the name stands out from what lies behind it";
}

TEST_F(CustomerListTests, QuickSearchOffersAPopoverAndPicksTheCustomer)
{
    typeSearch("harbo");
    ASSERT_TRUE(m_tab->popResult()->isPopoverVisible());
    // The name Northwind Office does not contain the text typed, so the search also looks at other
    // data of a customer. Row 1, tapped below, is Harbour Supplies, id 1.
    EXPECT_EQ(names(m_tab->tableResult()->arrResult()), (std::vector<std::string> {"Quiet Harbor Co", "Harbour Supplies", "Northwind Office"}));
    auto table = m_tab->tableResult()->tableView();
    auto pick = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(pick);
    m_driver->tap(pick);
    advance(0.5);
    EXPECT_FALSE(m_tab->popResult()->isPopoverVisible());
    EXPECT_EQ(form()->personInfo()->name, "Harbour Supplies");
    EXPECT_EQ(list()->selectedPID(), 1);
    EXPECT_TRUE(m_tab->tableResult()->arrResult().empty()) << "a closed popover's results are let go";

    // Closed by a tap outside it, on the form.
    clearSearch();
    typeSearch("harbo");
    ASSERT_TRUE(m_tab->popResult()->isPopoverVisible());
    // Makes sure that there are results to let go, since the check for an empty list after closing
    // would otherwise hold from the start.
    ASSERT_EQ(m_tab->tableResult()->arrResult().size(), 3u);
    m_driver->tap({700, 60});
    advance(0.5);
    EXPECT_FALSE(m_tab->popResult()->isPopoverVisible());
    EXPECT_TRUE(m_tab->tableResult()->arrResult().empty());
}

TEST_F(CustomerListTests, FullSearchShowsTheMatchesUntilTheTextIsCleared)
{
    choose(4);
    typeSearch("wisc");
    m_driver->pressReturn();
    advance(0.5);
    // Nothing matches: the alert, and the list as it was.
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), Language::stringWithName("NORESULT"));
    shownAlert()->dismissWithClickedButtonIndex(0, false);
    // The full search without a match must leave all 11 groups by name in place instead of showing
    // an empty list.
    EXPECT_EQ(groups().size(), 11u);
    EXPECT_FALSE(m_tab->popResult()->isPopoverVisible());

    clearSearch();
    // Found by a city value (Miami), an alternate address (Milwaukee, Mill Street) and a name.
    typeSearch("mi");
    m_driver->pressReturn();
    advance(0.5);
    EXPECT_EQ(groups(), (std::vector<std::string> {"#: 7 Seas Trading", "A: Atlas Hardware", "L: Lakeside Outfitters", "É: Émile & Fils"}));
    // Regrouping works on the four matches only; it must not bring back the customers that the
    // search left out.
    tapSegment(CustomerTable::ByState);
    EXPECT_EQ(groups(), (std::vector<std::string> {"Auvergne-Rhône-Alpes: Émile & Fils", "FL: 7 Seas Trading", "TX: Atlas Hardware", "WI: Lakeside Outfitters"}));

    clearSearch();
    // The state segment is still chosen, and the full list happens to make 11 groups by state just
    // as it does by name. Customer 4, chosen before any search, is thus found again under "TX".
    EXPECT_EQ(groups().size(), 11u);
    EXPECT_EQ(list()->selectedPID(), 4);
    EXPECT_EQ(listTable()->indexPathForSelectedRow(), (ui::IndexPath {sectionOf("TX"), 0}));
}

TEST_F(CustomerListTests, NewCustomerModeNeedsFieldDefinitions)
{
    auto button = panel()->addNewCustomerButton();
    m_driver->tap(button);
    advance(0.5);
    EXPECT_TRUE(panel()->isEditType());
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(listTable()->frame(), CustomerListView::kNewModeListFrame);
    EXPECT_EQ(form()->customerType(), CustomerInfoView::EditMode);
    // The form starts on a person without an id, as the new customer is not stored yet.
    EXPECT_FALSE(form()->personInfo()->pid);
    m_driver->tap(form()->cancelButton());
    advance(0.5);
    EXPECT_FALSE(panel()->isEditType());
    EXPECT_EQ(listTable()->frame(), CustomerListView::kListFrame);

    // Before the first customer synchronisation no field is defined.
    runSql("delete from kalvoria_fields_customer_attribute");
    // The reload makes the model drop the field definitions that it had already read. The button
    // must then show the note and leave both the mode and the list's frame alone.
    model()->reloadCustomerData();
    m_driver->tap(button);
    advance(0.3);
    EXPECT_TRUE(showsText(Language::stringWithName("NOTEUPDATECUSTOMER")));
    EXPECT_FALSE(panel()->isEditType());
    EXPECT_EQ(listTable()->frame(), CustomerListView::kListFrame);
}
