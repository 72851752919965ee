/*
 * Drives the customer form as a user would, by taps, typing and key presses, and checks the table,
 * the form's data and the database rows that result. A test usually opens the local customer or a
 * new one, then acts on cells by section and row. Section numbers shift with the mode: section 0
 * is the top row, the company sections start at 1, and edit mode adds a section for adding
 * addresses after them and one for adding contacts at the end. Animations and delays move on only
 * through advance, so each action is followed by a wait before its effect is checked.
 */
#include "tests/Customers/CustomerScreenFixture.h"

#include "Classes/Customers/CustomerAttributeCell.h"
#include "Classes/Customers/CustomerInfoGroupView.h"
#include "Classes/Customers/CustomerInfoViewHiddenCell.h"
#include "Core/Language.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TextField.h"

using namespace customer_testing;

namespace {

// The local sample customer -1 has C = 4 company sections (base information with NAME, Channel,
// PHONE and ACTIVE; the primary address; two alternate addresses, the second the default) and
// K = 2 contacts, the second the default.
class CustomerFormTests : public CustomerScreenFixture {
protected:
    // Leaves the local customer open in edit mode, with the contacts at sections 6 and 7 instead
    // of 5 and 6.
    void editLocal()
    {
        choose(sample_customers::kLocalCustomer);
        m_driver->tap(form()->editButton());
        advance(0.5);
    }

    // A new form begins with two company sections, the base information and the primary address,
    // and no contacts.
    void startNew()
    {
        m_driver->tap(panel()->addNewCustomerButton());
        advance(0.5);
    }

    // The header of a table section, scrolled on screen.
    std::shared_ptr<ui::View> header(int section)
    {
        // The header is asked for only after scrolling, since the table may hold no view for a
        // section that is off screen.
        formTable()->scrollRectToVisible(formTable()->rectForHeaderInSection(section), false);
        advance(0.1);
        return formTable()->headerViewForSection(section);
    }

    std::shared_ptr<CustomerInfoGroupView> groupHeader(int section)
    {
        // Gives null for the top row and the two add sections, whose headers are of other kinds.
        return std::dynamic_pointer_cast<CustomerInfoGroupView>(header(section));
    }

    // Finds a button by its title in the normal state; null means that the view has none, which
    // the callers use as a check.
    std::shared_ptr<ui::Button> buttonIn(const std::shared_ptr<ui::View>& view, const std::string& title)
    {
        for (const auto& button : m_driver->findAll<ui::Button>(view)) {
            if (button->titleForState(ui::StateNormal) == title)
                return button;
        }
        return nullptr;
    }

    // Focuses a row's field and presses Return.
    void returnIn(int section, int row)
    {
        // The field must gain focus before Return is pressed, because the key goes to whatever is
        // being edited.
        auto cell = formCell(section, row);
        ASSERT_TRUE(cell);
        m_driver->tap(cell->txtAttributeValue());
        advance(0.5);
        m_driver->pressReturn();
    }

    bool isEditingRow(int section, int row)
    {
        // A row that has no cell at the moment, or one of another kind, counts as not being
        // edited.
        auto cell = std::dynamic_pointer_cast<CustomerAttributeCell>(formTable()->cellForRowAtIndexPath({section, row}));
        return cell && cell->txtAttributeValue()->isFirstResponder();
    }

    // This refers to the form's live data, so a reference taken from it shows later edits,
    // additions and deletions.
    const CustomerInfoGroupData& sections() { return form()->customerInfoGroupData(); }
};

}

