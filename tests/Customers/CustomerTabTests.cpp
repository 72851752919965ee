#include "tests/Customers/CustomerScreenFixture.h"
#include "tests/Customers/StandInLink.h"

#include "Classes/Common/MessageBox.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerAttributeCell.h"
#include "Classes/Customers/CustomerInfoGroupView.h"
#include "Classes/Customers/CustomerInfoViewHiddenCell.h"
#include "Classes/Customers/SearchResultTableView.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"

using namespace customer_testing;

namespace {

// Adds the steps and snapshots that these tests share on top of the screen fixture. The helpers
// keep no state and look up the form, the list and the store on each call, so they still work
// after a test has replaced the tab.
class CustomerTabTests : public CustomerScreenFixture {
protected:
    // Chooses the customer and then taps the form's edit button. The customer has to be one made
    // on the device, with a negative id, because the edit button is hidden for a customer of the
    // server's.
    void edit(int customerId)
    {
        choose(customerId);
        m_driver->tap(form()->editButton());
        advance(0.5);
    }

    // Scrolls the first section's header into view and lets the table settle before asking for it,
    // since a header that is off screen may have no view. The cast gives null if the header is of
    // another class.
    std::shared_ptr<CustomerInfoViewHiddenCell> topHeader()
    {
        formTable()->scrollRectToVisible(formTable()->rectForHeaderInSection(0), false);
        advance(0.1);
        return std::dynamic_pointer_cast<CustomerInfoViewHiddenCell>(formTable()->headerViewForSection(0));
    }

    // Every row of the customer's tables and its orders, to compare the store before and after.
    std::vector<std::string> storedRows(int customerId)
    {
        std::string id = std::to_string(customerId);
        std::vector<std::string> all;
        // A null hidden flag is turned into '-' because joining null with || would make the whole
        // text null. The rows are sorted by id where a customer can have several of a kind, so
        // that two snapshots compare line by line.
        for (const std::string& sql : {"select customer_id || customer_name || ifnull(hidden, '-') from kalvoria_customer where customer_id = " + id,
                 "select id || address || isDefault from kalvoria_customer_address where customer_id = " + id + " order by id",
                 "select attribute_id || ':' || attribute_fields_id || '=' || attribute_value from kalvoria_customer_attribute where customer_id = " + id
                     + " order by attribute_id",
                 "select contact_id || first_name || isDefault from kalvoria_customer_contact where customer_id = " + id + " order by contact_id",
                 "select order_id from kalvoria_quote_order where customer_id = " + id}) {
            for (auto& row : rows(sql))
                all.push_back(std::move(row));
        }
        return all;
    }

