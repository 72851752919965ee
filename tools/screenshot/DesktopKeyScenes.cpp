// Scenes of screens used with a physical keyboard, in English and Chinese: New Customer with the
// form whole while a field is typed into and with its address typed row after row, the order
// screen with its footer in place while the discounted total is typed, and the question the order
// screen asks before the application ends.
#include "Classes/Common/QVTextField.h"
#include "Classes/Customers/CustomerAttributeCell.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/CustomerInfoView.h"
#include "Classes/Customers/CustomerListView.h"
#include "Classes/Customers/CustomerViewController.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Classes/QuoteOrders/QuoteOrderViewController.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tools/sample-customers/SampleCustomers.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"

namespace screenshot {

namespace {

// New Customer with its name typed on a physical keyboard; none when the form did not show.
std::shared_ptr<CustomerInfoView> typedCustomerForm(ui::Window& window, ui::TestDriver& driver, int language)
{
    useSampleCatalogue(language);
    // A failed fill is reported but does not end the function; the steps below still run with
    // whatever customers the store holds.
    if (!sample_customers::fill(*DataAccessManager::sharedDataModel()))
        sceneFailed("the sample customers could not be stored");
    auto shell = showShell(window, driver, UITabBarControllerExt::kTabCustomer);
    auto customers = std::dynamic_pointer_cast<CustomerViewController>(shell->rootOfTab(UITabBarControllerExt::kTabCustomer));
    if (!customers) {
        sceneFailed("the customers tab did not open");
        return nullptr;
    }
    // The customers are read aside before the list takes a new one.
    for (int round = 0; round < 50 && CustomerDataModel::sharedInstance()->isReloading(); ++round) {
        // Each round finishes the work queued aside, then advances the time so that its result can
        // arrive. Fifty rounds of 0.1 make at most five seconds, so a reload that never ends
        // cannot hang the scene.
        core::WorkQueue::shared()->drain();
        driver.advance(0.1);
    }
    driver.tap(customers->customerList()->addNewCustomerButton());
    driver.advance(0.5);
    auto form = customers->customerInfo();
    // Index paths are section, then row: {1, 0} is the NAME row, and section 2 holds the primary
    // address.
    auto name = std::dynamic_pointer_cast<CustomerAttributeCell>(form->tableCustomerInfo()->cellForRowAtIndexPath({1, 0}));
    if (!name) {
        sceneFailed("New Customer shows no NAME row");
        return nullptr;
    }
    (void)driver.typeOnPhysicalKeyboard("<Escape>");
    // The Escape typed above puts the physical keyboard in use before the field begins editing;
    // without it the tap could bring up the on-screen keyboard.
    driver.tap(name->txtAttributeValue());
    (void)driver.typeOnPhysicalKeyboard(language == 2 ? "华东贸易有限公司" : "Harbour Office Supplies");
    driver.advance(1);
    // Any difference from the fixed frame fails the scene, a move as well as a shrink. The form is
    // still returned, so callers get null only when the tab or the NAME row is missing.
    if (form->tableCustomerInfo()->frame() != CustomerInfoView::kTableFrame)
        sceneFailed("the form shrank for a keyboard that is not there");
    return form;
}

// The form is not needed here, because typedCustomerForm() makes the check itself.
void customerFormKeys(ui::Window& window, ui::TestDriver& driver, int language)
{
    (void)typedCustomerForm(window, driver, language);
}

// The primary address typed without pauses, Tab between its rows: each row holds what was typed
// for it, the caret in the last.
void customerAddressKeys(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto form = typedCustomerForm(window, driver, language);
    auto table = form ? form->tableCustomerInfo() : nullptr;
    auto street = table ? std::dynamic_pointer_cast<CustomerAttributeCell>(table->cellForRowAtIndexPath({2, 0})) : nullptr;
    if (!street) {
        sceneFailed("New Customer shows no address rows");
        return;
    }
    // The whole text goes in with one call and no driver time between the rows, so each Tab must
    // have moved the editing on before the next character arrives.
    driver.tap(street->txtAttributeValue());
    (void)driver.typeOnPhysicalKeyboard(language == 2 ? "南京路1号<Tab>上海<Tab>上海市" : "1 Main St<Tab>Springfield<Tab>IL");
    driver.advance(1);
    // The middle row shows errors on both sides: a Tab that acts late leaves part of the city in
    // the street row, and one that is lost adds the state to the city. The cell is looked up again
    // after the typing.
    auto city = std::dynamic_pointer_cast<CustomerAttributeCell>(table->cellForRowAtIndexPath({2, 1}));
    if (!city || city->txtAttributeValue()->text() != (language == 2 ? "上海" : "Springfield"))
        sceneFailed("the city row does not hold what was typed for it");
}

std::shared_ptr<QuoteOrderViewController> showNewOrder(ui::Window& window, ui::TestDriver& driver, int language)
{
    useSampleCatalogue(language);
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    // The order store is shared, so an order left by an earlier scene is dropped before the two
    // products are added.
    store->setCurQuoteOrder(nullptr);
    for (int id : {1, 2}) {
        auto product = DataAccessManager::sharedDataModel()->getProductByProductId(id);
        if (product) {
            // The quantity travels on the product record, so it has to be set before addToOrder()
            // is called.
            product->count = 2;
            (void)store->addToOrder(product);
        }
    }
    auto order = store->createNewQuoteOrder();
    store->setAddQuoteOrder(nullptr);
    auto screen = std::make_shared<QuoteOrderViewController>();
    screen->setState(QuoteOrderViewController::kStateNew);
    screen->setQuoteOrder(order);
    // The order screen is itself the root here, without the shell or its tabs.
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    driver.settle();
    // A product missing from the store is passed over in the loop above; an order left without any
    // line is reported here.
    if (!order || !order->hasItems())
        sceneFailed("the sample order has no lines");
    return screen;
}

void orderAmountKeys(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto screen = showNewOrder(window, driver, language);
    (void)driver.typeOnPhysicalKeyboard("<Escape>");
    // End and three Backspaces take the last three characters off, so a text such as 120.00 is
    // left as 120 with the field still being edited.
    driver.tap(screen->txtDiscount());
    (void)driver.typeOnPhysicalKeyboard("<End><Backspace><Backspace><Backspace>");
    driver.advance(1);
    if (screen->footer()->frame() != QuoteOrderViewController::kFooterFrame)
        sceneFailed("the footer rose for a keyboard that is not there");
}

void orderEndQuestion(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto screen = showNewOrder(window, driver, language);
    (void)driver.typeOnPhysicalKeyboard("<Escape>");
    driver.tap(screen->txtNote());
    (void)driver.typeOnPhysicalKeyboard(language == 2 ? "九点送货" : "Deliver at nine");
    // Asked while the note is still being edited. The callback is empty, since no answer is given.
    screen->askBeforeEnding([] { });
    driver.advance(1);
    auto alerts = ui::AlertView::visibleAlerts();
    // The count is tested first, so front() is not called on an empty list.
    if (alerts.size() != 1 || alerts.front()->numberOfButtons() != 3)
        sceneFailed("the question before the end does not show with its three answers");
}

// Runs while the program initialises its statics; the constant exists only to make the
// registrations happen.
const bool registered = [] {
    registerInBothLanguages("customer-new-keys", customerFormKeys);
    registerInBothLanguages("customer-address-keys", customerAddressKeys);
    registerInBothLanguages("order-amount-keys", orderAmountKeys);
    registerInBothLanguages("order-end-question", orderEndQuestion);
    return true;
}();

}

}