TEST_F(CustomerFormTests, SectionsAndHeadersInViewAndEditMode)
{
    choose(sample_customers::kLocalCustomer);
    // View mode has the top row, 4 company sections and 2 contacts: 1 + 4 + 2 = 7.
    EXPECT_EQ(formTable()->numberOfSections(), 7);
    EXPECT_FALSE(form()->editButton()->isHidden());
    auto top = std::dynamic_pointer_cast<CustomerInfoViewHiddenCell>(header(0));
    ASSERT_TRUE(top);
    EXPECT_FALSE(top->submitButton()->isHidden());
    EXPECT_FALSE(top->switchView()->isHidden());
    EXPECT_FALSE(top->switchView()->isOn());
    auto base = groupHeader(1);
    EXPECT_TRUE(base->selectButtonHidden());
    EXPECT_EQ(base->type(), CustomerInfoGroupView::BaseInformation);
    // Section 2 is the primary address; section 4, the second alternate one, is the default. Its
    // select button is disabled, as it is already chosen.
    EXPECT_FALSE(groupHeader(2)->isSelect());
    EXPECT_TRUE(groupHeader(4)->isSelect());
    EXPECT_FALSE(groupHeader(4)->btnSelect()->isEnabled());
    // View mode: the contacts follow the company sections at once.
    EXPECT_EQ(groupHeader(5)->lblGroupName()->text(), Language::stringWithName("PRIMARYCONTACT"));
    EXPECT_EQ(groupHeader(5)->type(), CustomerInfoGroupView::Contact);
    for (int section = 1; section < 7; ++section)
        EXPECT_TRUE(groupHeader(section)->deleteButton()->isHidden()) << section;

    m_driver->tap(form()->editButton());
    advance(0.5);
    // Edit mode adds the two add sections: 1 + 4 + 1 + 2 + 1 = 9. Adding an address is at 5, which
    // moves the contacts to 6 and 7, and adding a contact is at 8.
    EXPECT_EQ(formTable()->numberOfSections(), 9);
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomerInfoViewHiddenCell>(header(0))->submitButton()->isHidden());
    EXPECT_TRUE(buttonIn(header(5), Language::stringWithName("ADDADDRESS")));
    EXPECT_EQ(formTable()->numberOfRowsInSection(5), 0);
    EXPECT_TRUE(buttonIn(header(8), Language::stringWithName("ADDCONTACTS")));
    std::vector<bool> deletable;
    // Sections 5 and 8 are left out because their headers are not group views and the cast would
    // give null. Only the base information and the primary address cannot be deleted.
    for (int section : {1, 2, 3, 4, 6, 7})
        deletable.push_back(!groupHeader(section)->deleteButton()->isHidden());
    EXPECT_EQ(deletable, (std::vector<bool> {false, false, true, true, true, true}));

    // A server customer cannot be edited or uploaded; one being entered cannot be hidden.
    choose(4);
    EXPECT_TRUE(form()->editButton()->isHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomerInfoViewHiddenCell>(header(0))->submitButton()->isHidden());
    startNew();
    auto fresh = std::dynamic_pointer_cast<CustomerInfoViewHiddenCell>(header(0));
    EXPECT_TRUE(fresh->switchView()->isHidden());
    EXPECT_TRUE(fresh->submitButton()->isHidden());
}

TEST_F(CustomerFormTests, RowsShowTheirValueByModeAndKind)
{
    editLocal();
    auto name = formCell(1, 0);
    EXPECT_FALSE(name->redStarFlag()->isHidden());
    EXPECT_EQ(name->txtAttributeValue()->text(), "Lakeside Outfitters");
    // ACTIVE is a yes/no field: the switch takes the place of the text field, which stays in the
    // cell but hidden.
    auto active = formCell(1, 3);
    EXPECT_FALSE(active->switchValue()->isHidden());
    EXPECT_TRUE(active->switchValue()->isOn());
    EXPECT_TRUE(active->txtAttributeValue()->isHidden());
    EXPECT_TRUE(formCell(1, 1)->redStarFlag()->isHidden());
    // In edit mode section 6 is the first contact, whose first row is required just like the
    // customer's name.
    EXPECT_FALSE(formCell(6, 0)->redStarFlag()->isHidden());
    // The accent in the base information and in default sections, grey elsewhere.
    EXPECT_EQ(formCell(4, 0)->txtAttributeValue()->textColor(), gfx::Color::rgb255(53, 107, 168));
    EXPECT_EQ(formCell(3, 0)->txtAttributeValue()->textColor(), (gfx::Color {0.5, 0.5, 0.5, 1}));

    // Cells are reused as the table scrolls: the ACTIVE row's again.
    m_driver->tap(formCell(1, 3)->switchValue());
    advance(0.3);
    // The switch is stored as text: the tap turns YES into NO. The row is looked up by kind in the
    // data, independent of the cell that shows it.
    EXPECT_EQ(sections().customerCompanyData()[0]->rowOfKind("ACTIVE")->attributeValue, "NO");
}

