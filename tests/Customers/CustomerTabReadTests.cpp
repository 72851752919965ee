// The Customers tab while the customer model reads on a worker: the queue runs only when a test
// drains it, so each test decides when a read happens and when it lands.
#include "tests/Customers/CustomerScreenFixture.h"

#include "Config/ConfigManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Classes/Customers/SearchResultTableView.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"

#include <algorithm>

using namespace customer_testing;

namespace {

const std::vector<std::string> kByName {"#: 7 Seas Trading", "A: Atlas Hardware, anna's Bakery", "B: Blue Sky Retail – Zürich", "C: Cedar Grove Market",
    "D: Delta Marine Supply", "H: Harbour Supplies", "L: Lakeside Outfitters", "N: Northwind Office", "Q: Quiet Harbor Co", "É: Émile & Fils",
    "北: 北京华通贸易有限公司"};

class CustomerTabReadTests : public CustomerScreenFixture {
protected:
    void SetUp() override
    {
        core::WorkQueue::setShared(m_queue);
        CustomerScreenFixture::SetUp();
        // The tab's first reads, run by hand: a screenful, every row, then the rest.
        do {
            land();
        } while (m_queue->pendingCount() > 0);
    }
    void TearDown() override
    {
        CustomerScreenFixture::TearDown();
        core::WorkQueue::setShared(nullptr);
    }

    // A fresh session's tab on screen, its first read queued and nothing of it landed.
    void openBeforeTheReadLands()
    {
        m_window->setRootViewController(nullptr);
        m_tab.reset();
        m_navigation.reset();
        CustomerDataModel::freeInstance();
        m_queue->drain();
        m_tab = std::make_shared<CustomerViewController>();
        m_navigation = std::make_shared<ui::NavigationController>(m_tab);
        m_window->setRootViewController(m_navigation);
        m_window->makeKeyAndVisible();
        advance(1);
    }
    // The queued work, then its landing on the main loop.
    void land()
    {
        m_queue->drain();
        advance(0.1);
    }
    void group(int grouping)
    {
        panel()->sortSegmentedCtrl()->setSelectedSegmentIndex(grouping);
        panel()->sortSegmentedCtrl()->sendActionsForControlEvents(ui::ValueChanged);
        advance(0.1);
    }
    void type(const std::string& text)
    {
        m_driver->tap(panel()->searchBar()->textField());
        advance(0.3);
        m_driver->typeText(text);
        advance(0.1);
    }
    bool lists(const std::string& line) const
    {
        auto shown = groups();
        return std::find(shown.begin(), shown.end(), line) != shown.end();
    }

    std::shared_ptr<core::WorkQueue> m_queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
};

}

TEST_F(CustomerTabReadTests, TheFirstScreenfulShowsBeforeTheRestLands)
{
    openBeforeTheReadLands();
    EXPECT_TRUE(groups().empty());
    // A screenful first: the customers with ASCII initials, which begin the list, up to É,
    // the first initial with a case; a chosen customer's form is read from the store.
    land();
    auto model = CustomerDataModel::sharedInstance();
    EXPECT_TRUE(model->isReloading());
    EXPECT_EQ(groups(), std::vector<std::string>(kByName.begin(), kByName.end() - 2));
    choose(4);
    ASSERT_TRUE(form()->personInfo());
    EXPECT_EQ(form()->personInfo()->name, "Atlas Hardware");
    EXPECT_FALSE(form()->personInfo()->attributes().empty());
    // The rows alone: the whole list by name.
    land();
    EXPECT_TRUE(model->isReloading());
    EXPECT_FALSE(model->isComplete());
    EXPECT_EQ(groups(), kByName);
    EXPECT_EQ(list()->selectedPID(), 4);

    land();
    EXPECT_FALSE(model->isReloading());
    EXPECT_EQ(groups(), kByName);
    EXPECT_EQ(list()->selectedPID(), 4);
    EXPECT_EQ(form()->personInfo()->pid, 4);
}

TEST_F(CustomerTabReadTests, RegroupAndSearchWhileTheRestIsInFlightEndRight)
{
    openBeforeTheReadLands();
    // A screenful, then every row.
    land();
    land();
    // Grouped by city before the cities are read: nothing rather than every customer under "#".
    group(CustomerTable::ByCity);
    EXPECT_TRUE(groups().empty());
    type("milwaukee");
    ASSERT_TRUE(m_tab->isSearching());
    // The rest lands before the search: the list groups by city, and the search, which would have
    // found among the rows alone, runs again on every customer.
    land();
    EXPECT_TRUE(lists("M: Lakeside Outfitters, 7 Seas Trading"));
    EXPECT_EQ(groups().size(), 9u);
    ASSERT_TRUE(m_tab->isSearching());
    land();
    EXPECT_FALSE(m_tab->isSearching());
    EXPECT_TRUE(m_tab->popResult()->isPopoverVisible());
    EXPECT_EQ(names(m_tab->tableResult()->arrResult()), std::vector<std::string> {"Lakeside Outfitters"});
}

