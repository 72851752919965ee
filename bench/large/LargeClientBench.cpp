// A large client's screens timed as a user sees them: 100,000 products in twenty categories (one
// in a hundred filed under none) and one of 2,000 beside them, 100,000 customers (or as many as
// given), 10,000 stored orders of two lines and 5,000 library documents in four folders. Each timing is a whole frame on the real
// clock (the event, the main loop's pass, layout and drawing), and each action's figure is its
// longest frame until its screen is complete; each group of actions starts in a fresh process,
// so that every first open (catalogue, inventory, customers, order list, library, the first
// search keystroke) is cold. The actions: the end of a sync (the customer model's reload), the
// catalogue tab's first open and again, its category and tag switches, sorts (of the small
// category too) and search keystrokes; searches typed before their texts are read (at the tab's
// first open and after a product change) and the results' first drawing once they are read; the
// inventory tab; the customers tab's first open, regroupings, search keystrokes, a word typed
// without pauses, full search, edits and opening again; the order list's appearance, search keystrokes and
// appearance again; the library tab's first open, folder choices, search keystrokes, mode
// switches, appearance again and after a sync that files every document in one folder. Where a
// screen's first screenful lands before the rest, that is timed too. Each group runs several
// times: the figure is the median of the runs' longest frames, with the fastest and slowest
// beside it. Goal: the median within one 16.7 ms frame, and no run over two. The work that the
// main loop did before is timed beside them, and one more process runs every screen in turn and
// measures the resident memory after it all against the database file (goal 2x), with the shares
// of the allocator's free pages, the customer model and each screen.
//   build/bin/kv_bench_large_client [products [customers [runs]]] [--only group,group] [--mixed]
// Groups: sync-end, catalogue, inventory, customers, orders, library, memory, and (not run unless
// named) early-search and settled-search. --mixed names one product in seven in Chinese, as a client of two
// languages does; only the groups named are filled for (orders and documents take long).
#include "bench/database/BenchSupport.h"
#include "bench/sync/LongFrames.h"
#include "bench/ui/FrameRuns.h"

#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/InventoryViewController.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/SwitchButton.h"
#include "Classes/Catalogue/UISearchController.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ScreenWarmUp.h"
#include "Classes/Common/ShellPanelHost.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/CustomerListView.h"
#include "Classes/Customers/CustomerTable.h"
#include "Classes/Customers/CustomerViewController.h"
#include "Classes/Customers/SearchResultTableView.h"
#include "Classes/Library/LibraryCatalogController.h"
#include "Classes/Library/LibraryDetailController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/QuoteOrders/QuoteOrderHistoryController.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Config/ConfigManager.h"
#include "Core/CurrentSession.h"
#include "Core/KalvoriaIdentity.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/ProductSearch.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "tools/support/FakeApplication.h"
#include "tools/samples/LargeClient.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace bench_support;
using namespace samples;
namespace fs = std::filesystem;

