// A large client beside a small one, in one run: 100,000 products in twenty categories (one in a
// hundred filed under none), 100,000 customers, 10,000 stored orders of two lines and 5,000
// library documents in four folders, against 100 products, 100 customers, 10 orders and 50
// documents. On a headless window it measures, on each, the longest main-loop pass (the action's
// own pass, then every pass until its background reads have landed) and the time until the
// screen is complete, for: the end of a sync (the customer model's reload), the catalogue tab's
// first open and again, its category and tag switches, sorts and search keystrokes, the
// inventory tab, the customers tab's first open, the order list's appearance, keystrokes of its
// search and its appearance again, and the library tab's first open, folder choices, search
// keystrokes, mode switches, its appearance again and after a sync that files every document in
// one folder. Where a screen's first screenful lands before the rest, that is timed too. The
// figures of the same work done on the main loop as before are printed beside them, and the
// resident memory after it all against the database file, with the shares of the allocator's
// free pages, SQLite, the customer model and each screen. Goal: one 16.7 ms frame, or the small
// client's figure plus 2 ms where building the views already takes longer.
#include "bench/database/BenchSupport.h"

#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/InventoryViewController.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/SwitchButton.h"
#include "Classes/Common/PublicFunction.h"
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
#include "Classes/QuoteOrders/QuoteOrderHistoryController.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Config/ConfigManager.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/FakeApplication.h"
#include "tools/samples/LargeClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

using namespace bench_support;
using namespace samples;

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
    return store.saveToDatabaseProduct(catalogue.products) && store.saveToDatabasePrice(catalogue.prices)
        && store.saveToDatabaseImage(catalogue.images) && fillCategories(store, catalogue.products);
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

// One client's figures in the order they are printed: a pass (longest pass and time until
// complete), a figure of the work done on the main loop before, or a size in bytes.
struct Figures {
    enum class Kind { pass, before, bytes };
    struct Row {
        std::string what;
        Kind kind;
        Pass pass;
        double value = 0;
    };
    std::vector<Row> rows;

    void add(std::string what, const Pass& pass) { rows.push_back({std::move(what), Kind::pass, pass, 0}); }
    void before(std::string what, double seconds) { rows.push_back({std::move(what), Kind::before, {}, seconds}); }
    void bytes(std::string what, double value) { rows.push_back({std::move(what), Kind::bytes, {}, value}); }
};

// The headless window, its shell of tabs and the screens each stage measures.
struct Screens {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    ui::TestDriver driver { window };
    std::shared_ptr<Shell> shell = std::make_shared<Shell>();
    std::shared_ptr<CatalogViewController> catalog = std::make_shared<CatalogViewController>();
    std::shared_ptr<CustomerViewController> customers = std::make_shared<CustomerViewController>();
    std::shared_ptr<QuoteOrderHistoryController> orders = std::make_shared<QuoteOrderHistoryController>();
    std::shared_ptr<SaleslibraryController> library = std::make_shared<SaleslibraryController>("SaleslibraryController");

    enum Tab { blank, catalogueTab, customersTab, ordersTab, libraryTab };

    Screens()
    {
        driver.setWaitsForWorkers(false);
        auto navigation = [](const std::shared_ptr<ui::ViewController>& root) {
            auto controller = std::make_shared<ui::NavigationController>(root);
            controller->setNavigationBarHidden(true);
            return controller;
        };
        shell->setViewControllers({std::make_shared<ui::ViewController>(), navigation(catalog), navigation(customers), navigation(orders),
            navigation(library)});
        window->setRootViewController(shell);
        window->makeKeyAndVisible();
        (void)driver.render();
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
        (void)driver.render();
    }