TEST_F(CustomerTabReadTests, ANewerKeystrokeOrTheSearchKeyDropsTheSearchBefore)
{
    type("harbo");
    type("u");
    land();
    EXPECT_FALSE(m_tab->isSearching());
    EXPECT_EQ(names(m_tab->tableResult()->arrResult()), std::vector<std::string> {"Harbour Supplies"});
    m_tab->dismissPopoverController();
    EXPECT_TRUE(m_tab->tableResult()->arrResult().empty());
    // The search key closes the popover before the results of the last keystroke land.
    type("r");
    m_driver->pressReturn();
    land();
    EXPECT_FALSE(m_tab->isSearching());
    EXPECT_FALSE(m_tab->popResult()->isPopoverVisible());
}

TEST_F(CustomerTabReadTests, AScreenLeftBeforeItsReadsLandGetsNothingAndStands)
{
    openBeforeTheReadLands();
    land();
    type("harbo");
    std::weak_ptr<CustomerViewController> gone = m_tab;
    std::weak_ptr<SearchResultTableView> results = m_tab->tableResult();
    m_window->setRootViewController(nullptr);
    m_navigation.reset();
    m_tab.reset();
    EXPECT_TRUE(gone.expired());
    // The search and the rest of the customers land with no screen to take them.
    land();
    land();
    EXPECT_TRUE(results.expired());
    EXPECT_FALSE(CustomerDataModel::sharedInstance()->isReloading());
    EXPECT_TRUE(CustomerDataModel::sharedInstance()->isComplete());
    // A new screen lists everything at once.
    showTab();
    EXPECT_EQ(groups(), kByName);
}

TEST_F(CustomerTabReadTests, ASyncThatChangesCustomersWhileAReadIsInFlightEndsWithTheNewOnesShown)
{
    choose(4);
    addCustomer({900, "Kestrel Supply", {}, 90}, 9000);
    CustomerDataModel::reloadAfterSync();
    // Another batch is stored, and the model reloaded again, before the first read ran.
    addCustomer({901, "Juniper Foods", {}, 91}, 9100);
    CustomerDataModel::reloadAfterSync();
    EXPECT_EQ(groups(), kByName);
    land();
    EXPECT_TRUE(lists("K: Kestrel Supply"));
    EXPECT_TRUE(lists("J: Juniper Foods"));
    EXPECT_EQ(groups().size(), kByName.size() + 2);
    EXPECT_EQ(list()->selectedPID(), 4);
    // Nothing older lands afterwards.
    land();
    EXPECT_TRUE(lists("J: Juniper Foods"));
    EXPECT_FALSE(CustomerDataModel::sharedInstance()->isReloading());
}

TEST_F(CustomerTabReadTests, AFullSearchShowsWhenFoundAndTypingDropsIt)
{
    type("mi");
    m_driver->pressReturn();
    ASSERT_TRUE(panel()->isSearching());
    EXPECT_EQ(groups(), kByName);
    land();
    EXPECT_FALSE(panel()->isSearching());
    EXPECT_EQ(groups(), (std::vector<std::string> {"#: 7 Seas Trading", "A: Atlas Hardware", "L: Lakeside Outfitters", "É: Émile & Fils"}));

    // Another full search, then a keystroke before it lands: the list stays as it was.
    type("l");
    m_driver->pressReturn();
    ASSERT_TRUE(panel()->isSearching());
    m_driver->tap(panel()->searchBar()->textField());
    advance(0.3);
    m_driver->pressKey(ui::Key::Backspace);
    EXPECT_EQ(panel()->searchBar()->text(), "mi");
    land();
    EXPECT_FALSE(panel()->isSearching());
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(groups(), (std::vector<std::string> {"#: 7 Seas Trading", "A: Atlas Hardware", "L: Lakeside Outfitters", "É: Émile & Fils"}));
}