TEST_F(CustomerFormTests, RowHeightsFollowTheMeasuredTexts)
{
    std::string longLabel = "A field of the client's own with a name long enough to wrap over several lines";
    // The last argument selects edit mode, where a one-line label gives the fixed minimum of 37.
    EXPECT_EQ(CustomerInfoView::rowHeight("Phone", "555-0142", true), 37);
    double shortView = CustomerInfoView::rowHeight("Phone", "555-0142", false);
    EXPECT_GT(shortView, 37);
    EXPECT_LT(shortView, 50);
    double tall = CustomerInfoView::rowHeight(longLabel, "x", true);
    EXPECT_GT(tall, 60);
    // Here the label is the taller text, so the height is the same in both modes.
    EXPECT_EQ(CustomerInfoView::rowHeight(longLabel, "x", false), tall);
    // A value taller than its label sets the height in view mode only.
    std::string longValue(300, 'w');
    // In edit mode the value sits in a one-line field, so 300 characters leave the height at 37;
    // in view mode they wrap.
    EXPECT_GT(CustomerInfoView::rowHeight("Note", longValue, false), tall);
    EXPECT_EQ(CustomerInfoView::rowHeight("Note", longValue, true), 37);
    EXPECT_EQ(CustomerInfoView::rowHeight("", "", true), 37);

    editLocal();
    // Checks that the table really uses the computed height, here for the NAME row.
    EXPECT_EQ(formTable()->rectForRowAtIndexPath({1, 0}).size.height, 37);
}

TEST_F(CustomerFormTests, ReturnMovesToTheNextRowAfterAPause)
{
    editLocal();
    // Only the very last text row, row 7 of the second contact, shows Done; the last row of an
    // earlier section still leads on to the next one.
    EXPECT_EQ(formCell(4, 3)->txtAttributeValue()->returnKeyType(), ui::ReturnKeyType::Next);
    EXPECT_EQ(formCell(6, 7)->txtAttributeValue()->returnKeyType(), ui::ReturnKeyType::Next);
    EXPECT_EQ(formCell(7, 7)->txtAttributeValue()->returnKeyType(), ui::ReturnKeyType::Done);

    // PHONE, then past the ACTIVE row to the primary address.
    returnIn(1, 2);
    // The focus moves between 0.2 and 0.4 seconds after Return: at the first check it has not
    // arrived, at the second it has. ACTIVE, row 3, is skipped because it has no visible text
    // field.
    advance(0.2);
    EXPECT_FALSE(isEditingRow(2, 0));
    advance(0.2);
    EXPECT_TRUE(isEditingRow(2, 0));
    // The last alternate address, then past the add-address section to the first contact.
    returnIn(4, 3);
    advance(0.4);
    EXPECT_TRUE(isEditingRow(6, 0));
    // A line break is never typed into a field.
    EXPECT_EQ(formCell(4, 3)->txtAttributeValue()->text(), "53202");
}

TEST_F(CustomerFormTests, TabGoesWhereNextGoesWithoutFinishingTheForm)
{
    editLocal();
    // Past the add-address section to the first contact, scrolled into view as Next does.
    auto cell = formCell(4, 3);
    ASSERT_TRUE(cell);
    m_driver->tap(cell->txtAttributeValue());
    advance(0.5);
    // Row 3 is the last of section 4, and section 5 has no rows, so the next field is in section
    // 6.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Tab>"));
    advance(0.4);
    EXPECT_TRUE(isEditingRow(6, 0));
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Shift+Tab>"));
    EXPECT_FALSE(isEditingRow(6, 0)) << "back to the field above";

    // On the last row Tab moves on among the fields on screen; the form stays in edit mode.
    auto last = formCell(7, 7);
    ASSERT_TRUE(last);
    m_driver->tap(last->txtAttributeValue());
    advance(0.5);
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Tab>"));
    advance(0.4);
    // Return on this row would finish the form. Tab must leave the field too, but some other text
    // field has to hold the focus afterwards.
    EXPECT_FALSE(last->txtAttributeValue()->isFirstResponder());
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::TextField>(ui::Responder::currentFirstResponder())) << "still editing";
}

TEST_F(CustomerFormTests, ReturnOnTheLastRowFinishesTheForm)
{
    startNew();
    typeInto(1, 0, "Return Finished Ltd");
    // Without contacts the primary address is the last section with rows, so its last row carries
    // Done.
    int lastPrimaryRow = formTable()->numberOfRowsInSection(2) - 1;
    EXPECT_EQ(formCell(2, lastPrimaryRow)->txtAttributeValue()->returnKeyType(), ui::ReturnKeyType::Done);
    returnIn(2, lastPrimaryRow);
    advance(0.5);
    // The customer is saved under -3, the next free negative id, and the form then shows that same
    // record in view mode.
    EXPECT_EQ(rows("select customer_id from kalvoria_customer where customer_name = 'Return Finished Ltd'"), std::vector<std::string> {"-3"});
    EXPECT_EQ(form()->customerType(), CustomerInfoView::ViewMode);
    EXPECT_EQ(form()->personInfo()->pid, -3);
}

