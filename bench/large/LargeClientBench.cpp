// A large client beside a small one, in one run: 100,000 products in twenty categories (one in a
// hundred filed under none), 100,000 customers and 10,000 stored orders of two lines, against
// 100 products, 100 customers and 10 orders. On a headless window it measures, on each, the
// longest main-loop pass (the action's own pass, then every pass until its background read has
// landed) and the time until the screen is complete, for: the end of a sync (the customer
// model's reload), the catalogue tab's first open, the customers tab's first open, the order
// list's appearance, a keystroke of its search and its appearance again. The figures of the
// same work done on the main loop as before are printed beside them, and the resident memory
// after it all against the database file. Goal: one 16.7 ms frame, or the small client's figure
// plus 2 ms where building the views already takes longer.
#include "bench/database/BenchSupport.h"

#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Common/ShellPanelHost.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/CustomerViewController.h"
#include "Classes/QuoteOrders/QuoteOrderHistoryController.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Config/ConfigManager.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace bench_support;

namespace {

constexpr double kFrame = 1.0 / 60;

class Shell : public ui::TabBarController, public ShellPanelHost {
public:
    void itemsMove(bool) override { }
};

struct Pass {
    double longest = 0;
    double complete = 0;
};

// The action as one pass of the main loop, then the loop's passes until done(): the longest
// pass, and the time until done. Waiting between passes is not counted as a pass.
template <class Action, class Done>
Pass measure(Action action, Done done)
{
    auto start = std::chrono::steady_clock::now();
    Pass pass;
    pass.longest = secondsOf(action);
    while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
        bool ran = false;
        pass.longest = std::max(pass.longest, secondsOf([&] { ran = core::RunLoop::main().runOnePass(0); }));
        if (!ran)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    pass.complete = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return pass;
}

std::size_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::size_t(std::strtoull(line.c_str() + 6, nullptr, 10)) * 1024;
    }
    return 0;
}

bool fillCatalogue(DataAccessManager& store, int count)
{
    auto catalogue = makeCatalogue(count);
    RecordList<kalvoria_category_Entity> categories;
    for (int id = 1; id <= 20; ++id) {
        auto category = std::make_shared<kalvoria_category_Entity>();
        category->category_id = id;
        category->category_name = "Category " + std::to_string(id);
        category->category_type = std::string("category");
        category->category_publish = 1;
        category->category_ordering = id;
        categories.push_back(category);
    }
    RecordList<kalvoria_product_category_xref_Entity> links;
    for (const auto& product : catalogue.products) {
        auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
        link->product_id = product->product_id;
        link->category_id = product->product_id % 100 == 0 ? 0 : 1 + product->product_id % 20;
        links.push_back(link);
    }
    return store.saveToDatabaseProduct(catalogue.products) && store.saveToDatabasePrice(catalogue.prices)
        && store.saveToDatabaseImage(catalogue.images) && store.saveToDatabaseCategory(categories) && store.saveToDatabasePxrefC(links);
}

bool fillOrders(DataAccessManager& store, int count)
{
    auto unit = store.transaction();
    for (int i = 1; i <= count; ++i) {
        auto order = std::make_shared<QuoteOrderEntity>();
        order->customer->customer_id = i;
        order->customer->customer_name = "Customer " + std::to_string(i);
        order->cdate = std::string("01/05/2026 09:00:00");
        for (int line = 0; line < 2; ++line) {
            auto item = std::make_shared<QuoteOrderItemEntity>();
            item->sku = "SKU-" + std::to_string(i + line);
            item->quantity = line + 1;
            item->price = 10;
            item->finalPrice = 9;
            order->items.push_back(item);
        }
        if (store.saveQuoteOrder(order) == 0)
            return false;
    }
    return unit.commit();
}

struct Figures {
    double syncEndBefore = 0;
    Pass syncEnd;
    double countsBefore = 0;
    Pass catalogueOpen;
    Pass customersOpen;
    double ordersBefore = 0;
    Pass ordersAppear;
    Pass orderKeystroke;
    Pass ordersAgain;
    double databaseBytes = 0;
    double residentBytes = 0;
};

