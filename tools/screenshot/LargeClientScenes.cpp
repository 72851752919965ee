// Scenes of a large client: 100,000 products in twenty categories, 100,000 customers in five
// states, 10,000 stored orders and 5,000 library documents, each scene filling only what its
// screen shows. A scene checks what a user must see (the counts, a filled first screenful) and
// fails when it is not there, so that the tests that render it catch a screen that lost its
// content at scale.
#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/InventoryViewController.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/CustomerFieldNames.h"
#include "Classes/Customers/CustomerListView.h"
#include "Classes/Customers/CustomerTable.h"
#include "Classes/Customers/CustomerViewController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/QuoteOrders/QuoteOrderHistoryController.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Config/ConfigManager.h"
#include "Core/CurrentSession.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/Records/QuoteOrderEntity.h"
#include "tools/sample-catalogue/SampleCatalogue.h"
#include "tools/sample-server/SampleData.h"
#include "tools/samples/LargeClient.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace screenshot {

namespace {

// The number of products and also of customers. The expected counts and scroll heights below are
// worked out from it, so changing it changes the checks too.
constexpr int kRecords = 100000;
constexpr int kOrders = 10000;
constexpr int kDocuments = 5000;
using samples::categoryOf;
using samples::kCategories;
using samples::kCategoryNames;
// The catalogue's images share this many files. The same number goes to writeThumbnails(), which
// keeps the names in the records and the files on disk in step.
constexpr int kThumbnails = 12;

const char* const kProductWords[] = {"Oak", "Walnut", "Steel", "Mesh", "Linen", "Slate", "Cedar", "Amber", "Nordic", "Harbor"};
// One product in a thousand carries this word: short searches that match few products and sort
// them among many others are the slow case of a catalogue search.
constexpr const char* kRareWord = "Quartz";
// Twenty-five words with different initials, given out by id % 25, so each one names 4,000 of the
// 100,000 customers.
const char* const kCustomerWords[] = {"Atlas", "Birch", "Cobalt", "Delta", "Elm", "Falcon", "Granite", "Harbour", "Iris", "Juniper",
    "Kestrel", "Lumen", "Maple", "Northwind", "Orchard", "Pioneer", "Quarry", "Riverside", "Summit", "Tandem", "Union", "Vista",
    "Willow", "Yarrow", "Zenith"};
const char* const kCustomerKinds[] = {"Trading", "Supplies", "Office", "Retail", "Stores"};
// Given out by id % 5. As 25 is a multiple of 5, customers who share a first word also share a
// state: each "Atlas" has an id divisible by 25 and so is in CA.
const char* const kStates[] = {"CA", "NY", "TX", "WA", "IL"};
const char* const kCities[] = {"Springfield", "Riverton", "Lakeside", "Hillview", "Fairmont", "Northgate"};

// Products 1..kRecords: one in fifty unpublished, one in a hundred filed under no category
// (category 0), the rest spread over the twenty categories.
bool isPublished(int id) { return id % 50 != 0; }
// The name depends on the id alone, so the orders can name the same products without reading the
// catalogue.
std::string productName(int id)
{
    // Matches the ids 7, 1007, 2007 and so on up to 99007, a hundred products. None is a multiple
    // of 50, so all of them are published. Their names carry no category.
    if (id % 1000 == 7)
        return std::string(kRareWord) + " " + std::to_string(id);
    // Product 23 takes word 23 % 10 = 3, "Mesh", then its category name and 23. The name stands
    // between two spaces, which the category scene relies on to recognise its products.
    return std::string(kProductWords[id % std::size(kProductWords)]) + " " + kCategoryNames[id % kCategories] + " " + std::to_string(id);
}

// Counts with the same two functions that the data follow, so the expected numbers stay right when
// the spread changes. Category 0 gives the products filed nowhere. Each call walks all the ids.
int publishedIn(int category)
{
    int count = 0;
    for (int id = 1; id <= kRecords; ++id)
        count += isPublished(id) && categoryOf(id) == category;
    return count;
}

// Only reports: the caller runs on unless it returns itself.
void fail(const std::string& why)
{
    sceneFailed(why);
}

// Compares whole texts, not parts of them, so "(500)" is not found in "(2500)".
bool shows(ui::TestDriver& driver, const std::string& text)
{
    auto texts = driver.visibleTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void expectShown(ui::TestDriver& driver, const std::string& text, const std::string& where)
{
    if (!shows(driver, text))
        fail(where + " does not show \"" + text + "\"");
}

// The list scrolled to the middle of its content, with its scroll indicators flashed just before
// the picture, as a user who has just scrolled sees them; fails when the content is not that of
// a long list.
void scrollToMiddle(ui::ScrollView& list, double minimumContent, const std::string& what)
{
    double content = list.contentSize().height;
    if (content < minimumContent)
        fail(what + " holds " + std::to_string(int(content)) + " points of content, expected at least "
            + std::to_string(int(minimumContent)));
    // With 5,000,000 points of content in a list 600 high the offset is 2,499,700. Content shorter
    // than the list would give a negative offset, which the lower bound turns into 0.
    list.setContentOffset({0, std::max(0.0, (content - list.bounds().height()) / 2)});
    // The callback runs later, just before the picture, so it holds the list weakly and does
    // nothing if the list is gone by then.
    std::weak_ptr<ui::View> weak = list.sharedFromThis();
    beforeRender([weak] {
        if (auto view = std::dynamic_pointer_cast<ui::ScrollView>(weak.lock()))
            view->flashScrollIndicators();
    });
}

// Sets up the folders, language, session and modules but stores no data. The scenes call it before
// they first ask for the shared store, and each then fills in what its own screen needs.
void prepareClient()
{
    useSceneFolders();
    useLanguage(1);
    // A client id of its own, other than the "demo" that the small scenes use.
    CurrentSession::publish({.accountID = "rep1", .clientID = "large"});
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
}

void fillCatalogue(DataAccessManager& store)
{
    auto catalogue = samples::makeCatalogue(kRecords);
    // Names and publish marks are replaced before anything is saved. publishedIn() counts over 1
    // to kRecords, so the ids made here must cover that same range for the checks to hold.
    for (const auto& product : catalogue.products) {
        product->product_name = productName(product->product_id);
        product->product_publish = isPublished(product->product_id) ? 1 : -1;
    }
    // Maps any key to one of the names p1 to p12: key 12 gives p1 and key 25 gives p2. The records
    // are changed in memory here and saved below.
    for (const auto& image : catalogue.images)
        image->image_thumb_address = "p" + std::to_string(1 + image->key_id % kThumbnails) + "-thumb.png";
    // The chain stops at the first save that fails, so the categories are filled in only after
    // products, prices and images are stored.
    bool saved = store.saveToDatabaseProduct(catalogue.products) && store.saveToDatabasePrice(catalogue.prices)
        && store.saveToDatabaseImage(catalogue.images) && samples::fillCategories(store, catalogue.products);
    if (!saved)
        fail("the catalogue could not be saved");
    // As only the folder is wanted, x.png is a name for getting a path, whose parent receives the
    // thumbnails.
    if (auto file = PublicFunction::filePathWithName("x.png", PublicFunction::ProductImage))
        sample_catalogue::writeThumbnails(file->parent_path(), kThumbnails);
}

// Customers named by a word and a number, so that every letter has a group, in five states.
void fillCustomers(DataAccessManager& store)
{
    RecordList<kalvoria_fields_customer_attribute_Entity> fields;
    // The order matters: the city becomes field 1 and the state field 2, and the values below
    // refer to them by the same positions. The texts of each customer must be listed in this order
    // too.
    const std::string_view fieldNames[] = {customer_fields::kCity, customer_fields::kState};
    for (int i = 0; i < int(std::size(fieldNames)); ++i) {
        auto field = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
        field->field_id = i + 1;
        field->field_name = std::string(fieldNames[i]);
        field->display = 1;
        field->published = 1;
        fields.push_back(field);
    }
    RecordList<kalvoria_customer_Entity> customers;
    RecordList<kalvoria_customer_attribute_Entity> values;
    customers.reserve(kRecords);
    // Two values for each customer, a city and a state, make 200,000 records.
    values.reserve(kRecords * 2);
    for (int id = 1; id <= kRecords; ++id) {
        auto customer = std::make_shared<kalvoria_customer_Entity>();
        customer->customer_id = id;
        // The first word changes with each id and the kind after every 25, so customer 26 is
        // "Birch Supplies 26". The number keeps the names distinct.
        customer->customer_name = std::string(kCustomerWords[id % std::size(kCustomerWords)]) + " "
            + kCustomerKinds[id / int(std::size(kCustomerWords)) % std::size(kCustomerKinds)] + " " + std::to_string(id);
        customer->customer_info_id = "C" + std::to_string(id);
        customer->customer_publish = 1;
        customer->customer_ordering = id;
        customers.push_back(customer);
        // Customer 26 gets city 26 % 6 = 2, Lakeside, and state 26 % 5 = 1, NY.
        const std::string texts[] = {kCities[id % std::size(kCities)], kStates[id % std::size(kStates)]};
        for (int f = 0; f < int(std::size(texts)); ++f) {
            auto value = std::make_shared<kalvoria_customer_attribute_Entity>();
            // Leaves ten numbers to each customer, so ids cannot clash while there are at most ten
            // fields: customer 26 has 260 and 261.
            value->attribute_id = id * 10 + f;
            value->customer_id = id;
            value->attribute_fields_id = f + 1;
            value->attribute_value = texts[f];
            values.push_back(value);
        }
    }
    if (!store.saveToDatabaseFieldsCustomerAttribute(fields) || !store.saveToDatabaseCustomer(customers)
        || !store.saveToDatabaseCustomerAttribute(values))
        fail("the customers could not be saved");
}

// Orders of two lines, made one a minute; every third uploaded.
void fillOrders(DataAccessManager& store)
{
    // All the orders are saved within one transaction that is committed after the loop. The early
    // return on a failed save leaves it without a commit.
    auto unit = store.transaction();
    for (int i = 1; i <= kOrders; ++i) {
        auto order = std::make_shared<QuoteOrderEntity>();
        order->customer->customer_id = i;
        order->customer->customer_name = "Customer " + std::to_string(i);
        char number[32];
        // Eight digits with leading zeros keep the numbers equally long: order 1 is
        // rep1_260300000001. largeOrders() recognises its rows by the part before those digits.
        std::snprintf(number, sizeof number, "rep1_2603%08d", i);
        order->number = std::string(number);
        char time[32];
        // The running number is taken as minutes: order 1500 falls on day 2 at 01:00, since 1500 /
        // 1440 = 1 and 1500 / 60 % 24 = 1. The remainder by 28 keeps the day valid in any month,
        // however many orders are made.
        std::snprintf(time, sizeof time, "03/%02d/2026 %02d:%02d:00", 1 + i / 1440 % 28, i / 60 % 24, i % 60);
        order->cdate = order->mdate = std::string(time);
        order->currency = std::string("USD");
        order->discountRat = 100;
        order->uploaded = i % 3 == 0;
        for (int line = 0; line < 2; ++line) {
            auto item = std::make_shared<QuoteOrderItemEntity>();
            item->sku = "SKU-" + std::to_string(i + line);
            // Neighbouring orders overlap in their products: order 5 has products 5 and 6, order 6
            // has 6 and 7.
            item->name = productName(i + line);
            item->currency = std::string("USD");
            item->quantity = line + 1;
            // Prices run from 10 to 99 and depend on the order, not the line: both lines of order
            // 95 cost 15, with quantities 1 and 2.
            item->price = 10 + i % 90;
            item->finalPrice = item->price;
            item->cdate = item->mdate = std::string(time);
            order->items.push_back(item);
        }
        // An id of 0 means that the order was not saved. One failure ends the fill, so the scene
        // does not go on to report thousands.
        if (store.saveQuoteOrder(order) == 0) {
            fail("an order could not be saved");
            return;
        }
    }
    if (!unit.commit())
        fail("the orders could not be saved");
}

// Documents in two categories, every one of them on the server only, with covers from a few
// pictures.
void fillLibrary(DataAccessManager& store)
{
    RecordList<kalvoria_library_category_Entity> categories;
    for (int id : {1, 2}) {
        auto category = std::make_shared<kalvoria_library_category_Entity>();
        category->id = id;
        category->name = std::string(id == 1 ? "Documents" : "Media");
        category->ordering = id;
        category->published = 1;
        categories.push_back(category);
    }
    const int shades[5][3] = {{200, 60, 50}, {50, 110, 190}, {60, 150, 90}, {210, 150, 50}, {110, 80, 160}};
    for (int cover = 0; cover < 5; ++cover) {
        // Without a path this cover is left out and the others are still written.
        auto path = PublicFunction::filePathWithName("cover" + std::to_string(cover) + ".png", PublicFunction::LibraryCover);
        if (!path)
            continue;
        // The cover folder may not exist yet; the call changes nothing when it does.
        std::filesystem::create_directories(path->parent_path());
        (void)core::FileManager::writeAtomically(*path,
            sample::SampleData::makePng(180, 240, shades[cover][0], shades[cover][1], shades[cover][2]));
    }
    RecordList<kalvoria_library_files_Entity> files;
    for (int id = 1; id <= kDocuments; ++id) {
        auto file = std::make_shared<kalvoria_library_files_Entity>();
        file->id = id;
        file->title = "Brochure " + std::to_string(id);
        file->file_name = "brochure" + std::to_string(id) + ".pdf";
        // Even ids go to category 1, Documents, and odd ones to category 2, Media, so each holds
        // 2,500 of the 5,000. The pane's check in largeLibrary() relies on this split.
        file->category = 1 + id % 2;
        file->type = std::string(id % 2 ? "PDF" : "VEDIO");
        file->date = std::string("2026-03-01 09:00:00");
        file->description = "Brochure of range " + std::to_string(id);
        file->ordering = id;
        file->published = 1;
        // The remainder by 5 must match the number of covers written above, or some documents
        // would name a file that was not made.
        file->cover_image = "cover" + std::to_string(id % 5) + ".png";
        file->info = std::string(id % 2 ? "1.2 MB" : "12.4 MB,04:10");
        files.push_back(file);
    }
    if (!store.saveToDatabaseLibraryCategory(categories) || !store.saveToDatabaseLibraryFiles(files))
        fail("the library could not be saved");
}

// Fills the store before the shell is shown, so that the tab opens over the complete data. A null
// result has already been reported, and the scenes simply return on it.
std::shared_ptr<CatalogViewController> showCatalogue(ui::Window& window, ui::TestDriver& driver)
{
    prepareClient();
    fillCatalogue(*DataAccessManager::sharedDataModel());
    auto shell = showShell(window, driver, UITabBarControllerExt::kTabCatalog);
    auto catalog = std::dynamic_pointer_cast<CatalogViewController>(shell->rootOfTab(UITabBarControllerExt::kTabCatalog));
    if (!catalog || !catalog->grid() || !catalog->pane()) {
        fail("the catalogue tab did not open");
        return nullptr;
    }
    driver.advance(1);
    return catalog;
}

// The grid's first screenful: the first rows of tiles are all there.
void expectGridFilled(ui::TestDriver& driver)
{
    // Counts the visible texts that begin with "SKU-"; searching backwards from position 0 can
    // match only at the very start.
    int named = 0;
    for (const auto& text : driver.visibleTexts())
        named += text.rfind("SKU-", 0) == 0;
    if (named < 12)
        fail("the grid's first screenful shows " + std::to_string(named) + " products, expected at least 12");
}

void largeCatalog(ui::Window& window, ui::TestDriver& driver)
{
    auto catalog = showCatalogue(window, driver);
    if (!catalog)
        return;
    // Category 0 is included, because the row All also counts products filed nowhere. Of the
    // 100,000 ids 2,000 are multiples of 50 and unpublished, so the row has to read (98000).
    int total = 0;
    for (int category = 0; category <= kCategories; ++category)
        total += publishedIn(category);
    expectShown(driver, "(" + std::to_string(total) + ")", "the category pane's row All");
    // The rows above the pane's fold, each with its own count.
    auto texts = driver.visibleTexts();
    // Categories are numbered from 1 and their names from 0, hence the minus one. A row below the
    // fold is not among the visible texts and is passed over.
    for (int category = 1; category <= kCategories; ++category) {
        if (std::find(texts.begin(), texts.end(), kCategoryNames[category - 1]) != texts.end())
            expectShown(driver, "(" + std::to_string(publishedIn(category)) + ")", std::string("the category pane's row ") + kCategoryNames[category - 1]);
    }
    expectGridFilled(driver);
}

void largeCatalogCategory(ui::Window& window, ui::TestDriver& driver)
{
    auto catalog = showCatalogue(window, driver);
    if (!catalog)
        return;
    // Chooses the fourth row. The check does not fix which category that is: it takes the name
    // from the screen's title.
    catalog->pane()->didSelectRowAtIndexPath(*catalog->pane()->myTable(), {0, 3});
    driver.advance(1);
    // The grid holds the chosen category's products only, a screenful of them.
    std::string category = catalog->lblTitle() ? catalog->lblTitle()->text() : std::string();
    // The spaces on both sides match the category inside a product's name, not the title or the
    // pane's row, where it stands alone. An empty title counts nothing and so fails the check.
    int inCategory = 0;
    for (const auto& text : driver.visibleTexts())
        inCategory += !category.empty() && text.find(" " + category + " ") != std::string::npos;
    if (inCategory < 12)
        fail("the grid of category \"" + category + "\" shows " + std::to_string(inCategory) + " of its products, expected at least 12");
}

// A search of TEXT typed into the catalogue's search bar, its results listed under it.
void largeCatalogSearch(ui::Window& window, ui::TestDriver& driver, const std::string& text)
{
    auto catalog = showCatalogue(window, driver);
    if (!catalog)
        return;
    // The text is set first, then the search bar's delegate method is called by hand with the same
    // text, so the controller finds both in agreement.
    catalog->searchBar()->setText(text);
    catalog->textDidChange(*catalog->searchBar(), text);
    driver.advance(1);
    // A result counts when it begins with the rare word, so the typed "Q" or "Qu" in the search
    // bar is not counted. A hundred products carry the word, far more than the four wanted.
    int matching = 0;
    for (const auto& shown : driver.visibleTexts())
        matching += shown.rfind(kRareWord, 0) == 0;
    if (matching < 4)
        fail("the search for \"" + text + "\" lists " + std::to_string(matching) + " matching products, expected a screenful");
}

// Every product a row of the inventory's grid, scrolled half way down.
void largeInventory(ui::Window& window, ui::TestDriver& driver)
{
    prepareClient();
    fillCatalogue(*DataAccessManager::sharedDataModel());
    auto shell = showShell(window, driver, UITabBarControllerExt::kTabInventory);
    auto inventory = std::dynamic_pointer_cast<InventoryViewController>(shell->rootOfTab(UITabBarControllerExt::kTabInventory));
    if (!inventory || !inventory->tblView()) {
        fail("the inventory tab did not open");
        return;
    }
    driver.advance(1);
    int rows = 0;
    for (const auto& text : driver.visibleTexts())
        rows += text.rfind("SKU-", 0) == 0;
    if (rows < 4)
        fail("the inventory's first screenful shows " + std::to_string(rows) + " products, expected at least 4");
    // Fifty points for each product make 5,000,000, a lower bound that a list with missing rows
    // falls short of.
    scrollToMiddle(*inventory->tblView(), kRecords * 50.0, "the inventory");
}

std::shared_ptr<CustomerViewController> showCustomers(ui::Window& window, ui::TestDriver& driver)
{
    prepareClient();
    fillCustomers(*DataAccessManager::sharedDataModel());
    // Drops the shared customer model after the fill, so that the tab does not go on with one made
    // before these customers were stored.
    CustomerDataModel::freeInstance();
    auto shell = showShell(window, driver, UITabBarControllerExt::kTabCustomer);
    auto customers = std::dynamic_pointer_cast<CustomerViewController>(shell->rootOfTab(UITabBarControllerExt::kTabCustomer));
    if (!customers || !customers->customerList()) {
        fail("the customers tab did not open");
        return nullptr;
    }
    driver.advance(1);
    return customers;
}

void largeCustomers(ui::Window& window, ui::TestDriver& driver)
{
    auto customers = showCustomers(window, driver);
    if (!customers)
        return;
    // By name, the customers of "Atlas ..." open the list.
    expectShown(driver, "A", "the customer list's first group");
    // Of the 4,000 customers with this word only those on the screen are counted. The space after
    // the word keeps out texts that merely begin with the same letters.
    int atlas = 0;
    for (const auto& text : driver.visibleTexts())
        atlas += text.rfind("Atlas ", 0) == 0;
    if (atlas < 6)
        fail("the customer list's first screenful shows " + std::to_string(atlas) + " customers of group A, expected at least 6");
    // The lower bound is 20 points a customer, 2,000,000 in all. Without a table the scrolling is
    // left out.
    if (auto table = customers->customerList()->tableCustomer() ? customers->customerList()->tableCustomer()->tableView() : nullptr)
        scrollToMiddle(*table, kRecords * 20.0, "the customer list");
}

void largeCustomersByState(ui::Window& window, ui::TestDriver& driver)
{
    auto customers = showCustomers(window, driver);
    if (!customers)
        return;
    auto list = customers->customerList();
    // The index is set before the event is sent by hand, so that whatever handles the event reads
    // the new choice.
    list->sortSegmentedCtrl()->setSelectedSegmentIndex(2);
    list->sortSegmentedCtrl()->sendActionsForControlEvents(ui::ValueChanged);
    driver.advance(1);
    // CA comes first in alphabetical order among CA, IL, NY, TX and WA, so its group has to open
    // the list.
    expectShown(driver, "CA", "the customer list's first state");
}

void largeOrders(ui::Window& window, ui::TestDriver& driver)
{
    prepareClient();
    fillOrders(*DataAccessManager::sharedDataModel());
    auto shell = showShell(window, driver, UITabBarControllerExt::kTabQuoteOrder);
    // The selected controller of this tab is a navigation controller, and the order list is the
    // first on its stack.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shell->selectedViewController());
    auto list = navigation ? std::dynamic_pointer_cast<QuoteOrderHistoryController>(navigation->viewControllers().front()) : nullptr;
    if (!list) {
        fail("the order list did not open");
        return;
    }
    driver.advance(1);
    // Counts rows by the prefix that fillOrders() gives each number; both have to change together.
    int rows = 0;
    for (const auto& text : driver.visibleTexts())
        rows += text.rfind("rep1_2603", 0) == 0;
    if (rows < 8)
        fail("the order list's first screenful shows " + std::to_string(rows) + " orders, expected at least 8");
}

void largeLibrary(ui::Window& window, ui::TestDriver& driver)
{
    prepareClient();
    fillLibrary(*DataAccessManager::sharedDataModel());
    auto shell = showShell(window, driver, UITabBarControllerExt::kTabSalesLibrary);
    driver.advance(1);
    expectShown(driver, "(" + std::to_string(kDocuments) + ")", "the library pane's row All");
    // Half of the documents, those with even ids, are filed under Documents, so the row reads
    // (2500).
    expectShown(driver, "(" + std::to_string(kDocuments / 2) + ")", "the library pane's row Documents");
    // Counts descriptions, not titles: a title reads "Brochure 12" and does not begin with these
    // words, so a tile is not counted twice.
    int tiles = 0;
    for (const auto& text : driver.visibleTexts())
        tiles += text.rfind("Brochure of range", 0) == 0;
    if (tiles < 4)
        fail("the library's first screenful shows " + std::to_string(tiles) + " documents, expected at least 4");
}

// Registers the scenes while the program initialises its statics. They exist in one language,
// since prepareClient() sets language 1. The two searches are wrapped in lambdas because
// largeCatalogSearch() takes the text as a third argument.
const bool registered = [] {
    registerScene("large-catalog", largeCatalog);
    registerScene("large-catalog-category", largeCatalogCategory);
    registerScene("large-catalog-search-1", [](ui::Window& window, ui::TestDriver& driver) { largeCatalogSearch(window, driver, "Q"); });
    registerScene("large-catalog-search-2", [](ui::Window& window, ui::TestDriver& driver) { largeCatalogSearch(window, driver, "Qu"); });
    registerScene("large-inventory", largeInventory);
    registerScene("large-customers", largeCustomers);
    registerScene("large-customers-state", largeCustomersByState);
    registerScene("large-orders", largeOrders);
    registerScene("large-library", largeLibrary);
    return true;
}();

}

}