    // Flattens the groups of the list into one sorted vector, so that a check does not depend on
    // how customers are grouped or ordered on the screen. A person without an id is entered as 0.
    std::vector<int> listedIds()
    {
        std::vector<int> ids;
        for (const auto& group : list()->customerlist()) {
            for (const auto& person : group->arrayPersons)
                ids.push_back(person->pid.value_or(0));
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

}

// Ids are handed out per table, one below the smallest in use, and a row that is dropped on
// storing still uses up its number. Among the addresses, with -2 the smallest, the empty one takes
// -3 and the filled one is stored as -4.
TEST_F(CustomerTabTests, ANewCustomerTakesTheNextDeviceIdsOfEachKind)
{
    m_driver->tap(panel()->addNewCustomerButton());
    advance(0.5);
    auto& data = form()->customerInfoGroupData();
    typeInto(1, 0, "Fresh Start");
    // The primary address, then an empty alternate address and a filled one.
    typeInto(2, 1, "Denver");
    form()->customerInfoGroupData().customerCompanyData();
    m_driver->tap(m_driver->findByText(Language::stringWithName("ADDADDRESS")));
    advance(0.3);
    m_driver->tap(m_driver->findByText(Language::stringWithName("ADDADDRESS")));
    advance(0.3);
    typeInto(4, 0, "2 Second Street");
    // The contact's section number depends on the addresses before it. Without added addresses a
    // contact is typed into section 4, as in the test of the failed store; the two added here move
    // it to 6.
    m_driver->tap(m_driver->findByText(Language::stringWithName("ADDCONTACTS")));
    advance(0.3);
    typeInto(6, 0, "Ann");
    typeInto(6, 1, "Lee");
    // The four groups are the base information, the primary address and the two added addresses.
    // The empty address still counts here and is left out on storing; the contact is not part of
    // this list.
    ASSERT_EQ(data.customerCompanyData().size(), 4u);
    m_driver->tap(form()->doneButton());
    advance(0.5);

    // The sample's smallest device-side ids: customer -2, address -2, attribute -9, contact -2.
    EXPECT_EQ(rows("select customer_id || ' ' || customer_name || ' ' || ifnull(hidden, 'none') from kalvoria_customer where customer_id < -2"),
        std::vector<std::string> {"-3 Fresh Start none"});
    // The empty alternate address used up -3.
    EXPECT_EQ(rows("select id || ' ' || address from kalvoria_customer_address where customer_id = -3"), std::vector<std::string> {"-4 2 Second Street"});
    // NAME used up -10; the primary address is stored as values.
    EXPECT_EQ(rows("select attribute_id || ' ' || attribute_fields_id || ' ' || attribute_value from kalvoria_customer_attribute where customer_id = -3 order by attribute_id desc"),
        (std::vector<std::string> {"-11 1 ", "-12 2 ", "-13 3 YES", "-14 8 ", "-15 4 ", "-16 5 Denver", "-17 6 ", "-18 7 "}));
    // The trailing 1 is the default flag: the customer's sole contact becomes the default although
    // the test never chose it.
    EXPECT_EQ(rows("select contact_id || ' ' || first_name || ' ' || last_name || ' ' || isDefault from kalvoria_customer_contact where customer_id = -3"),
        std::vector<std::string> {"-3 Ann Lee 1"});
    // The form shows it at once; the list selects it when the reload lands.
    EXPECT_FALSE(panel()->isEditType());
    EXPECT_EQ(form()->customerType(), CustomerInfoView::ViewMode);
    EXPECT_EQ(form()->personInfo()->name, "Fresh Start");
    EXPECT_EQ(form()->personInfo()->pid, -3);
    EXPECT_EQ(list()->selectedPID(), -3);
    EXPECT_TRUE(listTable()->indexPathForSelectedRow());
    EXPECT_EQ(form()->customerType(), CustomerInfoView::ViewMode);
    EXPECT_EQ(form()->personInfo()->name, "Fresh Start");
}

// The street, Next, the city, Next, the state, typed without a pause: on a physical keyboard Tab
// moves at once; the on-screen keyboard's Next still waits for the scroll, and what is typed
// meanwhile goes to the row it moves to, a second Next on from there.
TEST_F(CustomerTabTests, KeysTypedWithoutPausesAreStoredInTheRowsTheyWereTypedFor)
{
    struct Case {
        const char* name;
        bool physical;
    };
    // Both passes type the same address under a different customer name, and the query below picks
    // the rows by that name, so one pass cannot satisfy the check of the other.
    for (Case typing : {Case {"On Screen Ltd", false}, Case {"Physical Keys Ltd", true}}) {
        SCOPED_TRACE(typing.name);
        ASSERT_TRUE(m_driver->tap(panel()->addNewCustomerButton()));
        advance(0.5);
        typeInto(1, 0, typing.name);
        auto street = formCell(2, 0);
        ASSERT_TRUE(street);
        ASSERT_TRUE(m_driver->tap(street->txtAttributeValue()));
        advance(0.5);
        if (typing.physical) {
            // The state is mistyped and corrected on purpose: IK, Backspace, L must end as IL.
            // This shows that an editing key, and not just text, reaches the row that the second
            // Tab moved to.
            ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("1 Main St<Tab>Springfield<Tab>IK<Backspace>L"));
        } else {
            // No advance() stands between these calls, so the typing goes on while the move to the
            // next row is still pending. A pause here would let the scroll finish first and the
            // test would lose its point.
            m_driver->typeText("1 Main St");
            m_driver->pressReturn();
            m_driver->typeText("Springfield");
            m_driver->pressReturn();
            m_driver->typeText("IK");
            m_driver->pressKey(ui::Key::Backspace);
            m_driver->typeText("L");
            // Now the pending scrolls get their time, after the last key has been typed and before
            // DONE stores the form.
            advance(0.5);
        }
        ASSERT_TRUE(m_driver->tap(form()->doneButton()));
        advance(0.5);
        // Address, City, State/Province/Region and Zip Code are the fields 4 to 7.
        EXPECT_EQ(rows("select a.attribute_fields_id || '=' || a.attribute_value from kalvoria_customer_attribute a join kalvoria_customer c"
                       " on c.customer_id = a.customer_id where c.customer_name = '" + std::string(typing.name)
                       + "' and a.attribute_fields_id between 4 and 7 order by a.attribute_fields_id"),
            (std::vector<std::string> {"4=1 Main St", "5=Springfield", "6=IL", "7="}));
    }
}

TEST_F(CustomerTabTests, EscapeClosesTheSearchResultsAndClearsTheSearch)
{
    auto bar = panel()->searchBar();
    ASSERT_TRUE(m_driver->tap(bar->textField()));
    advance(0.3);
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("harbo"));
    advance(0.5);
    // These two checks make sure that a search has run and opened its results. Without them the
    // expectations after Escape would also hold for a search that never started.
    ASSERT_TRUE(m_tab->popResult()->isPopoverVisible());
    ASSERT_FALSE(m_tab->tableResult()->arrResult().empty());
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Escape>"));
    advance(0.5);
    EXPECT_FALSE(m_tab->popResult()->isPopoverVisible());
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(bar->textField()->isFirstResponder());
    EXPECT_TRUE(m_tab->tableResult()->arrResult().empty());
}

// A client whose list is still empty: its model's reloads come in stages, the first of which
// lists only names that begin with an ASCII letter. The first customer is stored, listed, chosen
// and shown, whatever its name begins with.
TEST_F(CustomerTabTests, TheFirstCustomerOfAnEmptyListIsStoredListedAndShown)
{
    for (const std::string name : {"Alder Supplies", "华东贸易"}) {
        SCOPED_TRACE(name);
        // The old tab and the window's hold on it go first, then the shared model, and then the
        // rows. showTab() afterwards builds the screen on an empty store instead of on customers
        // still held in memory.
        m_tab.reset();
        m_window->setRootViewController(nullptr);
        CustomerDataModel::freeInstance();
        // The customers and the three tables that belong to them are emptied, while the table of
        // field definitions stays as it is.
        for (const char* table : {"kalvoria_customer", "kalvoria_customer_attribute", "kalvoria_customer_address", "kalvoria_customer_contact"})
            runSql(std::string("delete from ") + table);
        showTab();
        ASSERT_TRUE(list()->customerlist().empty());
        ASSERT_TRUE(m_driver->tap(panel()->addNewCustomerButton()));
        advance(0.5);
        auto cell = formCell(1, 0);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(m_driver->tap(cell->txtAttributeValue()));
        ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard(name));
        ASSERT_TRUE(m_driver->tap(form()->doneButton()));
        advance(0.5);
        // With no customer left to count down from, the first id is -1. The second pass gets -1
        // again because the tables are emptied at the start of each pass.
        EXPECT_EQ(rows("select customer_id || ' ' || customer_name from kalvoria_customer"), std::vector<std::string> {"-1 " + name});
        EXPECT_EQ(form()->personInfo()->pid, -1);
        EXPECT_EQ(listedIds(), std::vector<int> {-1});
        EXPECT_EQ(list()->selectedPID(), -1);
        EXPECT_TRUE(listTable()->indexPathForSelectedRow());
        ASSERT_TRUE(form()->personInfo());
        EXPECT_EQ(form()->personInfo()->name, name);
        EXPECT_EQ(form()->customerType(), CustomerInfoView::ViewMode);
    }
}

