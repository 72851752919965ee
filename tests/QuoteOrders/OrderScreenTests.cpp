/*
 * Drives the order screen and the order list as a user would, by taps and typed text, and checks
 * labels, alerts, database rows and the requests that reach the test server. The base fixture puts
 * the list into a navigation controller, and open() pushes an order screen on top of it. Alerts
 * are answered through answer(), which returns "tag: message", so one comparison covers both which
 * question came and what it said. The current and the waiting order live in one shared store, so
 * helpers clear both between orders. Two further fixtures add reading the list, the second with a
 * queue that runs when the test says so.
 */
#include "tests/QuoteOrders/OrderFixture.h"

#include "Classes/Catalogue/ProductAttributeView.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/QVTextField.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/SearchResultTableView.h"
#include "Classes/QuoteOrders/DiscountPopController.h"
#include "Classes/QuoteOrders/QuoteOrderHistoryController.h"
#include "Classes/QuoteOrders/QuoteOrderHistoryTableViewCell.h"
#include "Classes/QuoteOrders/QuoteOrderItemsTableViewCell.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Classes/QuoteOrders/QuoteOrderViewController.h"
#include "Core/Formatting.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/Records/ConfigEntity.h"
#include "tools/sample-customers/SampleCustomers.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/NumberFormat.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextDrawing.h"

#include <nlohmann/json.hpp>

using namespace order_testing;

namespace {

class OrderScreens : public OrderServerFixture {
protected:
    void SetUp() override
    {
        OrderServerFixture::SetUp();
        // The customers are there before a screen is made, because the tests look them up by name
        // and by id.
        ASSERT_TRUE(sample_customers::fill(*m_store));
        // Price editing is on unless a test turns it off. Without it the discount controls stay
        // hidden.
        setPriceEditing(true);
        m_list = std::make_shared<QuoteOrderHistoryController>();
        m_navigation = std::make_shared<ui::NavigationController>(m_list);
        m_window->setRootViewController(m_navigation);
        m_driver->settle();
    }

    void TearDown() override
    {
        // The test's own references to the screens go before the base class tears down its part.
        m_screen.reset();
        m_list.reset();
        m_navigation.reset();
        OrderServerFixture::TearDown();
    }

    void setPriceEditing(bool on)
    {
        // The setting is a row in the configuration table with "1" or "0" as text. The tests write
        // it before they open the screen that depends on it.
        auto row = std::make_shared<ConfigEntity>();
        row->clientid = "demo";
        row->configType = "modify_price";
        row->desc = on ? "1" : "0";
        ASSERT_TRUE(m_store->syncConfigData(RecordList<ConfigEntity> {row}));
    }

    // A new order with the lines the store makes of those products (two of each).
    std::shared_ptr<QuoteOrderEntity> newOrder(std::initializer_list<int> products)
    {
        // With a current order set, a product would be added to that one, so it is cleared first.
        // The lines then gather in the waiting order, and createNewQuoteOrder makes the order from
        // it. Both are cleared again at the end, or the list would open the waiting order by
        // itself when it appears.
        auto store = QuoteOrderStore::sharedQuoteOrderStore();
        store->setCurQuoteOrder(nullptr);
        for (int id : products)
            EXPECT_TRUE(store->addToOrder(product(id, 2)));
        auto order = store->createNewQuoteOrder();
        store->setAddQuoteOrder(nullptr);
        store->setCurQuoteOrder(nullptr);
        return order;
    }

    // The same order stored under that customer; read back as the list reads it.
    std::shared_ptr<QuoteOrderEntity> storedOrder(std::initializer_list<int> products, int customerId, const std::string& name)
    {
        auto order = newOrder(products);
        order->customer->customer_id = customerId;
        order->customer->customer_name = name;
        // Order numbers are made of the time to the second.
        advance(1.1);
        // The save returns the order's serial. The order is then read back, so the test gets the
        // object as stored and not the one it has just filled in. It is null when the serial is
        // not found.
        auto id = m_store->saveQuoteOrderReplacingItems(order);
        EXPECT_GT(id, 0);
        for (const auto& stored : m_store->fetchQuoteOrders(0, std::nullopt)) {
            if (stored->serial == id)
                return stored;
        }
        return nullptr;
    }

    std::shared_ptr<QuoteOrderViewController> open(std::shared_ptr<QuoteOrderEntity> order, int state)
    {
        // A stored order starts before EDIT, whatever flag it carries. A new order keeps its own
        // flag, which lets a test set it.
        if (state != QuoteOrderViewController::kStateNew)
            order->isInEdit = false;
        m_screen = std::make_shared<QuoteOrderViewController>();
        // State and order are both set before the push, since the screen fills its controls from
        // them when it is shown. The screen is also kept as the current one, which lineCell()
        // reads.
        m_screen->setState(state);
        m_screen->setQuoteOrder(std::move(order));
        m_navigation->pushViewController(m_screen, false);
        m_driver->settle();
        return m_screen;
    }