TEST_F(CustomerTabReadTests, AnEditIsReadOnAWorkerAndTheListShowsItEditedWhenItLands)
{
    auto model = CustomerDataModel::sharedInstance();
    int reloads = 0;
    std::string nameWhenPosted;
    auto observer = std::make_shared<int>();
    core::NotificationCenter::defaultCenter().addObserver(observer, CustomerDataModel::kReloadedNotification, [&](const core::Notification&) {
        ++reloads;
        auto entry = CustomerDataModel::sharedInstance()->customerInfoDic().find(sample_customers::kLocalCustomer);
        nameWhenPosted = entry ? entry->customer_name : "";
    });
    choose(sample_customers::kLocalCustomer);
    m_driver->tap(form()->editButton());
    advance(0.5);
    typeInto(1, 0, "Larch Outfitters");
    m_driver->tap(form()->doneButton());
    advance(0.5);
    ASSERT_EQ(rows("select customer_name from kalvoria_customer where customer_id = -1"), std::vector<std::string> {"Larch Outfitters"});

    // The form shows the customer as stored at once; the list keeps its rows until the read lands.
    EXPECT_EQ(form()->personInfo()->name, std::string("Larch Outfitters"));
    EXPECT_EQ(form()->customerType(), CustomerInfoView::ViewMode);
    EXPECT_TRUE(model->isReloading());
    EXPECT_TRUE(lists("L: Lakeside Outfitters"));
    EXPECT_EQ(reloads, 0);
    land();
    EXPECT_FALSE(model->isReloading());
    // Announced once, with the edited customer already in the model.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(nameWhenPosted, std::string("Larch Outfitters"));
    EXPECT_TRUE(lists("L: Larch Outfitters"));
    EXPECT_EQ(list()->selectedPID(), sample_customers::kLocalCustomer);
    EXPECT_TRUE(listTable()->indexPathForSelectedRow());
    EXPECT_EQ(form()->personInfo()->name, std::string("Larch Outfitters"));
}

TEST_F(CustomerTabReadTests, AReloadLandingWhileTheUserTypesAgainKeepsWhatIsTyped)
{
    auto store = [&](const std::string& name) {
        typeInto(1, 0, name);
        m_driver->tap(form()->doneButton());
        advance(0.5);
    };
    choose(sample_customers::kLocalCustomer);
    m_driver->tap(form()->editButton());
    advance(0.5);
    store("Larch Outfitters");

    // The stored customer edited again before the store's reload lands.
    ASSERT_TRUE(m_driver->tap(form()->editButton()));
    advance(0.5);
    typeInto(1, 0, "Linden Outfitters");
    land();
    EXPECT_EQ(form()->customerType(), CustomerInfoView::EditMode);
    ASSERT_TRUE(m_driver->tap(form()->doneButton()));
    advance(0.5);
    EXPECT_EQ(rows("select customer_name from kalvoria_customer where customer_id = -1"), std::vector<std::string> {"Linden Outfitters"});

    // A new customer begun before the reload lands.
    ASSERT_TRUE(m_driver->tap(panel()->addNewCustomerButton()));
    advance(0.5);
    typeInto(1, 0, "Maple Traders");
    land();
    EXPECT_TRUE(panel()->isEditType());
    EXPECT_EQ(form()->customerType(), CustomerInfoView::EditMode);
    ASSERT_TRUE(m_driver->tap(form()->doneButton()));
    advance(0.5);
    EXPECT_EQ(rows("select count(*) from kalvoria_customer where customer_name = 'Maple Traders'"), std::vector<std::string> {"1"});
    land();
    EXPECT_EQ(form()->personInfo()->name, std::string("Maple Traders"));
}

TEST_F(CustomerTabReadTests, EditsInARowLandOnceAndAScreenLeftMidReadStands)
{
    auto model = CustomerDataModel::sharedInstance();
    int reloads = 0;
    auto observer = std::make_shared<int>();
    core::NotificationCenter::defaultCenter().addObserver(observer, CustomerDataModel::kReloadedNotification,
        [&](const core::Notification&) { ++reloads; });
    m_tab->deleteLocalCustomer(sample_customers::kLocalCustomer);
    m_tab->deleteLocalCustomer(sample_customers::kHiddenLocalCustomer);
    // The reads start once the deletions are on the disk; only the newer one lands.
    land();
    EXPECT_TRUE(model->customerInfoDic().contains(sample_customers::kLocalCustomer));
    land();
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(model->customerInfoDic().contains(sample_customers::kLocalCustomer));
    EXPECT_FALSE(model->customerInfoDic().contains(sample_customers::kHiddenLocalCustomer));
    EXPECT_FALSE(lists("L: Lakeside Outfitters"));
    land();
    EXPECT_EQ(reloads, 1);

    // The show-all switch turned off, and the screen gone before the read lands.
    setShowAll(false);
    core::NotificationCenter::defaultCenter().post(ConfigManager::kShowAllCustomerChangeNotification);
    EXPECT_TRUE(model->customerInfoDic().contains(sample_customers::kHiddenServerCustomer));
    std::weak_ptr<CustomerViewController> gone = m_tab;
    m_window->setRootViewController(nullptr);
    m_navigation.reset();
    m_tab.reset();
    EXPECT_TRUE(gone.expired());
    land();
    EXPECT_EQ(reloads, 2);
    EXPECT_FALSE(model->customerInfoDic().contains(sample_customers::kHiddenServerCustomer));
    showTab();
    size_t listed = 0;
    for (const auto& shown : list()->customerlist())
        listed += shown->arrayPersons.size();
    EXPECT_EQ(listed, model->customerInfoDic().size());
    EXPECT_FALSE(lists("L: Lakeside Outfitters"));
}