// Storing an edit writes the customer's attribute rows under new ids, so what the form does not
// show has to be carried over deliberately. The test sets up four such things: a value of an
// undisplayed field, the hidden flag, the customer's id and an order that refers to it.
TEST_F(CustomerTabTests, AnEditKeepsTheIdTheHiddenFlagTheUnshownValuesAndTheOrders)
{
    // A published field that is not displayed, whose value the form never shows.
    runSql("insert into kalvoria_fields_customer_attribute (field_id, field_name, display, published) values (9, 'Credit Limit', 0, 1)");
    runSql("insert into kalvoria_customer_attribute (attribute_id, customer_id, attribute_fields_id, attribute_value) values (-50, -1, 9, '5000')");
    ASSERT_TRUE(m_store->updateCustomerTableHiddenWithCustomerId(-1, 1));
    addOrder(7, -1);
    // The rows above were written directly to the store. The model has to read them and the panel
    // has to be given the new dictionary before the edit starts, or the form would work from the
    // older customers.
    model()->reloadCustomerData();
    panel()->setAllCustomerdic(model()->customerInfoDic());

    edit(-1);
    typeInto(1, 2, "555-9999");
    // Chosen while editing: stored only with DONE.
    form()->groupViewClick(0, CustomerInfoGroupView::Company);
    // Address -2 is still the default in the table, so the click has not been written yet. The
    // count of 0 after DONE is the other half of this check.
    EXPECT_EQ(rows("select id from kalvoria_customer_address where customer_id = -1 and isDefault = 1"), std::vector<std::string> {"-2"});
    m_driver->tap(form()->doneButton());
    advance(0.5);

    EXPECT_EQ(rows("select customer_name || ' ' || hidden from kalvoria_customer where customer_id = -1"), std::vector<std::string> {"Lakeside Outfitters 1"});
    // The sample's smallest customer id is -2, so a lower one would mean that the edit had stored
    // a second customer instead of changing the first.
    EXPECT_EQ(rows("select count(*) from kalvoria_customer where customer_id < -2"), std::vector<std::string> {"0"});
    EXPECT_EQ(rows("select attribute_value from kalvoria_customer_attribute where customer_id = -1 and attribute_fields_id = 9"), std::vector<std::string> {"5000"});
    EXPECT_EQ(rows("select attribute_value from kalvoria_customer_attribute where customer_id = -1 and attribute_fields_id = 2"), std::vector<std::string> {"555-9999"});
    // Choosing the primary address leaves no address row marked as default, because the primary
    // address is kept among the attribute values and has no row of its own.
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_address where customer_id = -1 and isDefault = 1"), std::vector<std::string> {"0"});
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_contact where customer_id = -1"), std::vector<std::string> {"2"});
    EXPECT_EQ(rows("select customer_id from kalvoria_quote_order where order_id = 7"), std::vector<std::string> {"-1"});
    EXPECT_EQ(form()->customerType(), CustomerInfoView::ViewMode);
    EXPECT_EQ(form()->personInfo()->pid, -1);
}