    // Whether it is; renders the window once when it is.
    bool renderedWhen(bool landed)
    {
        if (landed)
            (void)driver.render();
        return landed;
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

// The end of a sync: before, the customer model was read on the main loop (twice when it did not
// exist yet); now once, on a worker.
void measureSyncEnd(Figures& f)
{
    auto model = CustomerDataModel::sharedInstance();
    f.before("sync end: customer model read", secondsOf([&] { model->reloadCustomerData(); }));
    CustomerDataModel::freeInstance();
    f.add("sync end: customer model reload",
        measure([] { CustomerDataModel::reloadAfterSync(); }, [] { return !CustomerDataModel::sharedInstance()->isReloading(); }));
}

// An action whose screen shows a first part at once: the passes until that part shows, then the
// rest; the action's row holds both, its "first screenful" row the first part alone.
void measureInTwo(Figures& f, const std::string& what, const std::function<void()>& action, const std::function<bool()>& firstShown,
    const std::function<bool()>& done)
{
    Pass first = measure(action, [&] { return firstShown() || done(); });
    Pass rest = measure([] { }, done);
    f.add(what, {std::max(first.longest, rest.longest), first.complete + rest.complete});
    f.add(what + ": first screenful", first);
}

void measureCatalogue(Figures& f, DataAccessManager& store, Screens& screens)
{
    // The category pane's counts as they were read before: every category's product list.
    f.before("catalogue: counts from product lists", secondsOf([&] {
        std::size_t counted = store.getAllProducts().size() + store.getProductsByCategory_id(-1).size();
        for (const auto& category : store.getCategoryWithParentCategoryid(0))
            counted += store.getProductsByCategory_id(category->category_id).size();
        if (counted == 0)
            std::printf("(no products counted)\n");
    }));
    // The heap in use, which what was freed before does not blur as the resident size does.
    double heapBefore = heapInUse();
    auto grid = [&] { return screens.catalog->grid(); };
    auto tilesShown = [&] { return screens.renderedWhen(grid() && !grid()->productArray().empty()); };
    auto gridDone = [&] {
        auto pane = screens.catalog->pane();
        return screens.renderedWhen(grid() && !grid()->isReadingProducts() && pane && !pane->isCountingProducts());
    };
    measureInTwo(f, "catalogue tab first open",
        [&] {
            screens.shell->setSelectedIndex(Screens::catalogueTab);
            screens.catalog->addCatologView();
            (void)screens.driver.render();
        },
        tilesShown, gridDone);
    screens.select(Screens::blank);
    f.add("catalogue tab opened again", measure(
        [&] {
            screens.shell->setSelectedIndex(Screens::catalogueTab);
            screens.catalog->addCatologView();
            (void)screens.driver.render();
        },
        gridDone));

    // The pane's rows: a category, "UNCATEGORIZED" (the last row) and "ALL" again.
    auto pane = screens.catalog->pane();
    auto tapRow = [&](int row) {
        return [&, row] {
            auto table = pane->myTable();
            pane->didSelectRowAtIndexPath(*table, {0, row});
            (void)screens.driver.render();
        };
    };
    int rows = pane->numberOfRowsInSection(*pane->myTable(), 0);
    // Without published products filed under none the last row would be a category.
    if (pane->dataArray().empty() || pane->dataArray().back()->category_id != -1) {
        std::fprintf(stderr, "the category pane has no uncategorized row\n");
        std::exit(1);
    }
    measureInTwo(f, "catalogue category switch", tapRow(1), tilesShown, gridDone);
    measureInTwo(f, "catalogue uncategorized", tapRow(rows - 1), tilesShown, gridDone);
    measureInTwo(f, "catalogue all products again", tapRow(0), tilesShown, gridDone);
    auto sortBy = [&](int type) {
        return [&, type] {
            core::NotificationCenter::defaultCenter().post("SORT_PRODUCT", type);
            (void)screens.driver.render();
        };
    };
    f.add("catalogue sort by price", measure(sortBy(2), gridDone));
    f.add("catalogue sort by name", measure(sortBy(0), gridDone));

    // The tag mode and back.
    auto tags = [&] { return screens.renderedWhen(grid() && !grid()->isReadingProducts() && !pane->isReadingTags()); };
    f.add("catalogue tag mode", measure(
        [&] {
            pane->btnCatalogSwitch()->setCurrentIndex(1);
            (void)screens.driver.render();
        },
        tags));
    measureInTwo(f, "catalogue category mode again",
        [&] {
            pane->btnCatalogSwitch()->setCurrentIndex(0);
            (void)screens.driver.render();
        },
        tilesShown, gridDone);

    // Keystrokes of the search: frequent and rare matches of one, two and three characters.
    for (const char* text : {"9", "q", "97", "qz", "977", "qzx"}) {
        f.add(std::string("catalogue search keystroke \"") + text + "\"", measure(
            [&] {
                screens.catalog->searchBar()->setText(text);
                screens.catalog->textDidChange(*screens.catalog->searchBar(), text);
                (void)screens.driver.render();
            },
            [] { return true; }));
    }
    screens.catalog->searchBar()->setText("");
    if (auto popover = screens.catalog->serchController())
        popover->dismissPopoverAnimated(false);
    screens.renderedWhen(true);
    settle();
    f.bytes("heap held by the catalogue, every product shown", heapInUse() - heapBefore);
}

// The inventory tab, on a tab of its own after the others.
void measureInventory(Figures& f, Screens& screens)
{
    auto inventory = std::make_shared<InventoryViewController>();
    auto controllers = screens.shell->viewControllers();
    auto navigation = std::make_shared<ui::NavigationController>(inventory);
    navigation->setNavigationBarHidden(true);
    controllers.push_back(navigation);
    screens.shell->setViewControllers(controllers);
    int tab = int(controllers.size()) - 1;
    auto shown = [&] { return screens.renderedWhen(!inventory->isReadingProducts()); };
    f.add("inventory tab first open", measure([&] { screens.shell->setSelectedIndex(tab); (void)screens.driver.render(); }, shown));
    screens.select(Screens::blank);
    f.add("inventory tab opened again", measure([&] { screens.shell->setSelectedIndex(tab); (void)screens.driver.render(); }, shown));
    screens.select(Screens::blank);
}

// The customers tab: its first open (first screenful, then every customer listed), each
// grouping, search keystrokes of one to three characters and clearing the text, and opening again.
void measureCustomers(Figures& f, Screens& screens)
{
    CustomerDataModel::freeInstance();
    settle();
    double heapBefore = heapInUse();
    auto tab = screens.customers;
    auto listed = [&] {
        auto panel = tab->customerList();
        return screens.renderedWhen(panel && !panel->tableCustomer()->customerlist().empty());
    };
    auto landed = [&] { return screens.renderedWhen(!CustomerDataModel::sharedInstance()->isReloading()); };
    Pass screenful = measure([&] { screens.select(Screens::customersTab); }, listed);
    Pass rest = measure([] { }, landed);
    f.add("customers tab first screenful", screenful);
    f.add("customers tab first open", {std::max(screenful.longest, rest.longest), screenful.complete + rest.complete});
    settle();
    f.bytes("customer model and tab hold", heapInUse() - heapBefore);

    auto panel = tab->customerList();
    auto rendered = [&] { return screens.renderedWhen(true); };
    const char* groupings[] = {"customers regroup by city", "customers regroup by state", "customers regroup by name"};
    for (int segment : {1, 2, 0}) {
        auto segments = panel->sortSegmentedCtrl();
        f.add(groupings[segment == 0 ? 2 : segment - 1], measure(
            [&] {
                segments->setSelectedSegmentIndex(segment);
                segments->sendActionsForControlEvents(ui::ValueChanged);
                (void)screens.driver.render();
            },
            rendered));
    }

    auto bar = panel->searchBar();
    auto type = [&](const std::string& text) {
        bar->setText(text);
        panel->textDidChange(*bar, text);
        (void)screens.driver.render();
    };
    const char* keystrokes[][2] = {{"R", "customers search keystroke (1 char)"}, {"Ri", "customers search keystroke (2 chars)"},
        {"Riv", "customers search keystroke (3 chars)"}};
    auto found = [&] { return screens.renderedWhen(!tab->isSearching()); };
    for (const auto& [text, what] : keystrokes)
        f.add(what, measure([&] { type(text); }, found));
    f.add("customers search key (full search)", measure(
        [&] {
            panel->searchButtonClicked(*bar);
            (void)screens.driver.render();
        },
        [&] { return screens.renderedWhen(!panel->isSearching()); }));
    f.add("customers search cleared", measure(
        [&] {
            tab->dismissPopoverController();
            type("");
        },
        rendered));

    // Customer edits reload the model: a deletion changes the rows, the show-all switch not.
    f.before("customers edit: model read", secondsOf([] { CustomerDataModel::sharedInstance()->reloadCustomerData(); }));
    f.add("customers edit (a deletion) reload", measure(
        [&] {
            tab->deleteLocalCustomer(CustomerDataModel::sharedInstance()->customerInfoDic()[7]->customer_id);
            (void)screens.driver.render();
        },
        landed));
    f.add("customers edit (show-all switch) reload", measure(
        [&] {
            core::NotificationCenter::defaultCenter().post(ConfigManager::kShowAllCustomerChangeNotification);
            (void)screens.driver.render();
        },
        landed));

    screens.select(Screens::catalogueTab);
    f.add("customers tab opens again", measure([&] { screens.select(Screens::customersTab); }, landed));
}

void measureOrders(Figures& f, Screens& screens)
{
    auto orders = screens.orders;
    f.before("order list: every order read", secondsOf([] { (void)QuoteOrderStore::sharedQuoteOrderStore()->fetchQuoteOrders(0, std::string()); }));
    auto shown = [&] { return screens.renderedWhen(!orders->isReadingOrders()); };
    f.add("order list appears", measure([&] { screens.select(Screens::ordersTab); }, shown));
    auto type = [&](const std::string& text) {
        orders->searchBar()->setText(text);
        orders->textDidChange(*orders->searchBar(), text);
        (void)screens.driver.render();
    };
    // Texts typed one character a keystroke: "1" matches most orders, "123" a few, "xyz" none.
    // The first screenful comes with the list, so that complete is the first screenful too.
    for (const char* text : {"1", "12", "123", "x", "xy", "xyz"})
        f.add(std::string("order list search \"") + text + "\"", measure([&] { type(text); }, shown));
    type("");
    (void)measure([] { }, shown);
    screens.select(Screens::catalogueTab);
    f.add("order list appears again", measure([&] { screens.select(Screens::ordersTab); }, shown));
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
void measureLibrary(Figures& f, DataAccessManager& store, Screens& screens, int count)
{
    if (!fillLibrary(store, count)) {
        std::fprintf(stderr, "the library could not be filled\n");
        std::exit(1);
    }
    auto application = std::make_shared<testing_support::FakeApplication>();
    application->m_window = screens.window;
    KalvoriaApplication::setShared(application);
    auto tab = screens.library;
    auto idle = [&] {
        auto catalog = tab->catalog();
        auto grid = tab->grid();
        return screens.renderedWhen(!tab->isSearching() && (!catalog || !catalog->isCounting()) && (!grid || !grid->isReadingFiles()));
    };
    auto firstScreenful = [&] {
        auto grid = tab->grid();
        return !grid || !grid->isReadingFiles();
    };
    f.before("library: every document read", secondsOf([&] { (void)store.getAllLibFiles(); }));
    f.before("library: every document read again", secondsOf([&] { (void)store.getAllLibFiles(); }));
    f.add("library tab first open", measure([&] { screens.select(Screens::libraryTab); }, idle));
    auto choose = [&](int row) {
        auto catalog = tab->catalog();
        catalog->didSelectRowAtIndexPath(*catalog->catatable(), {0, row});
        (void)screens.driver.render();
    };
    f.add("library folder chosen", measure([&] { choose(2); }, idle));
    f.add("library folder chosen: first screenful", measure([&] { choose(3); }, firstScreenful));
    (void)measure([] { }, idle);
    f.add("library all files chosen", measure([&] { choose(0); }, idle));
    auto type = [&](const std::string& text) {
        tab->searchBar()->setText(text);
        tab->textDidChange(*tab->searchBar(), text);
        (void)screens.driver.render();
    };
    // "D" matches every title, "Document 1049" a few, "x" none.
    for (const char* text : {"D", "Do", "Doc", "Document 1049", "x", "xy", "xyz"})
        f.add(std::string("library search \"") + text + "\"", measure([&] { type(text); }, idle));
    type("");
    (void)measure([] { }, idle);
    tab->popresult()->dismissPopoverAnimated(false);
    f.add("library my materials", measure([&] { tab->btncolectionClicked(); (void)screens.driver.render(); }, idle));
    screens.driver.advance(1.5);
    f.add("library all files again", measure([&] { tab->btncolectionClicked(); (void)screens.driver.render(); }, idle));
    screens.driver.advance(1.5);
    screens.select(Screens::catalogueTab);
    f.add("library tab appears again", measure([&] { screens.select(Screens::libraryTab); }, idle));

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
    f.add("library tab appears after a sync", measure([&] { screens.select(Screens::libraryTab); }, idle));
    f.add("library folder of every document chosen", measure([&] { choose(5); }, idle));
    choose(0);
    (void)measure([] { }, idle);
    f.add("library folder of every document: first screenful", measure([&] { choose(5); }, firstScreenful));
    (void)measure([] { }, idle);
    screens.select(Screens::catalogueTab);
    KalvoriaApplication::setShared(nullptr);
}

// What the process holds after the screens, and where: what the allocator keeps free and gives
// back, what SQLite holds, and what the customer model and each screen hold (the fall when each
// goes, in this order; a screen's share is what it kept alive beyond what went before it, so the
// customers screen counts the customer records that the model shared with it). The screens go at
// the end: this is the last stage.
void measureMemory(Figures& f, Screens& screens)
{
    std::error_code error;
    auto file = DataAccessManager::dataFilePath();
    double databaseBytes = double(std::filesystem::file_size(file, error));
    databaseBytes += double(std::filesystem::file_size(file.string() + "-wal", error) * !error);
    f.bytes("database file", databaseBytes);
    double resident = double(residentBytes());
    f.bytes("resident after the screens", resident);
    struct mallinfo2 heap = mallinfo2();
    f.bytes("  heap in use (SQLite's included)", double(heap.uordblks + heap.hblkhd));
    double trimSeconds = secondsOf([] { malloc_trim(0); });
    double trimmed = double(residentBytes());
    std::printf("(a trim that gave back %.1f MB took %.1f ms)\n", (resident - trimmed) / 1e6, trimSeconds * 1000);
    f.bytes("  free heap the allocator kept", resident - trimmed);
    double held = trimmed;
    auto fall = [&](const std::string& what, const std::function<void()>& release) {
        release();
        settle();
        malloc_trim(0);
        double now = double(residentBytes());
        f.bytes("  " + what, held - now);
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
    fall("the catalogue (its grid's products)", [&] { closeTab(Screens::catalogueTab, screens.catalog); });
    fall("the order list and its store", [&] {
        closeTab(Screens::ordersTab, screens.orders);
        QuoteOrderStore::freeInstance();
    });
    fall("the inventory and the shell", [&] {
        screens.window->setRootViewController(nullptr);
        screens.shell.reset();
    });
    f.bytes("  the rest", held);
}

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

    measureSyncEnd(f);
    {
        Screens screens;
        measureCatalogue(f, *store, screens);
        measureInventory(f, screens);
        measureCustomers(f, screens);
        measureOrders(f, screens);
        measureLibrary(f, *store, screens, count > 1000 ? 5000 : 50);
        settle();
        measureMemory(f, screens);
        screens.window->setRootViewController(nullptr);
    }
    CustomerDataModel::freeInstance();
    QuoteOrderStore::freeInstance();
    SaleslibraryModel::freeInstance();
    settle();
    finishStore();
    return f;
}

void row(const std::string& what, double small, double large, double goal)
{
    std::printf("%-48s %9.2f ms %9.2f ms %7.2f frames  goal %6.2f ms  %s\n", what.c_str(), small * 1000, large * 1000, large / kFrame,
        goal * 1000, large <= goal ? "met" : "NOT MET");
}

void print(const Figures::Row& small, const Figures::Row& large, double largeFile)
{
    switch (large.kind) {
    case Figures::Kind::pass:
        row(large.what + ": longest pass", small.pass.longest, large.pass.longest, std::max(kFrame, small.pass.longest + 0.002));
        std::printf("%-48s %9.2f ms %9.2f ms\n", (large.what + ": complete").c_str(), small.pass.complete * 1000, large.pass.complete * 1000);
        break;
    case Figures::Kind::before:
        std::printf("%-48s %9.2f ms %9.2f ms %7.2f frames  (on the main loop before)\n", large.what.c_str(), small.value * 1000,
            large.value * 1000, large.value / kFrame);
        break;
    case Figures::Kind::bytes:
        std::printf("%-48s %9.1f MB %9.1f MB", large.what.c_str(), small.value / 1e6, large.value / 1e6);
        if (large.what.rfind("resident", 0) == 0)
            std::printf("  %.2fx the file (goal 2x)", large.value / std::max(1.0, largeFile));
        std::printf("\n");
        break;
    }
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
    double largeFile = 0;
    for (const auto& row : large.rows) {
        if (row.what == "database file")
            largeFile = row.value;
    }
    for (std::size_t i = 0; i < large.rows.size() && i < small.rows.size(); ++i)
        print(small.rows[i], large.rows[i], largeFile);
    return 0;
}