TEST_F(CustomerTabReadTests, SearchesShowTheHiddenFlagsOfWhenTheyLand)
{
    auto model = CustomerDataModel::sharedInstance();
    ASSERT_TRUE(model->customerInfoDic().find(sample_customers::kHiddenLocalCustomer)->hidden);
    // Flipped on the main loop while each search is on the worker.
    type("quiet");
    model->updateCustomerInfoDic(sample_customers::kHiddenLocalCustomer, false);
    land();
    ASSERT_EQ(names(m_tab->tableResult()->arrResult()), std::vector<std::string> {"Quiet Harbor Co"});
    EXPECT_FALSE(m_tab->tableResult()->arrResult()[0]->hidden);

    m_driver->pressReturn();
    model->updateCustomerInfoDic(sample_customers::kHiddenLocalCustomer, true);
    land();
    ASSERT_EQ(groups(), std::vector<std::string> {"Q: Quiet Harbor Co"});
    EXPECT_TRUE(list()->customerlist()[0]->arrayPersons[0]->hidden);
}

// The whole list comes back when a full search's text is cleared, with the flags of now: one
// changed while the result showed is read again.
TEST_F(CustomerTabReadTests, AListBroughtBackShowsTheHiddenFlagsOfNow)
{
    auto model = CustomerDataModel::sharedInstance();
    auto personShown = [&](int customerId) -> std::shared_ptr<PersonInfo> {
        for (const auto& shown : list()->customerlist()) {
            for (const auto& person : shown->arrayPersons) {
                if (person->pid == customerId)
                    return person;
            }
        }
        return nullptr;
    };
    auto before = personShown(sample_customers::kHiddenLocalCustomer);
    ASSERT_TRUE(before && before->hidden);
    type("quiet");
    m_driver->pressReturn();
    land();
    ASSERT_EQ(groups(), std::vector<std::string> {"Q: Quiet Harbor Co"});

    model->updateCustomerInfoDic(sample_customers::kHiddenLocalCustomer, false);
    panel()->searchBar()->setText("");
    panel()->textDidChange(*panel()->searchBar(), "");
    auto after = personShown(sample_customers::kHiddenLocalCustomer);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->hidden);
}

TEST_F(CustomerTabReadTests, TheFirstScreenfulBeginsTheWholeListWhateverTheInitials)
{
    // Far more than a screenful, with initials of every kind: lower case, digits, punctuation,
    // ı and ſ whose capitals are ASCII, and others that sort after every ASCII initial.
    int id = 500;
    for (std::string name : {"zed", "Zulu", "\u017Figma", "\u0131vy", "!Bang", "0 Zero", "\u00E4rger", "\u00C9mile", "mango", "Mango", "_under", " Space"}) {
        for (int i = 0; i < 5; ++i, ++id)
            addCustomer({id, name + " " + std::to_string(i), {}, id}, id * 10);
    }
    openBeforeTheReadLands();
    land();
    auto first = groups();
    size_t rows = 0;
    for (const auto& shown : list()->customerlist())
        rows += shown->arrayPersons.size();
    EXPECT_EQ(rows, 40u);
    land();
    land();
    ASSERT_FALSE(CustomerDataModel::sharedInstance()->isReloading());
    auto whole = groups();
    // Every group of the screenful is the whole list's, the last one perhaps cut short.
    ASSERT_FALSE(first.empty());
    ASSERT_LE(first.size(), whole.size());
    for (size_t i = 0; i + 1 < first.size(); ++i)
        EXPECT_EQ(first[i], whole[i]);
    EXPECT_EQ(whole[first.size() - 1].rfind(first.back(), 0), 0u) << first.back() << " / " << whole[first.size() - 1];
}

TEST_F(CustomerTabReadTests, TheFirstScreenfulTakesInitialsWithoutCaseUpToTheFirstWithOne)
{
    // Past the ASCII ones, in the order of their code points: ¡ and ¿ have no case; µ has, and
    // its group is its capital's, Μ, which comes after É.
    int id = 500;
    for (std::string name : {"¡Hola", "µ-Tech", "¿Qué"}) {
        for (int i = 0; i < 5; ++i, ++id)
            addCustomer({id, name + " " + std::to_string(i), {}, id}, id * 10);
    }
    openBeforeTheReadLands();
    land();
    auto first = groups();
    land();
    land();
    ASSERT_FALSE(CustomerDataModel::sharedInstance()->isReloading());
    auto whole = groups();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back().rfind("¡: ", 0), 0u) << first.back();
    ASSERT_LE(first.size(), whole.size());
    EXPECT_EQ(first, std::vector<std::string>(whole.begin(), whole.begin() + std::ptrdiff_t(first.size())));
}