// Numbers are given to the rows of the form before it is decided which of them are stored, so a
// skipped row leaves a gap. NAME and the withdrawn row use up -10 and -11, and fields 2 to 7 then
// get -12 to -17.
TEST_F(CustomerTabTests, ARowOfAFieldNoLongerDefinedIsNotStoredButUsesUpItsId)
{
    edit(-1);
    // A synchronisation withdrew the client's own field while the form showed its row.
    runSql("update kalvoria_fields_customer_attribute set published = 0 where field_id = 1");
    // Just the model is reloaded here. The panel is not given the new dictionary, so the open form
    // keeps the row of a field that the model no longer knows.
    model()->reloadCustomerData();
    m_driver->tap(form()->doneButton());
    advance(0.5);

    // -2's -9 is the smallest id left: NAME takes -10, the withdrawn Channel row -11.
    EXPECT_EQ(rows("select attribute_id || ' ' || attribute_fields_id from kalvoria_customer_attribute where customer_id = -1 order by attribute_id desc"),
        (std::vector<std::string> {"-12 2", "-13 3", "-14 4", "-15 5", "-16 6", "-17 7"}));
}

TEST_F(CustomerTabTests, AFailedStoreChangesNothingAndKeepsTheEntry)
{
    // The trigger refuses one table while the others would accept their rows. An unchanged
    // snapshot therefore shows that the customer is stored as a whole or not at all.
    runSql("create trigger refuse before insert on kalvoria_customer_contact begin select raise(abort, 'refused'); end");
    auto before = storedRows(-1);
    edit(-1);
    typeInto(1, 2, "555-1111");
    m_driver->tap(form()->doneButton());
    // The wait is kept short so that the message is still on the screen when it is looked for.
    advance(0.2);
    EXPECT_TRUE(showsText(Language::stringWithName("FAILED")));
    EXPECT_EQ(storedRows(-1), before);
    EXPECT_EQ(form()->customerType(), CustomerInfoView::EditMode);
    EXPECT_EQ(form()->customerInfoGroupData().customerCompanyData()[0]->rowOfKind("PHONE")->attributeValue, "555-1111");
    // Enough time passes for the first message to go, so that the FAILED text looked for below
    // belongs to the second attempt.
    advance(5);

    // A new customer: nothing of it is stored.
    m_driver->tap(form()->cancelButton());
    advance(0.3);
    m_driver->tap(panel()->addNewCustomerButton());
    advance(0.5);
    typeInto(1, 0, "Never Stored");
    // The contact is what makes this attempt fail: the trigger acts on inserts into the contact
    // table, and without a contact the new customer could be stored.
    m_driver->tap(m_driver->findByText(Language::stringWithName("ADDCONTACTS")));
    advance(0.3);
    typeInto(4, 0, "Ann");
    typeInto(4, 1, "Lee");
    m_driver->tap(form()->doneButton());
    advance(0.2);
    EXPECT_TRUE(showsText(Language::stringWithName("FAILED")));
    EXPECT_EQ(rows("select count(*) from kalvoria_customer where customer_name = 'Never Stored'"), std::vector<std::string> {"0"});
    // The sample's customers go down to -2, so an attribute under a lower customer id could only
    // be a remainder of the refused one.
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_attribute where customer_id < -2"), std::vector<std::string> {"0"});
    EXPECT_TRUE(panel()->isEditType());
    EXPECT_EQ(form()->customerInfoGroupData().customerCompanyData()[0]->rowOfKind("NAME")->attributeValue, "Never Stored");
}