namespace {

constexpr const char* kClientID = "bench-large";

class Shell : public ui::TabBarController, public ShellPanelHost {
public:
    void itemsMove(bool) override { }
};

using Frames = WholeFrames::Figures;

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

// A category of this many products beside the twenty large ones, filed under it as well: the
// first products whose ids end in 07 or 57.
constexpr int kSmallCategory = 21;
constexpr int kSmallCategorySize = 2000;

// With `mixed`, a catalogue of two languages as the search benchmark has it: one name in seven
// Chinese (a product word and a model number), sorting after every Latin name, the others a
// Latin word and a number.
bool fillCatalogue(DataAccessManager& store, int count, bool mixed)
{
    auto catalogue = makeCatalogue(count);
    if (mixed) {
        const char* const latin[] = {"Bracket", "Cable", "Gadget", "Holder", "Sprocket", "Widget"};
        const char* const chinese[] = {"办公椅", "书桌", "台灯", "文件柜", "沙发", "椅子垫", "打印机", "白板"};
        for (auto& product : catalogue.products) {
            int id = product->product_id;
            product->product_name = id % 7 == 0 ? std::string(chinese[id / 7 % 8]) + " 型号 " + std::to_string(id)
                                                : std::string(latin[id % 6]) + " " + std::to_string(id);
        }
    }
    if (!store.saveToDatabaseProduct(catalogue.products) || !store.saveToDatabasePrice(catalogue.prices)
        || !store.saveToDatabaseImage(catalogue.images) || !fillCategories(store, catalogue.products))
        return false;
    auto small = std::make_shared<kalvoria_category_Entity>();
    small->category_id = kSmallCategory;
    small->category_name = std::string("Clearance");
    small->category_type = std::string("category");
    small->category_publish = 1;
    small->category_ordering = kSmallCategory;
    // A product's links are saved together: its own category's goes again.
    RecordList<kalvoria_product_category_xref_Entity> links;
    for (int id = 7; id <= count && int(links.size()) < 2 * kSmallCategorySize; id += 50) {
        for (int category : {categoryOf(id), kSmallCategory}) {
            auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
            link->product_id = id;
            link->category_id = category;
            links.push_back(link);
        }
    }
    return store.saveToDatabaseCategory(RecordList<kalvoria_category_Entity>{small}) && store.saveToDatabasePxrefC(links);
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

// The headless window, its shell of tabs and the screens each group measures.
struct Screens {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    WholeFrames frames {window};
    std::shared_ptr<Shell> shell = std::make_shared<Shell>();
    std::shared_ptr<CatalogViewController> catalog = std::make_shared<CatalogViewController>();
    std::shared_ptr<CustomerViewController> customers = std::make_shared<CustomerViewController>();
    std::shared_ptr<QuoteOrderHistoryController> orders = std::make_shared<QuoteOrderHistoryController>();
    std::shared_ptr<SaleslibraryController> library = std::make_shared<SaleslibraryController>("SaleslibraryController");
    // Whether a group's frames are printed (the memory group prints only its sizes).
    bool printing = true;
    // What the main thread ran in the frames past one, told on standard error at the group's end.
    LongFrames longFrames;

    enum Tab { blank, catalogueTab, customersTab, ordersTab, libraryTab };

    Screens()
    {
        auto navigation = [](const std::shared_ptr<ui::ViewController>& root) {
            auto controller = std::make_shared<ui::NavigationController>(root);
            controller->setNavigationBarHidden(true);
            return controller;
        };
        shell->setViewControllers({std::make_shared<ui::ViewController>(), navigation(catalog), navigation(customers), navigation(orders),
            navigation(library)});
        window->setRootViewController(shell);
        window->makeKeyAndVisible();
        frames.setWatch([this] { longFrames.begin(); }, [this](double seconds, double drawing) { longFrames.end(seconds, drawing, ""); });
        // The blank tab's first frame, as the shell's after the login, and what the shell does
        // when it first appears.
        (void)frames.measure([] { }, [] { return true; });
        ScreenWarmUp::start();
    }

    void select(Tab tab)
    {
        shell->setSelectedIndex(tab);
        // What the shell's tab switch does for the library's panels.
        if (tab == libraryTab) {
            library->view();
            library->addLibraryView();
        } else if (library->isViewLoaded()) {
            library->removeLibraryView();
        }
    }

    void add(const std::string& what, const Frames& figures, int goalFrames = 1)
    {
        longFrames.nameUnnamed(what);
        if (printing)
            printFrames(what, figures, goalFrames);
    }
    void tellLongFrames()
    {
        longFrames.nameUnnamed("(between the actions)");
        if (printing && longFrames.count()) {
            std::fprintf(stderr, "frames past one frame, with what the main thread ran in them (its most common stacks, outermost first):\n");
            longFrames.print(stderr);
        }
    }
    // The same work as the main loop did it before, timed after the group's actions (so that it
    // warms nothing for them); the memory group leaves it out.
    void before(const std::string& what, const std::function<void()>& work)
    {
        if (printing)
            printBefore(what, secondsOf(work));
    }
    Frames measure(const std::function<void()>& action, const std::function<bool()>& done,
        std::chrono::duration<double> limit = std::chrono::minutes(2))
    {
        return frames.measure(action, done, limit);
    }

    // A word typed a character a keystroke at a typist's pace, without waiting for what each
    // keystroke started: every frame until the last keystroke's work is done.
    Frames typeWithoutPauses(const std::string& word, const std::function<void(const std::string&)>& type, const std::function<bool()>& done)
    {
        constexpr double kBetweenKeys = 0.25;
        Frames all;
        for (size_t typed = 1; typed <= word.size(); ++typed) {
            std::string text = word.substr(0, typed);
            bool last = typed == word.size();
            std::function<bool()> next = last ? done : [] { return false; };
            Frames key = measure([&] { type(text); }, next, std::chrono::duration<double>(last ? 120 : kBetweenKeys));
            all = typed == 1 ? key : Frames::joined(all, key);
        }
        return all;
    }

    // An action whose screen shows a first part at once: the frames until that part shows, then
    // the rest; the action's row holds both, its "first screenful" row the first part alone.
    void measureInTwo(const std::string& what, const std::function<void()>& action, const std::function<bool()>& firstShown,
        const std::function<bool()>& done)
    {
        Frames first = measure(action, [&] { return firstShown() || done(); });
        Frames rest = measure([] { }, done);
        add(what, Frames::joined(first, rest));
        add(what + ": first screenful", first);
    }
};

void settle()
{
    core::WorkQueue::shared()->drain();
    while (core::RunLoop::main().runOnePass(0)) { }
}

// The heap in use, all arenas; unlike the resident size it falls when memory is freed.
double heapInUse()
{
    return double(mallinfo2().uordblks + mallinfo2().hblkhd);
}

// The end of a sync: the customer model read on a worker, where it was read on the main loop
// before (twice when it did not exist yet).
void measureSyncEnd(Screens& screens)
{
    screens.add("sync end: customer model reload",
        screens.measure([] { CustomerDataModel::reloadAfterSync(); }, [] { return !CustomerDataModel::sharedInstance()->isReloading(); }));
    auto model = CustomerDataModel::sharedInstance();
    screens.before("sync end: customer model read", [&] { model->reloadCustomerData(); });
    CustomerDataModel::freeInstance();
}

void measureCatalogue(DataAccessManager& store, Screens& screens)
{
    auto grid = [&] { return screens.catalog->grid(); };
    auto tilesShown = [&] { return grid() && !grid()->productArray().empty(); };
    auto gridDone = [&] {
        auto pane = screens.catalog->pane();
        return grid() && !grid()->isReadingProducts() && pane && !pane->isCountingProducts();
    };
    auto open = [&] {
        screens.shell->setSelectedIndex(Screens::catalogueTab);
        screens.catalog->addCatologView();
    };
    screens.measureInTwo("catalogue tab first open", open, tilesShown, gridDone);
    screens.select(Screens::blank);
    (void)screens.measure([] { }, [] { return true; });
    screens.add("catalogue tab opened again", screens.measure(open, gridDone));

    // The pane's rows: a category, "UNCATEGORIZED" (the last row) and "ALL" again.
    auto pane = screens.catalog->pane();
    auto tapRow = [&](int row) {
        return [&, row] {
            auto table = pane->myTable();
            pane->didSelectRowAtIndexPath(*table, {0, row});
        };
    };
    int rows = pane->numberOfRowsInSection(*pane->myTable(), 0);
    // Without published products filed under none the last row would be a category.
    if (pane->dataArray().empty() || pane->dataArray().back()->category_id != -1) {
        std::fprintf(stderr, "the category pane has no uncategorized row\n");
        std::exit(1);
    }
    screens.measureInTwo("catalogue category switch", tapRow(1), tilesShown, gridDone);
    screens.measureInTwo("catalogue uncategorized", tapRow(rows - 1), tilesShown, gridDone);
    screens.measureInTwo("catalogue all products again", tapRow(0), tilesShown, gridDone);
    auto sortBy = [&](int type) { return [type] { core::NotificationCenter::defaultCenter().post("SORT_PRODUCT", type); }; };
    screens.add("catalogue sort by price", screens.measure(sortBy(2), gridDone));
    screens.add("catalogue sort by name", screens.measure(sortBy(0), gridDone));
    // A category under the size that the grid reads and sorts on a worker, sorted on the loop.
    const auto& categories = pane->dataArray();
    auto small = std::find_if(categories.begin(), categories.end(), [](const auto& c) { return c->category_id == kSmallCategory; });
    if (small == categories.end()) {
        std::fprintf(stderr, "the category pane has no small category\n");
        std::exit(1);
    }
    (void)screens.measure(tapRow(int(small - categories.begin()) + 1), gridDone);
    screens.add("catalogue sort by price, a category of 2,000", screens.measure(sortBy(2), gridDone));
    screens.add("catalogue sort by name, a category of 2,000", screens.measure(sortBy(0), gridDone));
    (void)screens.measure(tapRow(0), gridDone);

    // The tag mode and back.
    auto tags = [&] { return grid() && !grid()->isReadingProducts() && !pane->isReadingTags(); };
    screens.add("catalogue tag mode", screens.measure([&] { pane->btnCatalogSwitch()->setCurrentIndex(1); }, tags));
    screens.measureInTwo("catalogue category mode again", [&] { pane->btnCatalogSwitch()->setCurrentIndex(0); }, tilesShown, gridDone);

    // Keystrokes of the search, the first one the results popover's first drawing: frequent and
    // rare matches of one, two and three characters, each until its results are all read.
    auto searched = [&] {
        auto popover = screens.catalog->serchController();
        auto results = popover ? std::dynamic_pointer_cast<UISearchController>(popover->contentViewController()) : nullptr;
        return !results || !results->search() || results->search()->isComplete();
    };
    for (const char* text : {"9", "q", "97", "qz", "977", "qzx", "Product 97"}) {
        screens.add(std::string("catalogue search keystroke \"") + text + "\"", screens.measure(
            [&] {
                screens.catalog->searchBar()->setText(text);
                screens.catalog->textDidChange(*screens.catalog->searchBar(), text);
            },
            searched));
    }
    screens.catalog->searchBar()->setText("");
    if (auto popover = screens.catalog->serchController())
        popover->dismissPopoverAnimated(false);
    (void)screens.measure([] { }, [] { return true; });

    // The category pane's counts as they were read before: every category's product list.
    screens.before("catalogue: counts from product lists", [&] {
        std::size_t counted = store.getAllProducts().size() + store.getProductsByCategory_id(-1).size();
        for (const auto& category : store.getCategoryWithParentCategoryid(0))
            counted += store.getProductsByCategory_id(category->category_id).size();
        if (counted == 0)
            std::fprintf(stderr, "(no products counted)\n");
    });
}

// Past this many products the goal of a search before its texts are read is two frames.
constexpr int kLargeCatalogue = 150000;

// Searches typed before the catalogue's searched texts are in memory: at the tab's first open,
// which starts their read, and right after a product change (as a sync stores one); then, once
// they are in memory, a search whose results' first drawing is the keystroke's frame.
void measureEarlySearch(DataAccessManager& store, Screens& screens)
{
    auto searched = [&] {
        auto popover = screens.catalog->serchController();
        auto results = popover ? std::dynamic_pointer_cast<UISearchController>(popover->contentViewController()) : nullptr;
        return !results || !results->search() || results->search()->isComplete();
    };
    auto type = [&](const std::string& text) {
        screens.catalog->searchBar()->setText(text);
        screens.catalog->textDidChange(*screens.catalog->searchBar(), text);
    };
    auto close = [&] {
        screens.catalog->searchBar()->setText("");
        if (auto popover = screens.catalog->serchController())
            popover->dismissPopoverAnimated(false);
        (void)screens.measure([] { }, searched);
    };
    auto inMemory = [&] { return store.productSearchTexts() != nullptr; };
    // The goal past a few hundred thousand products (a million): two frames.
    int goal = ProductModel().getPublishedProductCount(kLargeCatalogue + 1) > kLargeCatalogue ? 2 : 1;
    auto note = [&](const char* when) { std::fprintf(stderr, "%s: the searched texts %s in memory\n", when, inMemory() ? "were" : "were not"); };
    (void)screens.measure(
        [&] {
            screens.shell->setSelectedIndex(Screens::catalogueTab);
            screens.catalog->addCatologView();
        },
        [] { return true; });
    note("at the first keystroke");
    screens.add("catalogue search \"型\" at the tab's first open", screens.measure([&] { type("型"); }, searched), goal);
    close();

    auto product = store.getProductByProductId(7);
    if (!product) {
        std::fprintf(stderr, "product 7 is missing\n");
        std::exit(1);
    }
    product->product_name = *product->product_name + " (changed)";
    if (!store.saveToDatabaseProduct(RecordList<kalvoria_product_Entity>{product})) {
        std::fprintf(stderr, "product 7 could not be changed\n");
        std::exit(1);
    }
    note("after the product change");
    screens.add("catalogue search \"Widget 9\" typed after a product change", screens.typeWithoutPauses("Widget 9", type, searched), goal);
    close();

}

// The first search once the catalogue has read its searched texts: the results' first drawing.
void measureSettledSearch(DataAccessManager& store, Screens& screens)
{
    auto results = [&] {
        auto popover = screens.catalog->serchController();
        return popover ? std::dynamic_pointer_cast<UISearchController>(popover->contentViewController()) : nullptr;
    };
    auto searched = [&] { return !results() || !results()->search() || results()->search()->isComplete(); };
    (void)screens.measure(
        [&] {
            screens.shell->setSelectedIndex(Screens::catalogueTab);
            screens.catalog->addCatologView();
        },
        [&] { return store.productSearchTexts() != nullptr; });
    screens.frames.idle(0.5);
    screens.add("catalogue search \"型\" settled: its results' first drawing", screens.measure(
        [&] {
            screens.catalog->searchBar()->setText("型");
            screens.catalog->textDidChange(*screens.catalog->searchBar(), "型");
        },
        searched));
    if (!results() || !results()->search() || !results()->search()->readsTexts()) {
        std::fprintf(stderr, "the settled search did not read the searched texts\n");
        std::exit(1);
    }
}

// The inventory tab, on a tab of its own after the others.
void measureInventory(Screens& screens)
{
    auto inventory = std::make_shared<InventoryViewController>();
    auto controllers = screens.shell->viewControllers();
    auto navigation = std::make_shared<ui::NavigationController>(inventory);
    navigation->setNavigationBarHidden(true);
    controllers.push_back(navigation);
    screens.shell->setViewControllers(controllers);
    int tab = int(controllers.size()) - 1;
    auto shown = [&] { return !inventory->isReadingProducts(); };
    screens.add("inventory tab first open", screens.measure([&] { screens.shell->setSelectedIndex(tab); }, shown));
    screens.select(Screens::blank);
    (void)screens.measure([] { }, [] { return true; });
    screens.add("inventory tab opened again", screens.measure([&] { screens.shell->setSelectedIndex(tab); }, shown));
    screens.select(Screens::blank);
    (void)screens.measure([] { }, [] { return true; });
}

// The customers tab: its first open (first screenful, then every customer listed), each
// grouping, search keystrokes of one to three characters, the full search and clearing the
// text, edits that reload the model, and opening again.
void measureCustomers(Screens& screens)
{
    CustomerDataModel::freeInstance();
    auto tab = screens.customers;
    auto listed = [&] {
        auto panel = tab->customerList();
        return panel && !panel->tableCustomer()->customerlist().empty();
    };
    auto landed = [&] { return !CustomerDataModel::sharedInstance()->isReloading(); };
    Frames screenful = screens.measure([&] { screens.select(Screens::customersTab); }, listed);
    Frames rest = screens.measure([] { }, landed);
    screens.add("customers tab first screenful", screenful);
    screens.add("customers tab first open", Frames::joined(screenful, rest));

    auto panel = tab->customerList();
    auto drawn = [] { return true; };
    const char* groupings[] = {"customers regroup by city", "customers regroup by state", "customers regroup by name"};
    for (int segment : {1, 2, 0}) {
        auto segments = panel->sortSegmentedCtrl();
        screens.add(groupings[segment == 0 ? 2 : segment - 1], screens.measure(
            [&] {
                segments->setSelectedSegmentIndex(segment);
                segments->sendActionsForControlEvents(ui::ValueChanged);
            },
            drawn));
    }

    auto bar = panel->searchBar();
    auto type = [&](const std::string& text) {
        bar->setText(text);
        panel->textDidChange(*bar, text);
    };
    const char* keystrokes[][2] = {{"R", "customers search keystroke (1 char)"}, {"Ri", "customers search keystroke (2 chars)"},
        {"Riv", "customers search keystroke (3 chars)"}};
    auto found = [&] { return !tab->isSearching(); };
    for (const auto& [text, what] : keystrokes)
        screens.add(what, screens.measure([&] { type(text); }, found));
    screens.add("customers search key (full search)", screens.measure([&] { panel->searchButtonClicked(*bar); }, [&] { return !panel->isSearching(); }));
    screens.add("customers search cleared", screens.measure(
        [&] {
            tab->dismissPopoverController();
            type("");
        },
        drawn));
    // A word that every customer's name holds, typed without pauses: each keystroke's large
    // result is dropped for the next.
    screens.add("customers search \"Customer\" typed without pauses", screens.typeWithoutPauses("Customer", type, found));
    tab->dismissPopoverController();
    type("");
    (void)screens.measure([] { }, found);

    // Customer edits reload the model: a deletion changes the rows, the show-all switch not.
    // The reload starts once the deletion is on the disk.
    size_t customers = CustomerDataModel::sharedInstance()->customerInfoDic().size();
    auto deletionLanded = [&] { return landed() && CustomerDataModel::sharedInstance()->customerInfoDic().size() < customers; };
    screens.add("customers edit (a deletion) reload", screens.measure(
        [&] { tab->deleteLocalCustomer(CustomerDataModel::sharedInstance()->customerInfoDic()[7]->customer_id); }, deletionLanded));
    screens.add("customers edit (show-all switch) reload", screens.measure(
        [&] { core::NotificationCenter::defaultCenter().post(ConfigManager::kShowAllCustomerChangeNotification); }, landed));

    screens.select(Screens::catalogueTab);
    (void)screens.measure([] { }, [] { return true; });
    screens.add("customers tab opens again", screens.measure([&] { screens.select(Screens::customersTab); }, landed));
    screens.before("customers edit: model read", [] { CustomerDataModel::sharedInstance()->reloadCustomerData(); });
}

void measureOrders(Screens& screens)
{
    auto orders = screens.orders;
    auto shown = [&] { return !orders->isReadingOrders(); };
    screens.add("order list appears", screens.measure([&] { screens.select(Screens::ordersTab); }, shown));
    auto type = [&](const std::string& text) {
        orders->searchBar()->setText(text);
        orders->textDidChange(*orders->searchBar(), text);
    };
    // Texts typed one character a keystroke: "1" matches most orders, "123" a few, "xyz" none.
    for (const char* text : {"1", "12", "123", "x", "xy", "xyz"})
        screens.add(std::string("order list search \"") + text + "\"", screens.measure([&] { type(text); }, shown));
    type("");
    (void)screens.measure([] { }, shown);
    screens.select(Screens::catalogueTab);
    (void)screens.measure([] { }, [] { return true; });
    screens.add("order list appears again", screens.measure([&] { screens.select(Screens::ordersTab); }, shown));
    screens.before("order list: every order read", [] { (void)QuoteOrderStore::sharedQuoteOrderStore()->fetchQuoteOrders(0, std::string()); });
}

// Published library documents in four folders, one in four on the device, each with a cover.
bool fillLibrary(DataAccessManager& store, int count)
{
    RecordList<kalvoria_library_category_Entity> categories;
    for (int id = 1; id <= 5; ++id) {
        auto category = std::make_shared<kalvoria_library_category_Entity>();
        category->id = id;
        category->name = "Folder " + std::to_string(id);
        category->published = 1;
        categories.push_back(category);
    }
    RecordList<kalvoria_library_files_Entity> files;
    for (int i = 1; i <= count; ++i) {
        auto file = std::make_shared<kalvoria_library_files_Entity>();
        file->id = i;
        file->title = "Document " + std::to_string(100000 + i);
        file->file_name = "doc" + std::to_string(i) + (i % 4 == 3 ? ".mp4" : ".pdf");
        file->type = std::string(i % 4 == 3 ? "VEDIO" : "PDF");
        file->category = 1 + i % 4;
        file->date = std::string("2014-02-03 04:05:06");
        file->description = std::string("A document of the sales library");
        file->published = 1;
        file->cover_image = "cover" + std::to_string(i) + ".png";
        file->info = std::string(i % 4 == 3 ? "1.0 MB,01:30" : "120 KB");
        files.push_back(file);
    }
    if (!store.saveToDatabaseLibraryCategory(categories) || !store.saveToDatabaseLibraryFiles(files))
        return false;
    auto cover = PublicFunction::filePathWithName("cover1.png", PublicFunction::LibraryCover);
    auto document = PublicFunction::filePathWithName("doc1.pdf", PublicFunction::PdfDocument);
    if (!cover || !document)
        return false;
    std::filesystem::create_directories(cover->parent_path());
    std::filesystem::create_directories(document->parent_path());
    if (!core::FileManager::writeAtomically(*cover, "not an image: the type's own cover shows") || !core::FileManager::writeAtomically(*document, "%PDF-1.4"))
        return false;
    std::error_code error;
    for (int i = 2; i <= count; ++i) {
        std::filesystem::create_hard_link(*cover, *PublicFunction::filePathWithName("cover" + std::to_string(i) + ".png", PublicFunction::LibraryCover), error);
        if (i % 4 == 1)
            std::filesystem::create_hard_link(*document, *PublicFunction::filePathWithName("doc" + std::to_string(i) + ".pdf", PublicFunction::PdfDocument), error);
    }
    return true;
}

// The sales library tab: its first open, a folder chosen, search keystrokes, its appearance
// again, then a sync that files every document in one folder and that folder chosen.
void measureLibrary(DataAccessManager& store, Screens& screens)
{
    auto application = std::make_shared<testing_support::FakeApplication>();
    application->m_window = screens.window;
    KalvoriaApplication::setShared(application);
    auto tab = screens.library;
    auto idle = [&] {
        auto catalog = tab->catalog();
        auto grid = tab->grid();
        return !tab->isSearching() && (!catalog || !catalog->isCounting()) && (!grid || !grid->isReadingFiles());
    };
    auto firstScreenful = [&] {
        auto grid = tab->grid();
        return !grid || !grid->isReadingFiles();
    };
    screens.add("library tab first open", screens.measure([&] { screens.select(Screens::libraryTab); }, idle));
    auto choose = [&](int row) {
        auto catalog = tab->catalog();
        catalog->didSelectRowAtIndexPath(*catalog->catatable(), {0, row});
    };
    screens.add("library folder chosen", screens.measure([&] { choose(2); }, idle));
    screens.add("library folder chosen: first screenful", screens.measure([&] { choose(3); }, firstScreenful));
    (void)screens.measure([] { }, idle);
    screens.add("library all files chosen", screens.measure([&] { choose(0); }, idle));
    auto type = [&](const std::string& text) {
        tab->searchBar()->setText(text);
        tab->textDidChange(*tab->searchBar(), text);
    };
    // "D" matches every title, "Document 1049" a few, "x" none.
    for (const char* text : {"D", "Do", "Doc", "Document 1049", "x", "xy", "xyz"})
        screens.add(std::string("library search \"") + text + "\"", screens.measure([&] { type(text); }, idle));
    type("");
    (void)screens.measure([] { }, idle);
    tab->popresult()->dismissPopoverAnimated(false);
    screens.add("library my materials", screens.measure([&] { tab->btncolectionClicked(); }, idle));
    screens.frames.idle(1.5);
    screens.add("library all files again", screens.measure([&] { tab->btncolectionClicked(); }, idle));
    screens.frames.idle(1.5);
    screens.select(Screens::catalogueTab);
    (void)screens.measure([] { }, [] { return true; });
    screens.add("library tab appears again", screens.measure([&] { screens.select(Screens::libraryTab); }, idle));

    // A sync files every document in the fifth folder.
    auto files = store.getAllLibFiles();
    for (auto& file : files)
        file->category = 5;
    if (!store.saveToDatabaseLibraryFiles(files)) {
        std::fprintf(stderr, "the library could not be filed anew\n");
        std::exit(1);
    }
    files.clear();
    ConfigManager::sharedInstance()->flagDic()["Needreloadlibrary"] = "YES";
    screens.select(Screens::catalogueTab);
    (void)screens.measure([] { }, [] { return true; });
    screens.add("library tab appears after a sync", screens.measure([&] { screens.select(Screens::libraryTab); }, idle));
    screens.add("library folder of every document chosen", screens.measure([&] { choose(5); }, idle));
    choose(0);
    (void)screens.measure([] { }, idle);
    screens.add("library folder of every document: first screenful", screens.measure([&] { choose(5); }, firstScreenful));
    (void)screens.measure([] { }, idle);
    screens.select(Screens::catalogueTab);
    (void)screens.measure([] { }, [] { return true; });
    screens.before("library: every document read", [&] { (void)store.getAllLibFiles(); });
    KalvoriaApplication::setShared(nullptr);
}

// What the process holds after every screen, and where: what the allocator keeps free and gives
// back, and what the customer model and each screen hold (the fall when each goes, in this
// order; a screen's share is what it kept alive beyond what went before it, so the customers
// screen counts the customer records that the model shared with it).
void measureMemory(Screens& screens)
{
    std::error_code error;
    auto file = DataAccessManager::dataFilePath();
    double databaseBytes = double(fs::file_size(file, error));
    databaseBytes += double(fs::file_size(file.string() + "-wal", error) * !error);
    printBytes("database file", databaseBytes);
    double resident = double(residentBytes());
    printBytes("resident after the screens", resident);
    struct mallinfo2 heap = mallinfo2();
    printBytes("  heap in use (SQLite's included)", double(heap.uordblks + heap.hblkhd));
    malloc_trim(0);
    double trimmed = double(residentBytes());
    printBytes("  free heap the allocator kept", resident - trimmed);
    double held = trimmed;
    auto fall = [&](const std::string& what, const std::function<void()>& release) {
        release();
        settle();
        malloc_trim(0);
        double now = double(residentBytes());
        printBytes("  " + what, held - now);
        held = now;
    };
    fall("the customer model", [] { CustomerDataModel::freeInstance(); });
    // A tab's screen goes with its tab, which an empty screen takes over.
    auto closeTab = [&](Screens::Tab tab, auto& screen) {
        auto controllers = screens.shell->viewControllers();
        controllers[tab] = std::make_shared<ui::ViewController>();
        screens.shell->setViewControllers(controllers);
        screen.reset();
    };
    fall("the customers screen", [&] { closeTab(Screens::customersTab, screens.customers); });
    fall("the catalogue (its grid's products and the searched texts)", [&] {
        closeTab(Screens::catalogueTab, screens.catalog);
        DataAccessManager::releaseDataModel();
    });
    fall("the order list and its store", [&] {
        closeTab(Screens::ordersTab, screens.orders);
        QuoteOrderStore::freeInstance();
    });
    fall("the inventory and the shell", [&] {
        screens.window->setRootViewController(nullptr);
        screens.shell.reset();
    });
    printBytes("  the rest", held);
}

const std::vector<std::string> kGroups = {"sync-end", "catalogue", "inventory", "customers", "orders", "library", "memory"};

void useFolder(const fs::path& folder)
{
    KalvoriaIdentity::install();
    setenv("KALVORIA_DOCUMENTS_DIR", (folder / "documents").c_str(), 1);
    setenv("KALVORIA_DEFAULTS_DIR", (folder / "config").c_str(), 1);
    setenv("KALVORIA_CACHE_DIR", (folder / "cache").c_str(), 1);
    CurrentSession::publish({.accountID = "bench", .clientID = kClientID, .vendorId = 1});
}

// A group in this process, on the client of the folder.
int runGroup(const std::string& group, const fs::path& folder)
{
    core::WorkQueue::ProcessScope workers;
    useFolder(folder);
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    // The session, as the login made it: the device's id is made and stored then, not in the
    // first screen that asks for the session.
    (void)LoginMode::sharedInstance();
    auto store = DataAccessManager::sharedDataModel();
    if (!store->hasModels()) {
        std::fprintf(stderr, "the store did not open (is the bundle folder built?)\n");
        return 1;
    }
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
    {
        Screens screens;
        // The shell shows for a second before the first tap, as after a login.
        screens.frames.idle(1.0);
        if (group == "sync-end") {
            measureSyncEnd(screens);
        } else if (group == "catalogue") {
            measureCatalogue(*store, screens);
        } else if (group == "early-search") {
            measureEarlySearch(*store, screens);
        } else if (group == "settled-search") {
            measureSettledSearch(*store, screens);
        } else if (group == "inventory") {
            measureInventory(screens);
        } else if (group == "customers") {
            measureCustomers(screens);
        } else if (group == "orders") {
            measureOrders(screens);
        } else if (group == "library") {
            measureLibrary(*store, screens);
        } else if (group == "memory") {
            // Every screen in turn, as one session shows them.
            screens.printing = false;
            measureCatalogue(*store, screens);
            measureInventory(screens);
            measureCustomers(screens);
            measureOrders(screens);
            measureLibrary(*store, screens);
            settle();
            measureMemory(screens);
        } else {
            std::fprintf(stderr, "no group %s\n", group.c_str());
            return 1;
        }
        std::fflush(stdout);
        screens.tellLongFrames();
        if (screens.window)
            screens.window->setRootViewController(nullptr);
    }
    CustomerDataModel::freeInstance();
    QuoteOrderStore::freeInstance();
    SaleslibraryModel::freeInstance();
    settle();
    DataAccessManager::releaseDataModel();
    return 0;
}

// The client, filled once: its folder is copied for every run (the database file copied, the
// library's files linked), so that each run starts from the same store.
// Only what the groups show: orders and library documents take long to fill at a million.
fs::path fillClient(int products, int customers, bool mixed, const std::vector<std::string>& groups)
{
    std::string pattern = (fs::temp_directory_path() / "kalvoria-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    fs::path folder = pattern;
    useFolder(folder);
    auto store = DataAccessManager::sharedDataModel();
    if (!store->hasModels()) {
        std::fprintf(stderr, "the store did not open (is the bundle folder built?)\n");
        std::exit(1);
    }
    auto shows = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* name) { return std::ranges::find(groups, name) != groups.end(); });
    };
    int orders = shows({"orders", "memory"}) ? products / 10 : 0;
    double filled = secondsOf([&] {
        if (!fillCatalogue(*store, products, mixed) || !fillCustomers(*store, customers) || !fillOrders(*store, orders)
            || (shows({"library", "memory"}) && !fillLibrary(*store, products >= 100000 ? 5000 : std::max(50, products / 20)))) {
            std::fprintf(stderr, "the client could not be filled\n");
            std::exit(1);
        }
    });
    DataAccessManager::releaseDataModel();
    std::printf("client of %d products%s, %d customers, %d orders filled in %.1f s\n", products, mixed ? " (mixed names)" : "", customers, orders,
        filled);
    std::fflush(stdout);
    return folder;
}

