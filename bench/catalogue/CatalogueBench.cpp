// Fills 100,000 products (prices, images, tags, thumbnail files) and times, headless, what a
// representative waits for in the catalogue tab: a search keystroke up to the pop-over's first
// frame (a narrow search, a broad one, and one whose thousands of matches all sort last), the
// longest of the later passes that read the rest of the broad one, and a page of the grid laid
// out and rendered (the first page and the next); and in the inventory tab, the tab coming on
// screen (rows read, grid reloaded, first frame) and a scroll of one screenful (rows filled,
// reads queued, frame rendered). Each time is printed with its ratio to one 16.7 ms frame.
#include "bench/database/BenchSupport.h"

#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/InventoryViewController.h"
#include "Classes/Catalogue/UISearchController.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ShellPanelHost.h"
#include "Config/ConfigManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductSearch.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tools/samples/LargeClient.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace bench_support;
using namespace samples;

namespace {

constexpr int kProducts = 100000;
constexpr double kFrame = 1.0 / 60;
constexpr int kRuns = 5;

class Shell : public ui::TabBarController, public ShellPanelHost {
public:
    void itemsMove(bool) override { }
};

// The median of a few runs, so that one slow run does not decide.
template<class Work>
double median(Work work)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(secondsOf(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double seconds, size_t rows)
{
    std::printf("%-44s %8.2f ms  %6.2f frames  (%zu rows)\n", what, seconds * 1000, seconds / kFrame, rows);
}

void writeThumbnails(const Catalogue& catalogue)
{
    auto first = PublicFunction::filePathWithName(*catalogue.images.front()->image_thumb_address, PublicFunction::ProductImage);
    std::filesystem::create_directories(first->parent_path());
    auto image = gfx::Image::create({160, 110});
    {
        gfx::Context context(image->surface());
        context.setFillColor(gfx::Color(0.3, 0.5, 0.7));
        context.fillRect({0, 0, 160, 110});
    }
    (void)image->writePNG(*first);
    std::error_code error;
    for (size_t i = 1; i < catalogue.images.size(); ++i) {
        auto path = PublicFunction::filePathWithName(*catalogue.images[i]->image_thumb_address, PublicFunction::ProductImage);
        std::filesystem::create_hard_link(*first, *path, error);
    }
}

}

int main()
{
    prepareStore("bench-catalogue");
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop::main().setClock(clock);
    core::WorkQueue::setShared(std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual));
    auto store = DataAccessManager::sharedDataModel();
    auto catalogue = makeCatalogue(kProducts);
    double fill = secondsOf([&] {
        (void)store->saveToDatabaseProduct(catalogue.products);
        (void)store->saveToDatabasePrice(catalogue.prices);
        (void)store->saveToDatabaseImage(catalogue.images);
        writeThumbnails(catalogue);
    });
    std::printf("products: %d with prices, images and thumbnail files (filled in %.1f s)\n", kProducts, fill);
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));

    auto window = std::make_shared<ui::Window>();
    ui::TestDriver driver(window);
    driver.setWaitsForWorkers(false);
    auto shell = std::make_shared<Shell>();
    auto catalog = std::make_shared<CatalogViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(catalog);
    navigation->setNavigationBarHidden(true);
    shell->setViewControllers({std::make_shared<ui::ViewController>(), navigation});
    window->setRootViewController(shell);
    window->makeKeyAndVisible();
    shell->setSelectedIndex(1);
    catalog->view();
    catalog->addCatologView();
    driver.advance(1);
    (void)driver.render();

    for (const char* text : {"model 4242", "tag1", "product 9"}) {
        double keystroke = median([&] {
            catalog->search(text);
            (void)driver.render();
        });
        std::string what = std::string("search keystroke \"") + text + "\" to first frame";
        report(what.c_str(), keystroke, store->getProductIDsBySearchString(std::string(text)).size());
    }

    // The rest of the broad search, read on the passes after the first frame.
    catalog->search("tag1");
    (void)driver.render();
    auto results = std::dynamic_pointer_cast<UISearchController>(catalog->serchController()->contentViewController());
    size_t firstRows = results->searchProductIDs().size();
    clock->advance(1.0 / 60);
    double rest = 0, longest = 0;
    int passes = 0;
    while (!results->search()->isComplete() && passes < kProducts) {
        double pass = secondsOf([] { (void)core::RunLoop::main().runOnePass(0); });
        rest += pass;
        longest = std::max(longest, pass);
        ++passes;
    }
    std::printf("search \"tag1\": %zu rows for the first frame, the rest on %d passes (%.2f ms in all)\n", firstRows, passes, rest * 1000);
    report("longest pass reading the rest of \"tag1\"", longest, results->searchProductIDs().size());
    catalog->serchController()->dismissPopoverAnimated(false);

    // The built list: every published product, shown as one tag's products.
    auto products = store->getAllProducts();
    core::NotificationCenter::defaultCenter().post("refushRightData", catalog::TagProducts{{"all", products}});
    auto productGrid = catalog->grid();
    double firstPage = median([&] {
        productGrid->showAllImageCell(false);
        (void)driver.render();
    });
    report("grid first page laid out and rendered", firstPage, size_t(productGrid->productArray().size()));
    double nextPage = median([&] {
        productGrid->showAllImageCell(false);
        (void)driver.render();
        productGrid->doneLoadingTableViewData();
        productGrid->productShowView()->setContentOffset({0, 9 * 212});
        (void)driver.render();
    });
    double firstAgain = median([&] {
        productGrid->showAllImageCell(false);
        (void)driver.render();
    });
    report("grid next page laid out and rendered", std::max(0.0, nextPage - firstAgain), size_t(productGrid->productArray().size()));

    // The inventory: a tab of its own beside the catalogue.
    auto inventory = std::make_shared<InventoryViewController>();
    shell->setViewControllers({std::make_shared<ui::ViewController>(), navigation, std::make_shared<ui::NavigationController>(inventory)});
    shell->setSelectedIndex(1);
    driver.advance(1);
    auto queue = core::WorkQueue::shared();
    double appear = median([&] {
        shell->setSelectedIndex(0);
        driver.advance(0.1);
        queue->drain();
        shell->setSelectedIndex(2);
        // A large catalogue's rows are read on a worker: their landing counts too.
        queue->drain();
        (void)core::RunLoop::main().runUntilIdle();
        (void)driver.render();
    });
    report("inventory on screen: rows read, grid, first frame", appear, size_t(inventory->rowCount()));
    auto grid = inventory->tblView();
    double offset = 0;
    double scroll = median([&] {
        offset += grid->bounds().size.height;
        grid->setContentOffset({0, offset});
        (void)driver.render();
    });
    report("inventory scroll of one screenful", scroll, size_t(inventory->rowCount()));
    queue->drain();

    window->setRootViewController(nullptr);
    core::WorkQueue::setShared(nullptr);
    finishStore();
    return 0;
}