TEST_F(CustomerFormTests, TheTableMakesRoomForTheKeyboardThatIsThere)
{
    editLocal();
    auto cell = formCell(3, 1);
    m_driver->tap(cell->txtAttributeValue());
    advance(0.6);
    // The on-screen keyboard shortens the table while a field is being edited.
    EXPECT_EQ(formTable()->frame(), CustomerInfoView::kTableFrameOverKeyboard);
    // A key of a physical keyboard puts the on-screen one away: the form takes its room back.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("x"));
    advance(0.6);
    EXPECT_EQ(formTable()->frame(), CustomerInfoView::kTableFrame);
    (void)cell->txtAttributeValue()->resignFirstResponder();
    // Ending the edit must not change the frame again, since the room was already given back when
    // the physical key was pressed.
    advance(0.1);
    EXPECT_EQ(formTable()->frame(), CustomerInfoView::kTableFrame);

    // New Customer with the physical keyboard in use: a click in a field leaves the form whole.
    m_driver->tap(panel()->addNewCustomerButton());
    advance(0.5);
    auto name = formCell(1, 0);
    m_driver->tap(name->txtAttributeValue());
    advance(0.6);
    ASSERT_TRUE(name->txtAttributeValue()->isFirstResponder());
    EXPECT_EQ(formTable()->frame(), CustomerInfoView::kTableFrame);
    // The offset is noted before typing, so that the Tab at the end can be shown to move the focus
    // without scrolling the table.
    gfx::Point offset = formTable()->contentOffset();
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("Keys Ltd<Tab>"));
    advance(0.6);
    EXPECT_EQ(formTable()->frame(), CustomerInfoView::kTableFrame);
    EXPECT_EQ(formTable()->contentOffset(), offset) << "no row jumps to the top for a keyboard of no height";
}

TEST_F(CustomerFormTests, SectionsAddedAndRemovedKeepDistinctIdsAndTheDefault)
{
    startNew();
    auto addAddress = [&] {
        // The add section follows the top row and the company sections, so its number is their
        // count plus 1: with two company sections it is 3. It has to be worked out again on each
        // call.
        m_driver->tap(buttonIn(header(int(sections().customerCompanyData().size()) + 1), Language::stringWithName("ADDADDRESS")));
        advance(0.3);
    };
    auto ids = [&](const std::vector<CustomerInfoGroupData::Section>& list, size_t from) {
        std::vector<int> found;
        for (size_t i = from; i < list.size(); ++i)
            found.push_back(list[i]->indexId);
        return found;
    };
    // The list starts with the base information and the primary address, so the alternate
    // addresses are read from index 2 on.
    addAddress();
    addAddress();
    EXPECT_EQ(ids(sections().customerCompanyData(), 2), (std::vector<int> {2, 3}));
    form()->deleteSection(2, CustomerInfoGroupView::Company);
    addAddress();
    // After id 2 is deleted, the list holds three sections and the ids go up to 3. Numbering by
    // count would give 3 a second time; the new section gets 4, and the freed 2 is not used again.
    EXPECT_EQ(ids(sections().customerCompanyData(), 2), (std::vector<int> {3, 4}));
    // The default alternate address goes: the primary address is the default again.
    form()->groupViewClick(4, CustomerInfoGroupView::Company);
    // Choosing another default takes the mark away from the primary address, so that only one
    // address carries it.
    EXPECT_FALSE(sections().customerCompanyData()[1]->isDefault);
    form()->deleteSection(4, CustomerInfoGroupView::Company);
    EXPECT_TRUE(sections().customerCompanyData()[1]->isDefault);
    EXPECT_EQ(ids(sections().customerCompanyData(), 2), (std::vector<int> {3}));

    // The button comes after the top row, the company sections, the add-address section and the
    // contacts. With 3 company sections and no contacts that is 3 + 0 + 2 = 5, and each added
    // contact moves it down by one.
    int addContact = int(sections().customerCompanyData().size() + sections().customerContactData().size()) + 2;
    m_driver->tap(buttonIn(header(addContact), Language::stringWithName("ADDCONTACTS")));
    advance(0.3);
    addContact += 1;
    m_driver->tap(buttonIn(header(addContact), Language::stringWithName("ADDCONTACTS")));
    advance(0.3);
    // This is a reference into the form's list, so the deletion below shows up in it without a new
    // call.
    const auto& contacts = sections().customerContactData();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0]->groupName, Language::stringWithName("PRIMARYCONTACT"));
    EXPECT_TRUE(contacts[0]->isDefault);
    EXPECT_FALSE(contacts[1]->isDefault);
    EXPECT_NE(contacts[0]->indexId, contacts[1]->indexId);
    // Deletion goes by the section's id, not its place in the table. The contact left over moves
    // up to be the primary one and takes over both the title and the default mark.
    form()->deleteSection(contacts[0]->indexId, CustomerInfoGroupView::Contact);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]->groupName, Language::stringWithName("PRIMARYCONTACT"));
    EXPECT_TRUE(contacts[0]->isDefault);
}