void copyClient(const fs::path& from, const fs::path& to)
{
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory())
            fs::create_directories(target);
        else if (entry.path().filename().string().find(".sqlite") != std::string::npos)
            fs::copy_file(entry.path(), target);
        else
            fs::create_hard_link(entry.path(), target);
    }
}

bool runChild(const std::string& group, const fs::path& base, Collected& collected)
{
    std::string pattern = (fs::temp_directory_path() / "kalvoria-bench-run-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return false;
    fs::path run = pattern;
    copyClient(base, run);
    bool ran = bench_support::runChild({"--group", group, run.string()}, collected);
    std::error_code ignored;
    fs::remove_all(run, ignored);
    return ran;
}

}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--group") == 0)
        return runGroup(argv[2], argv[3]);
    std::vector<int> numbers;
    std::vector<std::string> groups = kGroups;
    bool mixed = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mixed") == 0) {
            mixed = true;
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            groups.clear();
            std::stringstream list(argv[++i]);
            std::string group;
            while (std::getline(list, group, ','))
                groups.push_back(group);
        } else {
            numbers.push_back(std::atoi(argv[i]));
        }
    }
    int products = numbers.size() > 0 ? std::max(1000, numbers[0]) : 100000;
    int customers = numbers.size() > 1 ? std::max(1000, numbers[1]) : products;
    int runs = numbers.size() > 2 ? std::max(1, numbers[2]) : 3;
    fs::path base;
    {
        core::WorkQueue::ProcessScope workers;
        base = fillClient(products, customers, mixed, groups);
    }
    Collected collected;
    for (const auto& group : groups) {
        for (int run = 0; run < (group == "memory" ? 1 : runs); ++run) {
            std::fprintf(stderr, "%s, run %d ...\n", group.c_str(), run + 1);
            if (!runChild(group, base, collected)) {
                std::fprintf(stderr, "the %s group failed\n", group.c_str());
                std::error_code ignored;
                fs::remove_all(base, ignored);
                return 1;
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(base, ignored);
    std::printf("%d products%s, %d customers; each group in a fresh process, %d runs\n", products, mixed ? " (mixed names)" : "", customers, runs);
    print(collected);
    return 0;
}