TEST_F(CustomerTabTests, CancelShowsTheCustomerAsStored)
{
    edit(-1);
    typeInto(1, 2, "555-0000");
    // The added address makes a fifth group in the form, so the size of 4 checked below shows that
    // Cancel drops added groups as well as typed values.
    m_driver->tap(m_driver->findByText(Language::stringWithName("ADDADDRESS")));
    advance(0.3);
    m_driver->tap(form()->cancelButton());
    advance(0.3);
    const auto& data = form()->customerInfoGroupData();
    EXPECT_EQ(form()->customerType(), CustomerInfoView::ViewMode);
    EXPECT_EQ(data.customerCompanyData().size(), 4u);
    EXPECT_EQ(data.customerCompanyData()[0]->rowOfKind("PHONE")->attributeValue, "555-0142");
    EXPECT_FALSE(form()->editButton()->isHidden());
}

// In view mode there is no DONE to wait for, so groupViewClick() writes the choice itself. No
// advance() comes before the queries: the rows have changed by the time the call returns.
TEST_F(CustomerTabTests, ADefaultChosenInViewModeIsStoredAtOnce)
{
    choose(-1);
    form()->groupViewClick(0, CustomerInfoGroupView::Company);
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_address where customer_id = -1 and isDefault = 1"), std::vector<std::string> {"0"});
    // For a contact the first argument is its id, here -1. The 0 used for the company side above
    // means the primary address, which has no address row and so no id.
    form()->groupViewClick(-1, CustomerInfoGroupView::Contact);
    EXPECT_EQ(rows("select contact_id from kalvoria_customer_contact where customer_id = -1 and isDefault = 1"), std::vector<std::string> {"-1"});
    // The list was given the reloaded customers and shows the customer again, read afresh.
    EXPECT_EQ(form()->personInfo()->pid, -1);
    ASSERT_FALSE(form()->personInfo()->contacts().empty());
    EXPECT_TRUE(form()->personInfo()->contacts()[0]->isDeful);
}