TEST_F(CustomerFormTests, DoneChecksTheNameFirstThenTheContacts)
{
    startNew();
    // With two company sections this is 4. The new contact takes that place and pushes the button
    // to 5, so the same number serves below to type into the contact.
    int addContact = int(sections().customerCompanyData().size()) + 2;
    m_driver->tap(buttonIn(header(addContact), Language::stringWithName("ADDCONTACTS")));
    advance(0.3);
    auto before = rows("select count(*) from kalvoria_customer");
    // Both the customer name and the contact name are missing here, yet only the message about the
    // customer name may appear.
    m_driver->tap(form()->doneButton());
    advance(0.2);
    EXPECT_TRUE(showsText(Language::stringWithName("NEEDINPUTNAME")));
    EXPECT_FALSE(showsText(Language::stringWithName("NEEDINPUTCONTACTNAME")));
    advance(5);
    typeInto(1, 0, "Checked Co");
    // A contact with only its first row filled is still incomplete, so the form stays in edit mode
    // and no customer row is added.
    typeInto(addContact, 0, "Only First");
    m_driver->tap(form()->doneButton());
    advance(0.2);
    EXPECT_TRUE(showsText(Language::stringWithName("NEEDINPUTCONTACTNAME")));
    EXPECT_EQ(rows("select count(*) from kalvoria_customer"), before);
    EXPECT_EQ(form()->customerType(), CustomerInfoView::EditMode);
}

TEST_F(CustomerFormTests, ATypedValueGoesIntoItsOwnRowAndFieldEvenUnderASharedLabel)
{
    // The client's own field "Name" reads like the form's NAME label.
    runSql("insert into kalvoria_fields_customer_attribute (field_id, field_name, display, published) values (9, 'Name', 1, 1)");
    // The field was inserted behind the model's back, so the model has to read it in before the
    // new form builds its rows.
    model()->reloadCustomerData();
    startNew();
    const auto& base = sections().customerCompanyData()[0]->customerAttributes;
    // The label cannot tell the two rows apart, so the client's field is found by its id and by
    // having no labelKey. If it is absent, find_if gives the end and the index equals the size,
    // which the next check catches.
    int own = int(std::find_if(base.begin(), base.end(), [](const auto& row) { return !row->labelKey && row->field_id == 9; }) - base.begin());
    ASSERT_LT(own, int(base.size()));
    EXPECT_EQ(base[size_t(own)]->fieldName, base[0]->fieldName);
    typeInto(1, 0, "Shared Label Ltd");
    typeInto(1, own, "own value");
    // An emptied field counts too.
    typeInto(1, 2, "to be cleared");
    typeInto(1, 2, "");
    EXPECT_EQ(base[0]->attributeValue, "Shared Label Ltd");
    EXPECT_EQ(base[size_t(own)]->attributeValue, "own value");
    // The cleared text must replace the old value with an empty one; ignoring empty input would
    // leave "to be cleared" in the data.
    EXPECT_EQ(base[2]->attributeValue, "");
    m_driver->tap(form()->doneButton());
    advance(0.5);
    // The two values end up in different tables: the form's NAME in the customer row, the client's
    // field as an attribute under its id, 9.
    EXPECT_EQ(rows("select customer_name from kalvoria_customer where customer_id = -3"), std::vector<std::string> {"Shared Label Ltd"});
    EXPECT_EQ(rows("select attribute_value from kalvoria_customer_attribute where customer_id = -3 and attribute_fields_id = 9"),
        std::vector<std::string> {"own value"});
}
