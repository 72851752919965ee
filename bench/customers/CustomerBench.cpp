// Fills 20,000 customers (the recognised fields and one of the client's own, one or two
// addresses, a contact each) and times, each against one 16.7 ms frame: loading the customer
// model, its searches, and on a headless window the list panel's regrouping by name, city and
// state and its full search with its regrouping, each up to the first frame rendered.
#include "bench/database/BenchSupport.h"

#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/CustomerListView.h"
#include "Classes/Customers/CustomerTable.h"
#include "Core/LanguageManager.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "Database/DataManager/DataAccessManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace bench_support;

namespace {

constexpr int kCustomers = 20000;
constexpr double kFrame = 1.0 / 60;
const char* const kFields[] = {"Phone", "Active", "Address", "City", "State/Province/Region", "Zip Code", "Bank Account", "Segment"};
const char* const kCities[] = {"Springfield", "Riverton", "Lakeside", "Hillview", "Fairmont", "Northgate"};
const char* const kStates[] = {"CA", "NY", "TX", "WA", "IL"};

bool fill(DataAccessManager& store)
{
    RecordList<kalvoria_fields_customer_attribute_Entity> fields;
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        auto field = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
        field->field_id = i + 1;
        field->field_name = std::string(kFields[i]);
        field->display = 1;
        field->published = 1;
        fields.push_back(field);
    }
    RecordList<kalvoria_customer_Entity> customers;
    RecordList<kalvoria_customer_attribute_Entity> values;
    RecordList<kalvoria_customer_address_Entity> addresses;
    RecordList<kalvoria_customer_contact_entity> contacts;
    for (int id = 1; id <= kCustomers; ++id) {
        char number[8];
        std::snprintf(number, sizeof number, "%05d", id);
        auto customer = std::make_shared<kalvoria_customer_Entity>();
        customer->customer_id = id;
        customer->customer_name = std::string("Customer ") + number + " Trading";
        customer->customer_info_id = std::string("C") + number;
        customer->customer_publish = 1;
        customer->customer_ordering = id;
        customers.push_back(customer);
        std::string city = kCities[id % std::size(kCities)];
        std::string state = kStates[id % std::size(kStates)];
        const std::string texts[] = {"555-" + std::string(number), id % 7 ? "YES" : "NO", std::to_string(id) + " Main Street", city, state,
            std::to_string(10000 + id), "DE" + std::string(number), id % 2 ? "Retail" : "Wholesale"};
        for (int f = 0; f < int(std::size(texts)); ++f) {
            auto value = std::make_shared<kalvoria_customer_attribute_Entity>();
            value->attribute_id = id * 10 + f;
            value->customer_id = id;
            value->attribute_fields_id = f + 1;
            value->attribute_value = texts[f];
            values.push_back(value);
        }
        for (int a = 0; a < 1 + id % 2; ++a) {
            auto address = std::make_shared<kalvoria_customer_address_Entity>();
            address->indexId = id * 2 + a;
            address->customerId = id;
            address->customerAddress = std::to_string(a + 1) + " Harbour Road";
            address->customerCity = kCities[(id + a + 1) % std::size(kCities)];
            address->customerState = state;
            address->customerZipCode = std::to_string(20000 + id);
            address->isDefault = a == 0;
            addresses.push_back(address);
        }
        auto contact = std::make_shared<kalvoria_customer_contact_entity>();
        contact->contactID = id;
        contact->customerID = id;
        contact->first_name = std::string("Alex");
        contact->last_name = std::string("Buyer ") + number;
        contacts.push_back(contact);
    }
    // The customers first: their save clears the values and addresses of their ids.
    return store.saveToDatabaseFieldsCustomerAttribute(fields) && store.saveToDatabaseCustomer(customers)
        && store.saveToDatabaseCustomerAttribute(values) && store.saveToDatabaseCustomerAddress(addresses)
        && store.saveToDatabaseCustomerContact(contacts);
}

// The median of five runs, so that one slow pass does not decide the figure.
template <class Work>
double medianSecondsOf(Work work)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(secondsOf(work));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

}

int main()
{
    auto folder = prepareStore("bench-customers");
    // The show-all switch lives in the user defaults: keep them in the bench's folder too.
    setenv("KALVORIA_DEFAULTS_DIR", folder.c_str(), 1);
    auto store = DataAccessManager::sharedDataModel();
    double filled = secondsOf([&] {
        if (!fill(*store)) {
            std::fprintf(stderr, "the customers could not be saved\n");
            std::exit(1);
        }
    });
    auto model = CustomerDataModel::sharedInstance();
    double reload = medianSecondsOf([&] { model->reloadCustomerData(); });
    std::printf("customers: %zu (filled in %.3f s)\n", model->customerInfoDic().size(), filled);
    double read = medianSecondsOf([&] { (void)store->getAllCustomers(true); });
    std::printf("reloadCustomerData: %.1f ms (the store's read %.1f ms)\n", reload * 1000, read * 1000);

    for (const char* text : {"customer 0424", "springfield"}) {
        std::size_t found = 0;
        double search = medianSecondsOf([&] { found = model->customerSearch(std::string(text)).size(); });
        std::printf("customerSearch \"%s\": %zu found in %.2f ms, %.2f of a frame\n", text, found, search * 1000, search / kFrame);
    }

    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    auto window = std::make_shared<ui::Window>();
    ui::TestDriver driver(window);
    auto panel = CustomerListView::create({0, 0, 360, 682});
    window->setRootView(panel);
    window->makeKeyAndVisible();
    panel->setAllCustomerdic(model->customerInfoDic());
    driver.settle();
    (void)window->render();
    const char* groupings[] = {"name", "city", "state"};
    for (int grouping : {CustomerTable::ByCity, CustomerTable::ByState, CustomerTable::ByName}) {
        double regroup = medianSecondsOf([&] {
            panel->tableCustomer()->groupPersonsBy(grouping);
            (void)window->render();
        });
        std::printf("regroup by %s to its first frame: %.2f ms, %.2f of a frame\n", groupings[grouping], regroup * 1000, regroup / kFrame);
    }
    panel->searchBar()->setText("springfield");
    std::size_t listed = 0;
    double fullSearch = medianSecondsOf([&] {
        panel->searchButtonClicked(*panel->searchBar());
        (void)window->render();
        for (const auto& group : panel->tableCustomer()->customerlist())
            listed += group->arrayPersons.size();
    });
    std::printf("full search \"springfield\" with its regrouping to its first frame: %zu listed in %.2f ms, %.2f of a frame\n", listed / 5,
        fullSearch * 1000, fullSearch / kFrame);

    window->setRootView(nullptr);
    panel.reset();
    CustomerDataModel::freeInstance();
    finishStore();
    return 0;
}