// Hiding has two outcomes. While hidden customers are shown, customer 4 gets its flag and stays in
// the list and the form; once they are not shown, customer 10 leaves both and nothing is chosen in
// its place.
TEST_F(CustomerTabTests, HideWithHiddenCustomersShownAndNot)
{
    choose(4);
    m_driver->tap(topHeader()->switchView());
    advance(0.3);
    EXPECT_EQ(rows("select hidden from kalvoria_customer where customer_id = 4"), std::vector<std::string> {"1"});
    // The model's own copy must carry the flag too, not just the row in the store.
    EXPECT_TRUE(model()->customerInfoDic().find(4)->hidden);
    EXPECT_NE(std::find(listedIds().begin(), listedIds().end(), 4), listedIds().end());
    EXPECT_EQ(form()->personInfo()->pid, 4);

    // The setting is changed without its notification, so the reload and the hand-over to the
    // panel are done by hand. The test of the settings switch covers the path that the
    // notification takes.
    setShowAll(false);
    model()->reloadCustomerData();
    panel()->setAllCustomerdic(model()->customerInfoDic());
    choose(10);
    m_driver->tap(topHeader()->switchView());
    advance(0.3);
    EXPECT_EQ(rows("select hidden from kalvoria_customer where customer_id = 10"), std::vector<std::string> {"1"});
    EXPECT_FALSE(form()->personInfo());
    auto ids = listedIds();
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 10), ids.end());
    EXPECT_FALSE(form()->personInfo());
    // An empty form has no sections at all, so no header or row of the hidden customer is left to
    // tap.
    EXPECT_EQ(formTable()->numberOfSections(), 0);
    EXPECT_FALSE(listTable()->indexPathForSelectedRow()) << "no other customer's row is highlighted in its place";
}

TEST_F(CustomerTabTests, TheSettingsSwitchReloadsTheList)
{
    // A hidden customer is chosen on purpose: turning the setting off takes away the very customer
    // that the form is showing.
    choose(sample_customers::kHiddenServerCustomer);
    setShowAll(false);
    // Posting the notification stands for flipping the switch in the settings. The setting itself
    // has to be changed first, because the reload that follows reads it.
    core::NotificationCenter::defaultCenter().post(ConfigManager::kShowAllCustomerChangeNotification);
    advance(0.3);
    EXPECT_FALSE(form()->personInfo());
    auto ids = listedIds();
    EXPECT_EQ(std::find(ids.begin(), ids.end(), sample_customers::kHiddenServerCustomer), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), sample_customers::kHiddenLocalCustomer), ids.end());
    EXPECT_FALSE(form()->personInfo());
    EXPECT_FALSE(listTable()->indexPathForSelectedRow()) << "no other customer's row is highlighted in its place";
    setShowAll(true);
    core::NotificationCenter::defaultCenter().post(ConfigManager::kShowAllCustomerChangeNotification);
    advance(0.3);
    // The whole sample is listed again, with its two hidden customers among the twelve.
    EXPECT_EQ(listedIds().size(), 12u);
}