Figures measureClient(int count)
{
    Figures f;
    prepareStore(count > 1000 ? "bench-large" : "bench-small");
    auto store = DataAccessManager::sharedDataModel();
    double filled = secondsOf([&] {
        if (!fillCatalogue(*store, count) || !fillCustomers(*store, count) || !fillOrders(*store, count / 10)) {
            std::fprintf(stderr, "the client could not be filled\n");
            std::exit(1);
        }
    });
    std::printf("client of %d products, %d customers, %d orders filled in %.1f s\n", count, count, count / 10, filled);
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));

    // The end of a sync: before, the customer model was read on the main loop (twice when it
    // did not exist yet); now once, on a worker.
    auto model = CustomerDataModel::sharedInstance();
    f.syncEndBefore = secondsOf([&] { model->reloadCustomerData(); });
    CustomerDataModel::freeInstance();
    f.syncEnd = measure([] { CustomerDataModel::reloadAfterSync(); }, [] { return !CustomerDataModel::sharedInstance()->isReloading(); });

    // The category pane's counts as they were read before: every category's product list.
    f.countsBefore = secondsOf([&] {
        std::size_t counted = store->getAllProducts().size() + store->getProductsByCategory_id(-1).size();
        for (const auto& category : store->getCategoryWithParentCategoryid(0))
            counted += store->getProductsByCategory_id(category->category_id).size();
        if (counted == 0)
            std::printf("(no products counted)\n");
    });
    f.ordersBefore = secondsOf([] { (void)QuoteOrderStore::sharedQuoteOrderStore()->fetchQuoteOrders(0, std::string()); });

    auto window = std::make_shared<ui::Window>();
    ui::TestDriver driver(window);
    auto shell = std::make_shared<Shell>();
    auto catalog = std::make_shared<CatalogViewController>();
    auto customers = std::make_shared<CustomerViewController>();
    auto orders = std::make_shared<QuoteOrderHistoryController>();
    auto navigation = [](const std::shared_ptr<ui::ViewController>& root) {
        auto controller = std::make_shared<ui::NavigationController>(root);
        controller->setNavigationBarHidden(true);
        return controller;
    };
    shell->setViewControllers({std::make_shared<ui::ViewController>(), navigation(catalog), navigation(customers), navigation(orders)});
    window->setRootViewController(shell);
    window->makeKeyAndVisible();
    (void)driver.render();

    f.catalogueOpen = measure(
        [&] {
            shell->setSelectedIndex(1);
            catalog->addCatologView();
            (void)driver.render();
        },
        [&] {
            auto grid = catalog->grid();
            bool landed = grid && !grid->isReadingProducts();
            if (landed)
                (void)driver.render();
            return landed;
        });
    CustomerDataModel::freeInstance();
    f.customersOpen = measure(
        [&] {
            shell->setSelectedIndex(2);
            (void)driver.render();
        },
        [&] {
            bool landed = !CustomerDataModel::sharedInstance()->isReloading();
            if (landed)
                (void)driver.render();
            return landed;
        });
    auto ordersShown = [&] {
        bool landed = !orders->isReadingOrders();
        if (landed)
            (void)driver.render();
        return landed;
    };
    f.ordersAppear = measure(
        [&] {
            shell->setSelectedIndex(3);
            (void)driver.render();
        },
        ordersShown);
    f.orderKeystroke = measure(
        [&] {
            orders->searchBar()->setText("1");
            orders->textDidChange(*orders->searchBar(), "1");
            (void)driver.render();
        },
        ordersShown);
    orders->searchBar()->setText("");
    shell->setSelectedIndex(1);
    (void)driver.render();
    f.ordersAgain = measure(
        [&] {
            shell->setSelectedIndex(3);
            (void)driver.render();
        },
        ordersShown);
    core::WorkQueue::shared()->drain();
    while (core::RunLoop::main().runOnePass(0)) { }

    std::error_code error;
    auto file = DataAccessManager::dataFilePath();
    f.databaseBytes = double(std::filesystem::file_size(file, error));
    f.databaseBytes += double(std::filesystem::file_size(file.string() + "-wal", error) * !error);
    f.residentBytes = double(residentBytes());

    window->setRootViewController(nullptr);
    CustomerDataModel::freeInstance();
    QuoteOrderStore::freeInstance();
    core::WorkQueue::shared()->drain();
    while (core::RunLoop::main().runOnePass(0)) { }
    finishStore();
    return f;
}

void row(const char* what, double small, double large, double goal)
{
    std::printf("%-48s %9.2f ms %9.2f ms %7.2f frames  goal %6.2f ms  %s\n", what, small * 1000, large * 1000, large / kFrame, goal * 1000,
        large <= goal ? "met" : "NOT MET");
}

void row(const char* what, const Pass& small, const Pass& large)
{
    std::string longest = std::string(what) + ": longest pass";
    row(longest.c_str(), small.longest, large.longest, std::max(kFrame, small.longest + 0.002));
    std::string complete = std::string(what) + ": complete";
    std::printf("%-48s %9.2f ms %9.2f ms\n", complete.c_str(), small.complete * 1000, large.complete * 1000);
}

void before(const char* what, double small, double large)
{
    std::printf("%-48s %9.2f ms %9.2f ms %7.2f frames  (on the main loop before)\n", what, small * 1000, large * 1000, large / kFrame);
}

}

int main(int argc, char** argv)
{
    core::WorkQueue::ProcessScope workers;
    int count = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop::main().setClock(clock);
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    Figures small = measureClient(100);
    Figures large = measureClient(count);

    std::printf("\n%-48s %12s %12s\n", "", "100 records", (std::to_string(count) + " records").c_str());
    before("sync end: customer model read", small.syncEndBefore, large.syncEndBefore);
    row("sync end: customer model reload", small.syncEnd, large.syncEnd);
    before("catalogue: counts from product lists", small.countsBefore, large.countsBefore);
    row("catalogue tab first open", small.catalogueOpen, large.catalogueOpen);
    row("customers tab first open", small.customersOpen, large.customersOpen);
    before("order list: every order read", small.ordersBefore, large.ordersBefore);
    row("order list appears", small.ordersAppear, large.ordersAppear);
    row("order list search keystroke", small.orderKeystroke, large.orderKeystroke);
    row("order list appears again", small.ordersAgain, large.ordersAgain);
    std::printf("%-48s %9.1f MB %9.1f MB\n", "database file", small.databaseBytes / 1e6, large.databaseBytes / 1e6);
    std::printf("%-48s %9.1f MB %9.1f MB  %.2fx the file (goal 2x)\n", "resident after the screens", small.residentBytes / 1e6,
        large.residentBytes / 1e6, large.residentBytes / std::max(1.0, large.databaseBytes));
    return 0;
}
