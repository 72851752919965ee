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
#include "tools/samples/LargeClient.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace bench_support;
using namespace samples;

namespace {

constexpr int kCustomers = 20000;
constexpr double kFrame = 1.0 / 60;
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
        if (!fillCustomers(*store, kCustomers)) {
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
    driver.setWaitsForWorkers(false);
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