TEST_F(CustomerTabTests, TheUploadQuestionAnsweredCancelSendsNothing)
{
    choose(-1);
    // The tap just asks the question and remembers the customer in submitPerson(). Button 0 of the
    // alert forgets the customer again, while button 1, used in the end-to-end test, starts the
    // upload.
    m_driver->tap(topHeader()->submitButton());
    advance(0.3);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), CustomerViewController::kSubmitQuestionTag);
    EXPECT_EQ(alert->message(), Language::stringWithName("CUSTOMERSUBMIT"));
    EXPECT_EQ(m_tab->submitPerson()->pid, -1);
    m_driver->tap(alert->buttonAtIndex(0));
    advance(0.3);
    EXPECT_FALSE(m_tab->submitPerson());
    // A tag of 0 means that no wait box is open, so together with the empty list of notices this
    // shows that no upload was begun.
    EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    EXPECT_TRUE(m_uploadNotices.empty());
}

TEST_F(CustomerTabTests, TheReloadFlagOfASynchronisationIsConsumedOnce)
{
    choose(4);
    addCustomer({30, "Synced Later", {}, 50}, 4000);
    // This reload reaches the model alone. The list learns of customer 30 when the tab appears and
    // finds the flag set to YES.
    model()->reloadCustomerData();
    ConfigManager::sharedInstance()->flagDic()["Needreloadcustomer"] = "YES";
    m_tab->viewWillAppear(false);
    EXPECT_EQ(ConfigManager::sharedInstance()->flagDic()["Needreloadcustomer"], "NO");
    auto ids = listedIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 30), ids.end());
    // The list selects its customer again, which the form then shows with the new data.
    EXPECT_EQ(form()->personInfo()->pid, 4);
    // With the flag back at NO, another appearance must leave the newly chosen customer in place
    // and not go back to customer 4.
    choose(1);
    m_tab->viewWillAppear(false);
    EXPECT_EQ(form()->personInfo()->pid, 1);
}

TEST_F(CustomerTabTests, ALanguageChangeRebuildsTheFormAndDropsWhatWasTyped)
{
    edit(-1);
    typeInto(1, 2, "555-7777");
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    advance(0.3);
    // The group is fetched after the language change because the form builds its groups anew; one
    // held from before would still carry the old texts.
    const auto& base = *form()->customerInfoGroupData().customerCompanyData()[0];
    EXPECT_EQ(base.groupName, Language::stringWithName("BASEINFO"));
    // rowOfKind() looks a row up by a fixed key, while fieldName holds the translated text. The
    // same key therefore finds the row in either language.
    EXPECT_EQ(base.rowOfKind("PHONE")->fieldName, Language::stringWithName("PHONE"));
    EXPECT_EQ(base.rowOfKind("PHONE")->attributeValue, "555-0142");
    EXPECT_EQ(form()->titleLabel()->text(), Language::stringWithName("CUSTOMERDETAIL"));
    // The list selects its customer again in the new language, which shows it as stored.
    EXPECT_EQ(form()->personInfo()->pid, -1);
}