    static std::shared_ptr<ui::AlertView> shownAlert()
    {
        // The last alert in the list is the one on top. Without any the result is null.
        auto alerts = ui::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    // Answers the alert on top with its button of that index; its tag and text as "tag: message".
    std::string answer(int button)
    {
        // Without an alert a plain text comes back, so the caller's comparison fails with a
        // readable message instead of using a null pointer.
        auto alert = shownAlert();
        if (!alert)
            return "no alert";
        // Read before the tap, as the tap can close this alert and bring up the next one. The time
        // given afterwards lets that follow-up appear.
        std::string shown = std::to_string(alert->tag()) + ": " + alert->message();
        m_driver->tap(alert->buttonAtIndex(button));
        advance(0.5);
        return shown;
    }

    void edit(ui::TextField& field, const std::string& typed)
    {
        // Goes through the whole life of an edit: focus, text, loss of focus. The screens take
        // over an amount, a quantity or a customer when editing ends, so setting the text alone
        // would not be enough.
        ASSERT_TRUE(field.becomeFirstResponder());
        field.setText(typed);
        advance(0.1);
        (void)field.resignFirstResponder();
        advance(0.5);
    }

    std::shared_ptr<QuoteOrderItemsTableViewCell> lineCell(int row)
    {
        // Null when the row has no cell or a cell of another kind.
        return std::dynamic_pointer_cast<QuoteOrderItemsTableViewCell>(m_screen->tblItems()->cellForRowAtIndexPath({0, row}));
    }

    bool awaitAlert(int tag)
    {
        // Looks through all visible alerts and not just the top one. An alert that has the tag but
        // no message yet does not count.
        return pumpUntil([tag] {
            for (const auto& alert : ui::AlertView::visibleAlerts())
                if (alert->tag() == tag && !alert->message().empty())
                    return true;
            return false;
        });
    }

    bool onTop(const std::shared_ptr<ui::ViewController>& screen) const { return m_navigation->topViewController() == screen; }

    std::shared_ptr<QuoteOrderHistoryController> m_list;
    std::shared_ptr<ui::NavigationController> m_navigation;
    std::shared_ptr<QuoteOrderViewController> m_screen;
};

TEST_F(OrderScreens, WhatCanBeTouchedFollowsStateEditLinesPriceEditingAndTheCustomersModule)
{
    // One row of the table below. The inEdit value is applied to new orders, while for the others
    // open() clears the flag.
    struct Case {
        const char* name;
        int state;
        bool inEdit;
        bool lines;
        bool priceEditing;
        bool customersShown;
        int saveTag;
        bool discountShown;
        bool submitEnabled;
        bool pdfEnabled;
    };
    using S = QuoteOrderViewController;
    // The discount shows for a new order that has lines while price editing is on, and in no other
    // row. Submit and PDF need just the lines. The row for the stored order has the save button
    // stand as EDIT, told by its tag.
    const Case cases[] = {
        {"new, empty", S::kStateNew, true, false, true, true, S::kSaveTag, false, false, false},
        {"new, lines", S::kStateNew, true, true, true, true, S::kSaveTag, true, true, true},
        {"new, lines, no price editing", S::kStateNew, true, true, false, true, S::kSaveTag, false, true, true},
        {"new, lines, customers hidden", S::kStateNew, true, true, true, false, S::kSaveTag, true, true, true},
        {"stored, before EDIT", S::kStateSaved, false, true, true, true, S::kEditTag, false, true, true},
        {"submitted", S::kStateSubmitted, false, true, true, true, S::kSaveTag, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPriceEditing(c.priceEditing);
        // The third entry of the list switches the customers module: "1,1,0,1,1,1,1" hides it.
        ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules(c.customersShown ? "1,1,1,1,1,1,1" : "1,1,0,1,1,1,1"));
        // A stored order is needed for the saved and submitted states. The new ones stay in
        // memory, with or without a line.
        auto order = c.lines && c.state != S::kStateNew ? storedOrder({1}, 4, "Atlas Hardware") : newOrder(c.lines ? std::initializer_list<int> {1} : std::initializer_list<int> {});
        order->customer->customer_id = 4;
        order->customer->customer_name = "Atlas Hardware";
        if (c.state == S::kStateNew)
            order->isInEdit = c.inEdit;
        auto screen = open(order, c.state);
        EXPECT_EQ(screen->btnSave()->tag(), c.saveTag);
        EXPECT_EQ(screen->btnSave()->isEnabled(), c.state != S::kStateSubmitted);
        EXPECT_EQ(!screen->btnDiscountRat()->isHidden(), c.discountShown);
        EXPECT_EQ(screen->txtDiscount()->isEnabled(), c.discountShown);
        // The amount field sits 2 points higher while it can be edited.
        EXPECT_EQ(screen->txtDiscount()->frame().y(), c.discountShown ? 13 : 15);
        EXPECT_EQ(screen->btnSubmit()->isEnabled(), c.submitEnabled);
        EXPECT_EQ(screen->btnViewAsPDF()->isEnabled(), c.pdfEnabled);
        EXPECT_EQ(screen->btnSubmit()->isHidden(), c.state == S::kStateSubmitted);
        EXPECT_EQ(screen->txtAddress()->isHidden(), !c.customersShown);
        EXPECT_EQ(screen->txtCustomer()->isEnabled(), c.state == S::kStateNew);
        // The currency comes with the lines, so an empty order has neither a currency nor a total
        // to show.
        if (!c.lines) {
            EXPECT_EQ(screen->lblOriginalTotal()->text(), "");
            EXPECT_EQ(screen->lblCurrency()->text(), "");
            EXPECT_FALSE(order->currency);
        }
        if (auto cell = c.lines ? lineCell(0) : nullptr) {
            EXPECT_EQ(cell->readOnly(), c.state != S::kStateNew);
        }
        // Back to the list, so that the next case pushes its screen onto the same starting point.
        m_navigation->popToRootViewController(false);
        m_driver->settle();
    }
}

TEST_F(OrderScreens, TheAddressLineFollowsTheInterfaceLanguage)
{
    auto screen = open(storedOrder({1}, sample_customers::kLocalCustomer, "Lakeside Outfitters"), QuoteOrderViewController::kStateSaved);
    EXPECT_EQ(screen->txtAddress()->text(), "77 Lake Avenue, Milwaukee, WI 53202");
    // The language changes while the screen is open, so the screen has to rebuild its own line.
    // English puts the street first and commas between the parts, Chinese goes from the state down
    // to the street and uses spaces.
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    advance(0.5);
    EXPECT_EQ(screen->txtAddress()->text(), "WI Milwaukee 77 Lake Avenue 53202");
    EXPECT_EQ(screen->btnSave()->titleForState(ui::StateNormal), text("EDIT"));
}

TEST_F(OrderScreens, TheAddressLineJoinsOnlyThePartsPresent)
{
    struct Case {
        const char* street;
        const char* state;
        const char* zip;
        const char* english;
        const char* chinese;
    };
    // The street, the state and the zip code are taken away in turn while the city stays. A street
    // of one blank counts as absent, and a zip code without a state follows the comma directly, as
    // in "Milwaukee, 53202".
    for (const auto& c : {Case{"", "WI", "53202", "Milwaukee, WI 53202", "WI Milwaukee 53202"},
                          Case{"", "", "", "Milwaukee", "Milwaukee"},
                          Case{" ", "", "53202", "Milwaukee, 53202", "Milwaukee 53202"},
                          Case{"77 Lake Avenue", "WI", "", "77 Lake Avenue, Milwaukee, WI", "WI Milwaukee 77 Lake Avenue"}}) {
        SCOPED_TRACE(c.english);
        // The row is changed before the screen opens, because the address is read at that point.
        runSql(std::string("update kalvoria_customer_address set address = '") + c.street + "', state = '" + c.state + "', zip_code = '"
               + c.zip + "' where id = -2");
        // The round before ended in Chinese, so each one has to set English again.
        LanguageManager::sharedInstance()->setCurrentLanguage(1);
        auto screen = open(storedOrder({1}, sample_customers::kLocalCustomer, "Lakeside Outfitters"), QuoteOrderViewController::kStateSaved);
        EXPECT_EQ(screen->txtAddress()->text(), c.english);
        LanguageManager::sharedInstance()->setCurrentLanguage(2);
        advance(0.5);
        EXPECT_EQ(screen->txtAddress()->text(), c.chinese);
        m_navigation->popToRootViewController(false);
        m_driver->settle();
    }
}

TEST_F(OrderScreens, EveryHeaderCaptionEndsClearOfItsFieldInEitherLanguage)
{
    auto screen = open(newOrder({1}), QuoteOrderViewController::kStateNew);
    const std::pair<const char*, std::shared_ptr<ui::View>> captions[] = {
        {"ORDERTIME", screen->lblOrderTime()}, {"NOTE", screen->txtNote()},
        {"CUSTOMER", screen->txtCustomer()}, {"ADDRESS", screen->txtAddress()}};
    for (int language : {1, 2}) {
        LanguageManager::sharedInstance()->setCurrentLanguage(language);
        advance(0.5);
        for (const auto& [key, field] : captions) {
            auto caption = std::dynamic_pointer_cast<ui::Label>(m_driver->findByText(text(key) + ":", screen->view()));
            ASSERT_TRUE(caption) << key;
            // The width of the text itself is measured, in a space of 1000 points where it does
            // not wrap. The label's frame would hide a caption that is too long for it. At least 4
            // points must stay free before the field.
            double width = ui::measureText(caption->text(), ui::TextStyle{caption->font()}, 1000, 30).width;
            EXPECT_LE(caption->frame().x() + width + 4, field->frame().x()) << key << " in language " << language;
        }
    }
}

TEST_F(OrderScreens, ATypedAmountSetsTheRateAndARefusedOneChangesNothing)
{
    auto order = newOrder({1});
    auto screen = open(order, QuoteOrderViewController::kStateNew);
    double total = order->total();
    ASSERT_GT(total, 0);
    // Builds an amount with two decimals from a share of the total, in the form the field accepts.
    auto amount = [&](double fraction) { return core::NumberFormat::fixed(total * fraction, 2); };

    edit(*screen->txtDiscount(), amount(0.9));
    // discount() is the amount left to pay and not the part taken off: typing 0.9 of the total
    // gives a rate of 90.
    EXPECT_NEAR(order->discountRat, 90, 0.01);
    EXPECT_NEAR(order->discount(), total * 0.9, 0.005);
    edit(*screen->txtDiscount(), amount(1.5));
    EXPECT_NEAR(order->discountRat, 150, 0.01) << "no upper bound";

    double before = order->discount();
    // One decimal is not enough, and neither is an empty field. The refused text stays for
    // correction while the order keeps its last good amount.
    for (const char* refused : {"12.5", ""}) {
        SCOPED_TRACE(refused);
        edit(*screen->txtDiscount(), refused);
        EXPECT_EQ(answer(0), "999: " + text("PLEASEINPUTAPOSITIVENUMBER"));
        EXPECT_EQ(screen->txtDiscount()->text(), refused);
        EXPECT_EQ(order->discount(), before);
    }
}

TEST_F(OrderScreens, ThePopoverShowsTheRoundedRateAndSetsTheAmountFromIt)
{
    auto order = newOrder({1});
    // A rate of 33.333… is shown as "33.33", which is the display alone and does not touch the
    // order.
    order->discountRat = 100.0 / 3;
    auto screen = open(order, QuoteOrderViewController::kStateNew);
    m_driver->tap(screen->btnDiscountRat());
    advance(0.5);
    EXPECT_TRUE(screen->discountPopover()->isPopoverVisible());
    EXPECT_EQ(screen->discountPopController()->txtDiscountRat()->text(), "33.33");
    // A rate of 0 is accepted and makes the amount 0. The amount field follows with two decimals,
    // and the order counts as changed.
    screen->discountRatChanged(0);
    EXPECT_EQ(order->discount(), 0);
    EXPECT_EQ(screen->txtDiscount()->text(), "0.00");
    EXPECT_TRUE(screen->isOrderChanged());
}

TEST_F(OrderScreens, WithATotalOfZeroATypedAmountLeavesTheRate)
{
    auto order = newOrder({1});
    // With a total of 0 no rate can be worked out, since that would divide by zero. The typed
    // amount of 40 is taken as it is and the rate stays at 100.
    order->items[0]->finalPrice = 0;
    auto screen = open(order, QuoteOrderViewController::kStateNew);
    edit(*screen->txtDiscount(), "40.00");
    EXPECT_EQ(order->discount(), 40);
    EXPECT_EQ(order->discountRat, 100);
}

TEST_F(OrderScreens, TheFooterRidesAboveTheKeyboardOfEitherInputLanguage)
{
    auto screen = open(newOrder({1}), QuoteOrderViewController::kStateNew);
    // The Chinese keyboard takes 54 points more: the footer goes from 346 to 292, and the table
    // shrinks by the same amount, from 199 to 145.
    for (auto [language, footerY, tableHeight] : {std::tuple{"en", 346.0, 199.0}, std::tuple{"zh-Hans", 292.0, 145.0}}) {
        SCOPED_TRACE(language);
        m_window->setInputLanguage(language);
        ASSERT_TRUE(screen->txtDiscount()->becomeFirstResponder());
        advance(0.5);
        EXPECT_FALSE(screen->keyboardTimerRuns()) << "the timer acts once";
        EXPECT_EQ(screen->footer()->frame().y(), footerY);
        EXPECT_EQ(screen->tblItems()->frame().height(), tableHeight);
        // The input method changes while the keyboard is up.
        m_window->setInputLanguage(std::string(language) == "en" ? "zh-Hans" : "en");
        // No time passes between the change of input language and this check, so the footer has to
        // move at once and not on the timer.
        EXPECT_EQ(screen->footer()->frame().y(), std::string(language) == "en" ? 292 : 346);
        (void)screen->txtDiscount()->resignFirstResponder();
        advance(0.5);
        // Once the keyboard is gone both frames must be exactly the starting ones. A small error
        // would otherwise add up with each edit.
        EXPECT_EQ(screen->footer()->frame(), QuoteOrderViewController::kFooterFrame);
        EXPECT_EQ(screen->tblItems()->frame(), QuoteOrderViewController::kTableFrame);
    }
}

TEST_F(OrderScreens, APhysicalKeyboardLeavesTheFooterAndTheLinesWhereTheyAre)
{
    auto screen = open(newOrder({1, 2}), QuoteOrderViewController::kStateNew);
    // The amount is typed on the on-screen keyboard, then on a physical one, then on the
    // on-screen one again.
    m_driver->tap(screen->txtDiscount());
    advance(0.5);
    ASSERT_EQ(screen->footer()->frame().y(), 346);
    // A key on the physical keyboard takes the on-screen one away while the field keeps the focus,
    // so the footer must come down without an end of editing.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("1"));
    advance(0.5);
    EXPECT_EQ(screen->footer()->frame(), QuoteOrderViewController::kFooterFrame);
    EXPECT_EQ(screen->tblItems()->frame(), QuoteOrderViewController::kTableFrame);
    // A finger on the field that already has the focus brings the on-screen keyboard back.
    m_window->sendFingerTouch(9, ui::TouchPhase::Began, m_driver->centerOf(*screen->txtDiscount()));
    m_window->sendFingerTouch(9, ui::TouchPhase::Ended, m_driver->centerOf(*screen->txtDiscount()));
    advance(0.5);
    EXPECT_EQ(screen->footer()->frame().y(), 346);
    (void)screen->txtDiscount()->resignFirstResponder();
    advance(0.5);

    // With the physical keyboard in use from the start.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Escape>"));
    // A physical key has been pressed before the field gets the focus, so no on-screen keyboard
    // comes up and nothing may move.
    m_driver->tap(screen->txtDiscount());
    advance(0.5);
    EXPECT_EQ(screen->footer()->frame(), QuoteOrderViewController::kFooterFrame);
    EXPECT_EQ(screen->tblItems()->frame(), QuoteOrderViewController::kTableFrame);
    (void)screen->txtDiscount()->resignFirstResponder();
    advance(0.5);
    // The quantity fields of the lines follow the same rule as the amount field.
    ASSERT_TRUE(lineCell(1)->quantityTextField()->becomeFirstResponder());
    advance(0.5);
    EXPECT_EQ(screen->tblItems()->frame(), QuoteOrderViewController::kTableFrame);
}

TEST_F(OrderScreens, LineCellsAreTaggedFittedAndAChangeDropsAFixedAmount)
{
    auto order = newOrder({1, 2});
    auto screen = open(order, QuoteOrderViewController::kStateNew);
    auto cell = lineCell(1);
    ASSERT_TRUE(cell);
    // A line's tag is 6500 plus its row, so the second line has 6501. Alerts and image taps use
    // the same numbers.
    EXPECT_EQ(cell->tag(), 6501);
    EXPECT_EQ(cell->txtDiscountPrice()->frame().maxX(), cell->subTotalLabel()->frame().x() - 10);
    // A typed amount is fixed at 10 until a line changes. The new quantity then drops it, and the
    // amount is worked out from the total and the rate again.
    edit(*screen->txtDiscount(), "10.00");
    EXPECT_EQ(order->discount(), 10);
    edit(*cell->quantityTextField(), "3");
    EXPECT_EQ(order->items[1]->quantity, 3);
    EXPECT_NEAR(order->discount(), order->total() * order->discountRat / 100, 1e-9) << "the amount follows the rate again";
    EXPECT_EQ(screen->txtDiscount()->text(), Formatting::doubleFormate(order->discount()));
    EXPECT_EQ(screen->tblItems()->frame(), QuoteOrderViewController::kTableFrame);
}

TEST_F(OrderScreens, AZeroQuantityAsksAndCancelBringsTheOldQuantityBack)
{
    auto order = newOrder({1});
    auto screen = open(order, QuoteOrderViewController::kStateNew);
    auto cell = lineCell(0);
    // 1500 is chosen because it is shown as "1,500". When the old quantity returns to the field,
    // the separator must not make the text count as a wrong number.
    edit(*cell->quantityTextField(), "1500");
    edit(*cell->quantityTextField(), "0");
    // Button 0 is Cancel. The line is neither removed nor left at 0.
    EXPECT_EQ(answer(0), "6500: " + text("DELETE_PRODUCT_FROM_ORDER"));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "the old quantity is taken back without a refusal";
    EXPECT_EQ(order->items.size(), 1u);
    EXPECT_EQ(order->items[0]->quantity, 1500);
    EXPECT_EQ(cell->quantityTextField()->text(), "1,500");
    EXPECT_EQ(screen->txtDiscount()->text(), Formatting::doubleFormate(order->discount()));
}

TEST_F(OrderScreens, ADeletedLineLeavesTheStoreAtOnceWithItsOrdersTotals)
{
    auto order = storedOrder({1, 2}, 4, "Atlas Hardware");
    auto id = std::to_string(order->serial);
    auto screen = open(order, QuoteOrderViewController::kStateSaved);
    // A stored order not in edit can still lose a line by a swipe.
    screen->commitEditingStyle(*screen->tblItems(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    // Button 1 confirms. The deletion goes to the database at once, without a Save.
    EXPECT_EQ(answer(1), "6500: " + text("DELETE_PRODUCT_FROM_ORDER"));
    ASSERT_EQ(order->items.size(), 1u);
    // Works out the new total from the one line that is left, for comparison with the stored one.
    double left = order->items[0]->quantity * order->items[0]->finalPrice;
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order_item where order_id = " + id), std::vector<std::string>{"1"});
    // The database does the comparing: both equations hold when the query gives 1. The stored
    // discount must match the new total at the stored rate.
    EXPECT_EQ(rows("select order_total = " + std::to_string(left) + " and order_discount = order_total * discount_rat / 100 from kalvoria_quote_order where order_id = " + id),
              std::vector<std::string>{"1"});
    // The deletion is already stored, so leaving the screen has nothing to ask about.
    EXPECT_FALSE(screen->isOrderChanged());

    // The last line: the order stays stored, without lines and with a discount of 0.
    screen->commitEditingStyle(*screen->tblItems(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    (void)answer(1);
    EXPECT_TRUE(order->items.empty());
    // Reads the number of lines and the stored discount in one text. "0,0.0" means that no line is
    // left while the order's own row still exists.
    EXPECT_EQ(rows("select count(*) || ',' || (select order_discount from kalvoria_quote_order where order_id = " + id
                   + ") from kalvoria_quote_order_item where order_id = " + id),
              std::vector<std::string>{"0,0.0"});
    EXPECT_EQ(screen->lblOriginalTotal()->text(), "");
}

TEST_F(OrderScreens, TheLastLineOfANewOrderGoesOnlyInMemory)
{
    auto order = newOrder({1});
    auto screen = open(order, QuoteOrderViewController::kStateNew);
    // A new order has no row in the database yet, so the deletion must not create one. With the
    // last line the currency goes too.
    screen->commitEditingStyle(*screen->tblItems(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    (void)answer(1);
    EXPECT_TRUE(order->items.empty());
    EXPECT_FALSE(order->currency);
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string>{"0"});
}

TEST_F(OrderScreens, AFailedLineDeleteKeepsTheLine)
{
    auto order = storedOrder({1}, 4, "Atlas Hardware");
    auto screen = open(order, QuoteOrderViewController::kStateSaved);
    // The trigger makes the database refuse each deletion of a line. The screen has to keep the
    // line in that case, or it would show less than what is stored.
    runSql("create trigger refuse before delete on kalvoria_quote_order_item begin select raise(abort, 'refused'); end");
    screen->commitEditingStyle(*screen->tblItems(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    (void)answer(1);
    EXPECT_EQ(order->items.size(), 1u);
    EXPECT_EQ(screen->tblItems()->numberOfRowsInSection(0), 1);
}

TEST_F(OrderScreens, TheProductOfALineOpensAsViewerOrAsLineEditor)
{
    auto order = storedOrder({3, 1}, 4, "Atlas Hardware");
    auto screen = open(order, QuoteOrderViewController::kStateSaved);
    // 6500 stands for row 0. Before EDIT the product opens for viewing, without the count field
    // and the button that adds it to an order.
    screen->tapImage(6500);
    advance(1);
    auto viewer = std::dynamic_pointer_cast<ProductDetailController>(m_navigation->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->addToOrderBtn()->isHidden());
    EXPECT_TRUE(viewer->countTextField()->isHidden());
    EXPECT_TRUE(viewer->_tapToLeftProduct()->isHidden());
    screen->back();
    advance(1);
    EXPECT_TRUE(onTop(screen));

    // The same button first means EDIT and then SAVE. Its changed tag shows that the order can be
    // edited now.
    m_driver->tap(screen->btnSave());
    advance(0.5);
    ASSERT_EQ(screen->btnSave()->tag(), QuoteOrderViewController::kSaveTag);
    screen->tapImage(6501);
    advance(1);
    auto editor = std::dynamic_pointer_cast<ProductDetailController>(m_navigation->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->countTextField()->isHidden());
    // Each line was made with a quantity of 2, and the editor starts from the line's quantity.
    EXPECT_EQ(editor->countTextField()->text(), "2");
    // Edited to the other line's attributes and SKU: the two merge, saturating.
    auto edited = std::make_shared<kalvoria_product_Entity>(*order->items[1]->product);
    // The second line is given the SKU and the attributes of the first, which makes them the same
    // article. Adding 2 to the largest int would overflow, so the merged quantity has to stop at
    // that largest value.
    edited->product_sku = order->items[0]->sku;
    edited->attributes = order->items[0]->attributes;
    edited->count = std::numeric_limits<int>::max();
    screen->saveOrderItem(edited, 1);
    ASSERT_EQ(order->items.size(), 1u);
    EXPECT_EQ(order->items[0]->quantity, std::numeric_limits<int>::max());
    EXPECT_TRUE(screen->isOrderChanged());
    // Without a match the line takes the attributes and the count.
    edited->product_sku = std::string("other");
    edited->attributes = std::string("Colour:Red");
    edited->count = 4;
    // One line is left after the merge, at index 0. No other line matches now, so the values are
    // written into it.
    screen->saveOrderItem(edited, 0);
    EXPECT_EQ(order->items[0]->attributes, "Colour:Red");
    EXPECT_EQ(order->items[0]->quantity, 4);
}

TEST_F(OrderScreens, SaveStoresTheOrderAndLeavesOnTheAnswer)
{
    auto order = newOrder({1});
    auto screen = open(order, QuoteOrderViewController::kStateNew);
    // An empty customer field is allowed for Save. A name that nobody has is not, as the next test
    // shows.
    screen->txtCustomer()->setText("");
    m_driver->tap(screen->btnSave());
    EXPECT_EQ(answer(0), "1005: " + text("SAVEDSUCCESS")) << "a new order may be saved without customer";
    // The screen leaves when the notice is answered, and the store's current order is cleared with
    // it.
    EXPECT_TRUE(onTop(m_list));
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order_item"), std::vector<std::string>{"1"});
    EXPECT_FALSE(QuoteOrderStore::sharedQuoteOrderStore()->curQuoteOrder());
}

TEST_F(OrderScreens, AnUnknownCustomerOrAFailedStoreChangesNothing)
{
    auto order = newOrder({1});
    auto screen = open(order, QuoteOrderViewController::kStateNew);
    // The quote in the name has to reach the search as plain text. Nobody has that name, so the
    // order's customer id becomes 0, and both Save and Submit refuse it.
    edit(*screen->txtCustomer(), "Nobody ' or 1=1 --");
    EXPECT_EQ(order->customer->customer_id, 0);
    m_driver->tap(screen->btnSave());
    EXPECT_EQ(answer(0), "0: " + text("CUSTOMERNOTEXIST"));
    m_driver->tap(screen->btnSubmit());
    EXPECT_EQ(answer(0), "0: " + text("CUSTOMERNOTEXIST"));
    // With a known customer the save gets past the first check, so the failure that follows comes
    // from the database.
    edit(*screen->txtCustomer(), "Atlas Hardware");
    runSql("create trigger refuse before insert on kalvoria_quote_order begin select raise(abort, 'refused'); end");
    m_driver->tap(screen->btnSave());
    EXPECT_EQ(answer(0), "0: " + text("FAILED"));
    // After a failed save the screen stays open with its line, so the user can try again.
    EXPECT_TRUE(onTop(screen));
    EXPECT_EQ(order->items.size(), 1u);
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string>{"0"});
}

TEST_F(OrderScreens, TheBackButtonAsksOnlyWhenSomethingIsUnsaved)
{
    // A new order without lines, untouched: no question.
    auto screen = open(newOrder({}), QuoteOrderViewController::kStateNew);
    m_driver->tap(screen->btnBack());
    advance(1);
    EXPECT_TRUE(onTop(m_list));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    // With lines: asked even untouched; "NOTSAVE" leaves without storing.
    screen = open(newOrder({1}), QuoteOrderViewController::kStateNew);
    m_driver->tap(screen->btnBack());
    // In this question button 0 leaves without saving and button 1 saves. The question at the end
    // of the application has another order of buttons.
    EXPECT_EQ(answer(0), "1010: " + text("SAVECHANGES"));
    EXPECT_TRUE(onTop(m_list));
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string>{"0"});

    // A stored order after EDIT with nothing touched: no question, the store's order cleared.
    screen = open(storedOrder({1}, 4, "Atlas Hardware"), QuoteOrderViewController::kStateSaved);
    m_driver->tap(screen->btnSave());
    // EDIT makes this order the store's current one, so that products from the catalogue go into
    // it. Leaving has to undo that.
    EXPECT_EQ(QuoteOrderStore::sharedQuoteOrderStore()->curQuoteOrder(), screen->quoteOrder());
    m_driver->tap(screen->btnBack());
    advance(1);
    EXPECT_TRUE(onTop(m_list));
    EXPECT_FALSE(QuoteOrderStore::sharedQuoteOrderStore()->curQuoteOrder());

    // Touched: "SAVE" saves, and the answer to the success leaves.
    screen = open(storedOrder({1}, 4, "Atlas Hardware"), QuoteOrderViewController::kStateSaved);
    m_driver->tap(screen->btnSave());
    // A change of the note alone is enough to make leaving ask.
    edit(*screen->txtNote(), "call first");
    m_driver->tap(screen->btnBack());
    EXPECT_EQ(answer(1), "1010: " + text("SAVECHANGES"));
    // The save brings its own notice, and the screen leaves when that is answered, not when the
    // question is.
    EXPECT_EQ(answer(0), "1005: " + text("SAVEDSUCCESS"));
    EXPECT_TRUE(onTop(m_list));
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order where customer_note = 'call first'"), std::vector<std::string>{"1"});
}

TEST_F(OrderScreens, EndingTheApplicationAsksFirstAsLeavingDoes)
{
    // Counts how often the application would really have ended. It goes up to 2 over the whole
    // test, once for Save and once for Don't Save.
    int ended = 0;
    auto end = [&ended] { ++ended; };
    // Needs a visible alert, since it reads the alert without checking for null.
    auto question = [&] { return std::to_string(shownAlert()->tag()) + ": " + shownAlert()->message(); };
    std::vector<std::string> buttons {text("CANCEL"), text("SAVE"), text("NOTSAVE")};

    // Cancel stays; asking twice shows one question; Save stores what is being typed, then ends.
    auto screen = open(storedOrder({1}, 4, "Atlas Hardware"), QuoteOrderViewController::kStateSaved);
    EXPECT_FALSE(screen->hasUnsavedChanges());
    m_driver->tap(screen->btnSave());
    ASSERT_TRUE(screen->txtNote()->becomeFirstResponder());
    // The field keeps the focus here, so the text has not been taken over by the end of an edit.
    // The screen must count it as a change all the same, and Save must store it.
    screen->txtNote()->setText("deliver at nine");
    ASSERT_TRUE(screen->hasUnsavedChanges());
    screen->askBeforeEnding(end);
    // A second request to end while the question stands must not put another one on top.
    screen->askBeforeEnding(end);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    auto asked = shownAlert();
    EXPECT_EQ(question(), "1012: " + text("SAVECHANGES"));
    EXPECT_EQ((std::vector<std::string>{asked->buttonTitleAtIndex(0), asked->buttonTitleAtIndex(1), asked->buttonTitleAtIndex(2)}), buttons);
    EXPECT_EQ(asked->defaultButtonIndex(), 1) << "Return saves";
    answer(0);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(onTop(screen));
    // Cancel has closed the first question, so asking again must work.
    screen->askBeforeEnding(end);
    answer(1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "no success notice holds the end";
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order where customer_note = 'deliver at nine'"), std::vector<std::string>{"1"});

    // Save with a customer that does not exist says so and does not end.
    screen = open(newOrder({1}), QuoteOrderViewController::kStateNew);
    // A name that nobody has makes the save fail, so the screen reports it and does not call the
    // function that ends the application.
    edit(*screen->txtCustomer(), "Nobody");
    screen->askBeforeEnding(end);
    EXPECT_EQ(answer(1), "1012: " + text("SAVECHANGES"));
    EXPECT_EQ(question(), "0: " + text("CUSTOMERNOTEXIST"));
    answer(0);
    EXPECT_EQ(ended, 1);

    // Don't Save ends without storing.
    screen->askBeforeEnding(end);
    answer(2);
    EXPECT_EQ(ended, 2);
    // The one row is the order stored earlier in this test. The new order has left nothing behind.
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string>{"1"});
}

TEST_F(OrderScreens, APickedCustomerStaysTheOrdersAmongNamesakes)
{
    // A second published customer of the same name as a device-made one.
    runSql("insert into kalvoria_customer (customer_id, customer_name, customer_publish) values (90, 'Lakeside Outfitters', 1)");
    auto order = newOrder({1});
    auto screen = open(order, QuoteOrderViewController::kStateNew);
    // The name is typed key by key here, as the suggestions follow the typing.
    ASSERT_TRUE(screen->txtCustomer()->becomeFirstResponder());
    m_driver->typeText("Lakes");
    advance(0.5);
    EXPECT_TRUE(screen->popResult()->isPopoverVisible());
    std::shared_ptr<PersonInfo> local;
    // Two suggestions bear the same name, so the right one is found by its id.
    for (const auto& person : screen->tableResult()->arrResult())
        if (person->pid == sample_customers::kLocalCustomer)
            local = person;
    ASSERT_TRUE(local);
    screen->didSelectCell(local);
    (void)screen->txtCustomer()->resignFirstResponder();
    advance(0.5);
    // Ending the edit must not look the name up again, as that could find customer 90 instead of
    // the picked one.
    EXPECT_EQ(order->customer->customer_id, sample_customers::kLocalCustomer);
    EXPECT_EQ(screen->txtAddress()->text(), "77 Lake Avenue, Milwaukee, WI 53202");
    m_driver->tap(screen->btnSubmit());
    // This question comes for a customer that exists on the device alone. Seeing it shows that the
    // order still holds the picked customer and not the namesake.
    EXPECT_EQ(answer(0), "1011: " + text("SUBMITORDERALERT")) << "the device-only check sees the picked customer";
}

TEST_F(OrderScreens, ThePickersSearchRunsAsideTheNewestKeystrokeWinsAndLeavingDropsIt)
{
    // The searches wait on this queue until the test drains it, so the order of keystrokes and
    // results is fixed.
    auto queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
    core::WorkQueue::setShared(queue);
    // Gives the shared queue back when the test ends, also when a failed ASSERT leaves it early.
    struct Restore {
        ~Restore() { core::WorkQueue::setShared(nullptr); }
    } restore;
    // Finds the customer by id, as the other tests do, and gives null when it is not among the
    // results.
    auto localIn = [](const CustomerDataModel::PersonList& found) {
        for (const auto& person : found)
            if (person->pid == sample_customers::kLocalCustomer)
                return person;
        return std::shared_ptr<PersonInfo>();
    };
    auto screen = open(newOrder({1}), QuoteOrderViewController::kStateNew);
    ASSERT_TRUE(screen->txtCustomer()->becomeFirstResponder());
    m_driver->typeText("7");
    advance(0.1);
    // The search has been asked for but has not run, so nothing can be shown yet.
    EXPECT_TRUE(screen->isSearchingCustomers());
    EXPECT_FALSE(screen->popResult()->isPopoverVisible());
    // Each keystroke drops the search of the one before, the emptied text too: "Lakes" lands alone.
    m_driver->pressKey(ui::Key::Backspace);
    m_driver->typeText("Lakes");
    // Runs all the waiting searches at once. Time is then given to the main loop so that the last
    // result can land.
    queue->drain();
    advance(0.5);
    EXPECT_FALSE(screen->isSearchingCustomers());
    ASSERT_TRUE(screen->popResult()->isPopoverVisible());
    auto local = localIn(screen->tableResult()->arrResult());
    ASSERT_TRUE(local);
    EXPECT_EQ(local->name, "Lakeside Outfitters");
    // Each name must fit the last text. A person found by the first "7" would show that an older
    // search had landed too.
    for (const auto& person : screen->tableResult()->arrResult())
        EXPECT_NE(person->name.find("Lake"), std::string::npos) << person->name;

    // A pick before the search of the last keystroke lands: the pop-over stays closed.
    m_driver->typeText("i");
    // The pick has to drop the waiting search. Otherwise the pop-over would open again over a
    // customer who is already chosen.
    screen->didSelectCell(local);
    queue->drain();
    advance(0.5);
    EXPECT_FALSE(screen->isSearchingCustomers());
    EXPECT_FALSE(screen->popResult()->isPopoverVisible());
    EXPECT_EQ(screen->txtCustomer()->text(), "Lakeside Outfitters");

    // A keystroke, then the screen goes before its search lands.
    m_driver->typeText("x");
    ASSERT_TRUE(screen->isSearchingCustomers());
    // Weak pointers watch whether anything still holds the screen and its result table.
    std::weak_ptr<QuoteOrderViewController> gone = screen;
    std::weak_ptr<SearchResultTableView> results = screen->tableResult();
    (void)screen->txtCustomer()->resignFirstResponder();
    (void)m_navigation->popViewController(false);
    m_driver->settle();
    screen.reset();
    m_screen.reset();
    // The search is still waiting at this point and must not keep the screen alive.
    EXPECT_TRUE(gone.expired());
    // Now the search runs with its screen gone. The result has to be dropped, and the result table
    // must be released by then as well.
    queue->drain();
    advance(0.5);
    EXPECT_TRUE(results.expired());
}

TEST_F(OrderScreens, SubmittingForADeviceOnlyCustomerUploadsItFirstThenTheOrderUnderItsServerId)
{
    for (bool withoutEdit : {false, true}) {
        SCOPED_TRACE(withoutEdit ? "stored order, no EDIT" : "new order");
        // The requests of the round before are removed, so that the count below is about this
        // round.
        m_server.clearLog();
        auto screen = withoutEdit ? open(storedOrder({2}, sample_customers::kLocalCustomer, "Lakeside Outfitters"), QuoteOrderViewController::kStateSaved)
                                  : open(newOrder({1}), QuoteOrderViewController::kStateNew);
        if (!withoutEdit)
            edit(*screen->txtCustomer(), "Lakeside Outfitters");
        if (withoutEdit) {
            // Another customer's upload, started elsewhere, is not this screen's.
            auto before = rows("select count(*) from kalvoria_quote_order where uploaded = 1");
            core::NotificationCenter::defaultCenter().post(CustomerDataModel::kUploadNotification, true);
            advance(0.5);
            // The number of submitted orders is compared with the one before, because the first
            // round has already submitted one.
            EXPECT_EQ(rows("select count(*) from kalvoria_quote_order where uploaded = 1"), before);
            EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        }
        m_driver->tap(screen->btnSubmit());
        // Button 1 agrees to upload the customer first.
        EXPECT_EQ(answer(1), "1011: " + text("SUBMITORDERALERT"));
        ASSERT_TRUE(awaitAlert(QuoteOrderViewController::kSubmittedAlertTag));
        EXPECT_EQ(answer(0), "1006: " + text("SUCCESSFULLYSUBMIT"));
        EXPECT_TRUE(onTop(m_list));
        auto log = methods();
        // At least the customer's upload and the order's. The order's must be the last one, so it
        // is read from the end of the log.
        ASSERT_GE(log.size(), 2u);
        auto upload = m_server.requestLog().back();
        // Parsing without exceptions gives a discarded value for bad input, which the next check
        // reports as a plain failure.
        auto sent = nlohmann::json::parse(upload.parameters["syncData"], nullptr, false);
        ASSERT_TRUE(sent.is_object());
        int serverId = sent["order"][0]["customer_id"].get<int>();
        EXPECT_GT(serverId, 0) << "the order went under the customer's server id";
        // The stored order has to carry the same new id that was sent, and not the one given on
        // the device.
        EXPECT_EQ(rows("select count(*) from kalvoria_quote_order where uploaded = 1 and customer_id = " + std::to_string(serverId)),
                  std::vector<std::string>{"1"});
        // The next round needs a device-made customer again.
        ASSERT_TRUE(m_store->saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity> {[] {
            auto made = std::make_shared<kalvoria_customer_Entity>();
            made->customer_id = sample_customers::kLocalCustomer;
            made->customer_name = "Lakeside Outfitters";
            made->customer_info_id = std::string();
            made->customer_publish = 1;
            return made;
        }()}));
        // The customer model must read the new row, or the next round would not find the customer
        // by name.
        CustomerDataModel::sharedInstance()->reloadCustomerData();
    }
}

TEST_F(OrderScreens, AFailedUploadReportsTheServersMessageAndLeavesTheOrderUnsubmitted)
{
    // The fault is limited to the upload of orders, and customer 4 needs no upload of its own, so
    // exactly the step under test fails.
    m_server.setCommandFault("syncData:orders", sample::Fault::withStatus("301"));
    auto screen = open(storedOrder({1}, 4, "Atlas Hardware"), QuoteOrderViewController::kStateSaved);
    m_driver->tap(screen->btnSubmit());
    ASSERT_TRUE(awaitAlert(QuoteOrderViewController::kSubmittedAlertTag));
    // The wait box has to be gone before the result is shown. A tag of 0 means that none is up.
    EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    // The link's text for a status it does not know, as the store passed it.
    auto shown = answer(0);
    // Failure and success share the tag 1006, so the message has to tell them apart. The prefix is
    // 6 characters long, and a longer text means that the message is not empty.
    EXPECT_EQ(shown.substr(0, 6), "1006: ");
    EXPECT_NE(shown, "1006: " + text("SUCCESSFULLYSUBMIT"));
    EXPECT_GT(shown.size(), 6u);
    // The screen leaves after a failure as well. The order stays in the list as not submitted and
    // can be sent again from there.
    EXPECT_TRUE(onTop(m_list));
    EXPECT_EQ(rows("select uploaded from kalvoria_quote_order"), std::vector<std::string>{"0"});
}

// A locked device's "207" ends the wait at once with the reply's message, after the locked-user
// handler has heard of it; the order stays unsubmitted.
TEST_F(OrderScreens, ALockedReplyEndsTheWaitWithItsMessage)
{
    m_server.setCommandFault("syncData:orders", sample::Fault::withStatus("207"));
    auto screen = open(storedOrder({1}, 4, "Atlas Hardware"), QuoteOrderViewController::kStateSaved);
    m_driver->tap(screen->btnSubmit());
    ASSERT_TRUE(awaitAlert(QuoteOrderViewController::kSubmittedAlertTag));
    // The application's handler has been told of the lock by the time the alert is up.
    EXPECT_FALSE(m_application->lockedUser.empty());
    EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    auto alert = ui::AlertView::visibleAlerts().back();
    EXPECT_EQ(alert->title(), text("NOTIFICATION"));
    // There is nothing to choose, just one button to close the notice.
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_NE(answer(0).find(text("207")), std::string::npos) << "the reply's message";
    EXPECT_EQ(rows("select uploaded from kalvoria_quote_order"), std::vector<std::string>{"0"});
}

class OrderList : public OrderScreens {
protected:
    std::shared_ptr<QuoteOrderHistoryTableViewCell> row(int index)
    {
        // Null when the row has no cell or a cell of another kind.
        return std::dynamic_pointer_cast<QuoteOrderHistoryTableViewCell>(m_list->historyOrderTable()->cellForRowAtIndexPath({0, index}));
    }
    // Lets the list's read land.
    void listed()
    {
        // The order matters: the read runs on the work queue first and then hands its result to
        // the main loop, which has to run to take it in.
        core::WorkQueue::shared()->drain();
        core::RunLoop::main().runUntilIdle();
    }
    std::vector<std::string> numbers()
    {
        // Lets a waiting read land before it looks, so callers need not do it themselves. A row
        // whose order cannot be had appears as "(none)".
        listed();
        std::vector<std::string> shown;
        for (std::size_t row = 0; row < m_list->orderCount(); ++row) {
            auto order = m_list->orderAt(row);
            shown.push_back(order ? order->number.value_or("") : "(none)");
        }
        return shown;
    }
};

TEST_F(OrderList, FiltersSearchAndTheSubmitButtons)
{
    auto sent = storedOrder({1}, 4, "Atlas Hardware");
    // Marks the order in the database alone, which spares the test a real upload.
    ASSERT_TRUE(m_store->setQuoteOrdersToUploaded(sent->serial));
    auto open = storedOrder({2}, 7, "7 Seas Trading");
    auto empty = storedOrder({}, 4, "Atlas Hardware");
    m_list->refreshData();
    listed();
    EXPECT_EQ(m_list->orderCount(), 3u);
    EXPECT_FALSE(m_list->btnSubmitAll()->isHidden());
    // The loop does not depend on how the list is sorted: each cell is compared with the order of
    // its own row. An order without lines shows its button disabled, and a submitted one has no
    // button.
    for (int i = 0; i < 3; ++i) {
        auto cell = row(i);
        auto order = m_list->orderAt(size_t(i));
        EXPECT_EQ(cell->btnSubmit()->isHidden(), order->isUploaded());
        EXPECT_EQ(cell->btnSubmit()->isEnabled(), order->hasItems());
        if (!order->hasItems()) {
            EXPECT_EQ(cell->lblPrice()->text(), "0.00");
        }
    }
    // Segment 1 shows the submitted orders. There is nothing left to send among them, so the
    // button for all of them goes.
    m_list->sortSegmentedCtrl()->setSelectedSegmentIndex(1);
    m_list->sortChanged();
    EXPECT_EQ(numbers(), std::vector<std::string>{sent->number.value_or("")});
    EXPECT_TRUE(m_list->btnSubmitAll()->isHidden());
    m_list->sortSegmentedCtrl()->setSelectedSegmentIndex(0);
    m_list->sortChanged();

    // Part of a number in other case, and a text with a quote, which matches nothing and breaks nothing.
    std::string part = open->number->substr(open->number->size() - 6);
    m_list->searchBar()->setText(part);
    m_list->refreshData();
    EXPECT_EQ(numbers(), std::vector<std::string>{*open->number});
    // The name is stored as "7 Seas Trading", so customer names are searched as well and the case
    // does not count.
    m_list->searchBar()->setText("seas");
    m_list->refreshData();
    EXPECT_EQ(numbers(), std::vector<std::string>{*open->number});
    m_list->searchBar()->setText("x' or '1'='1");
    m_list->refreshData();
    EXPECT_TRUE(numbers().empty());
    // The search with the quote has left all three orders in place.
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string>{"3"});
    (void)empty;
}

TEST_F(OrderList, ATapOnADisabledSubmitStaysOnTheButton)
{
    storedOrder({}, 4, "Atlas Hardware");
    m_list->refreshData();
    listed();
    auto submit = row(0)->btnSubmit();
    // The order has no lines, so its button is disabled. The test needs that state for its tap to
    // mean anything.
    ASSERT_FALSE(submit->isEnabled());
    auto navigation = m_list->navigationController();
    auto top = navigation->topViewController();
    m_driver->tap(submit);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), top) << "the row under the button does not open the order";
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

// The list reads on a queue that runs only when drained, so that each test decides when.
class OrderListReads : public OrderList {
protected:
    void SetUp() override
    {
        OrderList::SetUp();
        // Replaced after the base SetUp, so the list's first read has gone through the ordinary
        // queue.
        m_queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
        core::WorkQueue::setShared(m_queue);
    }
    void TearDown() override
    {
        // What is still waiting runs and lands while the screens exist. After that the ordinary
        // queue comes back and the base class clears up.
        m_queue->drain();
        core::RunLoop::main().runUntilIdle();
        core::WorkQueue::setShared(nullptr);
        OrderList::TearDown();
    }
    // Orders of one line for Atlas Hardware, numbered "N1000" on, all made at the same second.
    void storeOrders(int count)
    {
        // The numbers are set by hand, because numbers made from the time would be the same for
        // orders made within one second. This also saves the wait that storedOrder() needs.
        for (int i = 0; i < count; ++i) {
            auto order = newOrder({1});
            order->customer->customer_id = 4;
            order->customer->customer_name = "Atlas Hardware";
            order->number = "N" + std::to_string(1000 + i);
            ASSERT_GT(m_store->saveQuoteOrderReplacingItems(order), 0);
        }
    }
    std::vector<std::string> stored(const std::optional<std::string>& search = std::nullopt)
    {
        // Reads straight from the store, as the measure for what the list should show, in the same
        // sequence.
        std::vector<std::string> all;
        for (const auto& order : m_store->fetchQuoteOrders(0, search))
            all.push_back(order->number.value_or(""));
        return all;
    }
    void type(const std::string& text)
    {
        // The text and the call to the list together stand for one keystroke in the search bar.
        m_list->searchBar()->setText(text);
        m_list->textDidChange(*m_list->searchBar(), text);
    }
    // Runs the read in flight without letting its result land.
    void runReadOnly() { m_queue->drain(); }
    std::shared_ptr<core::WorkQueue> m_queue;
};

TEST_F(OrderListReads, ALongListIsReadAsideAndKeepsOnlyTheOrdersOfAFewPages)
{
    // More orders than the cache holds, by one page and 5 more, so that pages have to be dropped
    // and the last page is a partial one.
    const int count = int(QuoteOrderHistoryController::kCachedOrders + QuoteOrderHistoryController::kPageSize + 5);
    storeOrders(count);
    m_list->refreshData();
    EXPECT_TRUE(m_list->isReadingOrders());
    EXPECT_EQ(m_list->orderCount(), 0u) << "nothing is read on the main loop";
    listed();
    EXPECT_FALSE(m_list->isReadingOrders());
    // The table knows the full number of rows although just one page of orders has been loaded.
    EXPECT_EQ(m_list->historyOrderTable()->numberOfRowsInSection(0), count);
    EXPECT_EQ(m_list->cachedOrderCount(), QuoteOrderHistoryController::kPageSize) << "the first page comes with the list";
    // Going through all rows loads page after page. The limit checked next shows that the earlier
    // ones were let go.
    EXPECT_EQ(numbers(), stored()) << "every row, in the store's order";
    EXPECT_LE(m_list->cachedOrderCount(), QuoteOrderHistoryController::kCachedOrders);
    // One past the last row gives null and not a read beyond the end.
    EXPECT_EQ(m_list->orderAt(std::size_t(count)), nullptr);

    // An order deleted behind the list's back, on a page not kept, leaves an empty row rather
    // than another order or a crash; the next read drops it.
    auto gone = m_store->fetchQuoteOrders(0, std::nullopt)[30]->serial;
    // Removed from the store without telling the list, whose row numbers are now out of date.
    ASSERT_TRUE(m_store->removeQuoteOrder(gone));
    auto cell = std::dynamic_pointer_cast<QuoteOrderHistoryTableViewCell>(m_list->cellForRowAtIndexPath(*m_list->historyOrderTable(), {0, 30}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->lblOrderNum()->text().empty());
    EXPECT_TRUE(cell->btnSubmit()->isHidden());
    m_list->refreshData();
    EXPECT_EQ(numbers(), stored());
    EXPECT_EQ(m_list->orderCount(), std::size_t(count - 1));
}

TEST_F(OrderListReads, KeystrokesFasterThanReadsShowTheLastTextsResultOnly)
{
    storeOrders(3);
    auto seas = storedOrder({2}, 7, "7 Seas Trading");
    m_list->refreshData();
    listed();
    ASSERT_EQ(m_list->orderCount(), 4u);
    // The read for "s" has run but its result has not landed. The later texts have to make it
    // void.
    type("s");
    runReadOnly();
    type("se");
    type("sea");
    EXPECT_EQ(m_list->orderCount(), 4u) << "the list stays as it was until a read lands";
    type("N100");
    // "N100" fits N1000, N1001 and N1002, so three rows are expected from the last text alone.
    EXPECT_EQ(numbers(), stored("N100"));
    EXPECT_EQ(numbers().size(), 3u);
    EXPECT_FALSE(m_list->btnSubmitAll()->isHidden());
    type("seas");
    EXPECT_EQ(numbers(), std::vector<std::string> {*seas->number});
}

TEST_F(OrderListReads, AScreenLeftBeforeItsReadLandsGetsNothing)
{
    storeOrders(2);
    m_list->refreshData();
    listed();
    // Nothing fits "zzz", so if this result landed after all, the count would fall to 0 and give
    // it away.
    type("zzz");
    runReadOnly();
    // The result is already on its way to the main loop when the screen goes, so the cancelling
    // has to work even that late.
    m_list->viewWillDisappear(false);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(m_list->orderCount(), 2u) << "a read cancelled as the screen went does not land";
    EXPECT_FALSE(m_list->isReadingOrders());

    m_list->refreshData();
    // The same with the list itself destroyed: a read that is still waiting must neither keep it
    // alive nor reach it afterwards.
    std::weak_ptr<QuoteOrderHistoryController> gone = m_list;
    m_window->setRootViewController(nullptr);
    m_navigation.reset();
    m_list.reset();
    EXPECT_TRUE(gone.expired());
    listed();
}

// A read that ran before the data changed loses to the read the change brings: a customer sync
// that renames the customer (announced by the customer model's reload), or an order saved on its
// screen before the list appears again.
TEST_F(OrderListReads, DataChangedWhileAReadIsInFlightEndsShown)
{
    storeOrders(1);
    m_list->refreshData();
    // The read has picked up the old name by now, and its result waits to land while the data
    // changes beneath it.
    runReadOnly();
    auto db = DataBaseConnection::sharedDataBase();
    ASSERT_TRUE(db->executeUpdate("update kalvoria_quote_order set customer_name = 'Atlas Renamed'"));
    ASSERT_TRUE(db->executeUpdate("update kalvoria_customer set customer_name = 'Atlas Renamed' where customer_id = 4"));
    // The announcement starts a fresh read. If the older result won, the row would still say
    // "Atlas Hardware".
    core::NotificationCenter::defaultCenter().post(CustomerDataModel::kReloadedNotification);
    listed();
    ASSERT_EQ(m_list->orderCount(), 1u);
    EXPECT_EQ(row(0)->lblCustomer()->text(), "Atlas Renamed");

    m_list->viewWillAppear(false);
    runReadOnly();
    auto late = storedOrder({2}, 7, "7 Seas Trading");
    // The second appearance must read again, although a read was started by the first one before
    // the order existed.
    m_list->viewWillAppear(false);
    EXPECT_EQ(numbers(), stored());
    // The newest order stands first in the store's sequence.
    EXPECT_EQ(numbers().front(), *late->number);
}

TEST_F(OrderList, DeletingAsksAndRemovesTheOrderWithItsLines)
{
    storedOrder({1}, 4, "Atlas Hardware");
    m_list->refreshData();
    listed();
    m_list->commitEditingStyle(*m_list->historyOrderTable(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    // The tag is 4500 for row 0. Cancel leaves the row where it is.
    EXPECT_EQ(answer(0), "4500: " + text("AREYOUSUREDELETEORDER"));
    EXPECT_EQ(m_list->orderCount(), 1u);
    m_list->commitEditingStyle(*m_list->historyOrderTable(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    (void)answer(1);
    // Checked before any read can land, so the row has to be removed by the deletion itself.
    EXPECT_EQ(m_list->orderCount(), 0u) << "the row goes at once";
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order_item"), std::vector<std::string>{"0"});
}

TEST_F(OrderList, SubmitAllSendsTheDevicesCustomersFirstThenEveryOrderWhateverTheSearch)
{
    storedOrder({1}, 4, "Atlas Hardware");
    storedOrder({2}, sample_customers::kLocalCustomer, "Lakeside Outfitters");
    // The search hides the Lakeside order from view. It must be sent nevertheless.
    m_list->searchBar()->setText("Atlas");
    m_list->refreshData();
    listed();
    m_server.clearLog();
    m_driver->tap(m_list->btnSubmitAll());
    EXPECT_EQ(answer(1), std::to_string(QuoteOrderHistoryController::kSubmitAllAlertTag) + ": " + text("SUBMITALLORDERALERT"));
    // The final notice of this run has the tag 0, unlike the one on the order screen.
    ASSERT_TRUE(awaitAlert(0));
    EXPECT_EQ(answer(0), "0: " + text("SUCCESSFULLYSUBMIT"));
    // Both orders are submitted, and a positive customer id shows that the device's customer has
    // been given one by the server.
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order where uploaded = 1 and customer_id > 0"), std::vector<std::string>{"2"});
    auto log = methods();
    // Two requests for the whole run: the customers go together in the first, the orders together
    // in the second.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(m_server.requestLog()[1].parameters["syncData"].find("\"order\""), std::string::npos);
    EXPECT_FALSE(m_list->isNeedSubmit());
}

TEST_F(OrderList, SubmitOneAndAFailedCustomerUploadSendsNoOrder)
{
    auto order = storedOrder({2}, sample_customers::kLocalCustomer, "Lakeside Outfitters");
    m_list->refreshData();
    listed();
    // The customer's upload fails. The order cannot go without it, as it would have no server id
    // to refer to.
    m_server.setCommandFault("syncData:customers", sample::Fault::withStatus("301"));
    m_driver->tap(row(0)->btnSubmit());
    EXPECT_EQ(answer(1), "1000: " + text("SUBMITORDERALERT"));
    // No alert is awaited here. The list clears this flag when the attempt is over, and that ends
    // the wait.
    ASSERT_TRUE(pumpUntil([&] { return !m_list->isNeedSubmit(); }));
    EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    EXPECT_EQ(rows("select uploaded from kalvoria_quote_order"), std::vector<std::string>{"0"});
    // The failed upload of the customer is the one request, and no order followed it.
    EXPECT_EQ(methods().size(), 1u);
}

TEST_F(OrderList, TheWaitingOrderOpensWhenTheListOrAStoredOrdersScreenAppears)
{
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    // No order is current, so the product starts a waiting one.
    ASSERT_TRUE(store->addToOrder(product(1)));
    m_list->viewWillAppear(false);
    advance(1);
    auto screen = std::dynamic_pointer_cast<QuoteOrderViewController>(m_navigation->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->state(), QuoteOrderViewController::kStateNew);
    // The new order has a line that is not stored yet, so it counts as changed from the start.
    EXPECT_TRUE(screen->isOrderChanged());
    // Opening takes the order out of the store's waiting place, or it would open again at the next
    // appearance.
    EXPECT_FALSE(store->addQuoteOrder());
    m_navigation->popToRootViewController(false);
    advance(1);

    auto stored = open(storedOrder({2}, 4, "Atlas Hardware"), QuoteOrderViewController::kStateSaved);
    // Without a current order the next product goes into a waiting order and not into the stored
    // one on the screen.
    store->setCurQuoteOrder(nullptr);
    ASSERT_TRUE(store->addToOrder(product(1)));
    stored->viewDidAppear(false);
    advance(1);
    auto waiting = std::dynamic_pointer_cast<QuoteOrderViewController>(m_navigation->topViewController());
    // The new screen is another one, pushed above the stored order's, which stays unchanged below.
    ASSERT_TRUE(waiting && waiting != stored);
    EXPECT_EQ(waiting->state(), QuoteOrderViewController::kStateNew);
}

// The current and the waiting order across the screens.
TEST_F(OrderList, AnOrderTravelsFromTheCatalogueThroughSaveEditAndSubmit)
{
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    ASSERT_TRUE(store->addToOrder(product(1)));
    m_list->viewWillAppear(false);
    advance(1);
    auto screen = std::dynamic_pointer_cast<QuoteOrderViewController>(m_navigation->topViewController());
    ASSERT_TRUE(screen);
    // The order opened from the catalogue is also the current one, so further products join it.
    EXPECT_EQ(store->curQuoteOrder(), screen->quoteOrder());
    edit(*screen->txtCustomer(), "Atlas Hardware");
    m_driver->tap(screen->btnSave());
    (void)answer(0);
    // After the save no order is current, so a product picked now would start a new one.
    EXPECT_FALSE(store->curQuoteOrder());

    m_list->refreshData();
    listed();
    ASSERT_EQ(m_list->orderCount(), 1u);
    m_list->didSelectRowAtIndexPath(*m_list->historyOrderTable(), {0, 0});
    advance(1);
    screen = std::dynamic_pointer_cast<QuoteOrderViewController>(m_navigation->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->state(), QuoteOrderViewController::kStateSaved);
    EXPECT_FALSE(store->curQuoteOrder()) << "a stored order is not edited before EDIT";
    m_driver->tap(screen->btnSave());
    EXPECT_EQ(store->curQuoteOrder(), screen->quoteOrder());
    // After EDIT the product goes straight into the order on the screen. The table is reloaded by
    // hand because the addition came from outside it.
    ASSERT_TRUE(store->addToOrder(product(2)));
    screen->tblItems()->reloadData();
    EXPECT_EQ(screen->quoteOrder()->items.size(), 2u);
    // The second line has not been saved when Submit is tapped. The two rows found at the end show
    // that submitting stores the order too.
    m_driver->tap(screen->btnSubmit());
    ASSERT_TRUE(awaitAlert(QuoteOrderViewController::kSubmittedAlertTag));
    EXPECT_EQ(answer(0), "1006: " + text("SUCCESSFULLYSUBMIT"));
    EXPECT_TRUE(onTop(m_list));
    EXPECT_FALSE(store->curQuoteOrder());
    EXPECT_EQ(rows("select count(*) from kalvoria_quote_order_item"), std::vector<std::string>{"2"});
    EXPECT_EQ(rows("select uploaded from kalvoria_quote_order"), std::vector<std::string>{"1"});
}

}