// Follows one customer from the empty form to the server's id. It is created as -3, keeps that id
// through an edit and through hiding, and becomes 700 in the store, the list and the form once the
// upload is answered.
TEST_F(CustomerTabTests, EndToEndACustomerIsMadeEditedHiddenAndUploaded)
{
    StandInLink link;
    ASSERT_TRUE(link.start());
    ASSERT_TRUE(link.signIn());
    // Fixes the id that the server gives to the next customer, so that the checks below can name
    // 700.
    link.server().setNextCustomerId(700);
    // A customer of the server's that comes after the new one by id now and before it once
    // uploaded, in the same group.
    addCustomer({650, "Ridge Supplies", {}, 60}, 5000);
    model()->reloadCustomerData();
    ConfigManager::sharedInstance()->flagDic()["Needreloadcustomer"] = "YES";
    m_tab->viewWillAppear(false);

    m_driver->tap(panel()->addNewCustomerButton());
    advance(0.5);
    typeInto(1, 0, "Round Trip Traders");
    m_driver->tap(m_driver->findByText(Language::stringWithName("ADDCONTACTS")));
    advance(0.3);
    typeInto(4, 0, "Ivy");
    typeInto(4, 1, "Chen");
    m_driver->tap(form()->doneButton());
    advance(0.5);
    ASSERT_EQ(form()->personInfo()->pid, -3);

    m_driver->tap(form()->editButton());
    advance(0.3);
    typeInto(1, 2, "555-3030");
    m_driver->tap(form()->doneButton());
    advance(0.5);
    ASSERT_EQ(form()->personInfo()->pid, -3);
    ASSERT_TRUE(m_driver->tap(topHeader()->switchView()));
    advance(0.3);
    // The order refers to the customer by its device id and has to follow it from -3 to 700.
    addOrder(11, -3);

    m_driver->tap(topHeader()->submitButton());
    advance(0.3);
    ASSERT_TRUE(shownAlert());
    // Pressed by hand: the wait box is looked at before the main loop can take the reply.
    gfx::Point submit = m_driver->centerOf(*shownAlert()->buttonAtIndex(1));
    // Both phases carry the same touch number and the same point, so they make up one press of the
    // button.
    m_window->sendTouch(1000, ui::TouchPhase::Began, submit);
    m_window->sendTouch(1000, ui::TouchPhase::Ended, submit);
    EXPECT_NE(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    ASSERT_TRUE(StandInLink::pumpUntil([&] { return !m_uploadNotices.empty(); }));
    advance(0.3);

    EXPECT_EQ(m_uploadNotices, std::vector<std::optional<bool>> {true});
    EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    EXPECT_EQ(rows("select customer_id || ' ' || hidden from kalvoria_customer where customer_name = 'Round Trip Traders'"), std::vector<std::string> {"700 1"});
    // Eight rows are one for each field that a new customer is stored with, and positive attribute
    // ids show that the server's numbers replaced the device's.
    EXPECT_EQ(rows("select count(*) from kalvoria_customer_attribute where customer_id = 700 and attribute_id > 0"), std::vector<std::string> {"8"});
    EXPECT_EQ(rows("select first_name from kalvoria_customer_contact where customer_id = 700 and contact_id > 0"), std::vector<std::string> {"Ivy"});
    EXPECT_EQ(rows("select customer_id from kalvoria_quote_order where order_id = 11"), std::vector<std::string> {"700"});
    // The submitted customer stays chosen and shown, under the server's id.
    EXPECT_EQ(form()->personInfo()->pid, 700);
    auto ids = listedIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 700), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), -3), ids.end());
    EXPECT_EQ(list()->selectedPID(), 700);
    auto highlighted = listTable()->indexPathForSelectedRow();
    ASSERT_TRUE(highlighted) << "its row is highlighted";
    // The highlighted position is traced back to its customer: the section picks the group and the
    // row picks the person in it. This would catch a highlight left at the old position after the
    // customer moved behind 650.
    EXPECT_EQ(list()->customerlist()[size_t(highlighted->section)]->arrayPersons[size_t(highlighted->row)]->pid, 700)
        << "and no other";
    ASSERT_TRUE(form()->personInfo());
    EXPECT_EQ(form()->personInfo()->pid, 700);
    EXPECT_EQ(form()->personInfo()->name, "Round Trip Traders");
    EXPECT_GT(formTable()->numberOfSections(), 0);
    EXPECT_EQ(form()->customerType(), CustomerInfoView::ViewMode);
    EXPECT_TRUE(form()->editButton()->isHidden()) << "a customer of the server's is not edited on the device";
    link.stop();
}
