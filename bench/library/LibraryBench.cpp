// Fills a library of 5,000 published documents with their cover files and times, headless, what
// a representative waits for in the library's file grid: choosing the list (all files, then my
// materials) up to the first page's frame, and a pull that lays out the next page and renders
// it. Each time is printed with its ratio to one 16.7 ms frame; the goal is at most 1.
#include "bench/database/BenchSupport.h"

#include "Classes/Common/PublicFunction.h"
#include "Config/ConfigManager.h"
#include "Classes/Library/LibraryDetailController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Core/KalvoriaApplication.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tools/support/FakeApplication.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace bench_support;

namespace {

constexpr int kDocuments = 5000;
constexpr double kFrame = 1.0 / 60;
constexpr int kRuns = 5;

// Runs work five times and sorts the times, so index 5 / 2 = 2 is the third of five, a true
// middle. The runs are not isolated: what one leaves behind, such as the page counter of the pull,
// is where the next begins.
template<class Work>
double median(Work work)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(secondsOf(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double seconds, size_t count)
{
    // A time of 0.025 s prints as 25.00 ms and 1.50 frames.
    std::printf("%-48s %8.2f ms  %6.2f frames  (%zu documents)\n", what, seconds * 1000, seconds / kFrame, count);
}

// Every document has a cover of its own name; one in four is on the device.
void fill()
{
    RecordList<kalvoria_library_files_Entity> files;
    for (int i = 1; i <= kDocuments; ++i) {
        auto file = std::make_shared<kalvoria_library_files_Entity>();
        file->id = i;
        // Numbers from 100001 to 105000 all have six digits, so the titles sort as text in the
        // same order as the ids.
        file->title = "Document " + std::to_string(100000 + i);
        file->file_name = "doc" + std::to_string(i) + ".pdf";
        file->type = "PDF";
        // Goes through 1 to 20, which gives each category 250 of the 5,000 documents.
        file->category = 1 + i % 20;
        file->date = "2014-02-03 04:05:06";
        file->description = "A document of the sales library";
        file->published = 1;
        file->cover_image = "cover" + std::to_string(i) + ".png";
        file->info = "120 KB";
        files.push_back(file);
    }
    (void)DataAccessManager::sharedDataModel()->saveToDatabaseLibraryFiles(files);
    // Only this cover is drawn and encoded; the other 4,999 names become hard links to it, so each
    // document has its own path without 5,000 images being written.
    auto first = PublicFunction::filePathWithName("cover1.png", PublicFunction::LibraryCover);
    std::filesystem::create_directories(first->parent_path());
    auto image = gfx::Image::create({140, 200});
    {
        // The inner scope destroys the context before the image is written out, so the drawing is
        // over by then.
        gfx::Context context(image->surface());
        context.setFillColor(gfx::Color(0.7, 0.3, 0.2));
        context.fillRect({0, 0, 140, 200});
    }
    (void)image->writePNG(*first);
    auto document = PublicFunction::filePathWithName("doc1.pdf", PublicFunction::PdfDocument);
    std::filesystem::create_directories(document->parent_path());
    (void)core::FileManager::writeAtomically(*document, "%PDF-1.4");
    // Passing an error code picks the overload that does not throw, so a link that cannot be made
    // does not end the run.
    std::error_code error;
    for (int i = 2; i <= kDocuments; ++i) {
        std::filesystem::create_hard_link(*first, *PublicFunction::filePathWithName("cover" + std::to_string(i) + ".png", PublicFunction::LibraryCover), error);
        // Picks 5, 9, and so on up to 4997; with doc1.pdf written above, that is 1,250 documents
        // on the device.
        if (i % 4 == 1)
            std::filesystem::create_hard_link(*document, *PublicFunction::filePathWithName("doc" + std::to_string(i) + ".pdf", PublicFunction::PdfDocument), error);
    }
}

}

int main()
{
    prepareStore("bench-library");
    core::RunLoop::main().setClock(std::make_shared<core::ManualClock>());
    // Installed before the window and the grid exist, so that they find this queue as the shared
    // one. Its jobs are run by the drain() calls below, which all stand outside the timed lambdas
    // and so are not counted.
    auto workers = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
    core::WorkQueue::setShared(workers);
    double filled = secondsOf(fill);
    std::printf("library: %d published documents with cover files (filled in %.1f s)\n", kDocuments, filled);
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));

    auto window = std::make_shared<ui::Window>();
    auto application = std::make_shared<testing_support::FakeApplication>();
    application->m_window = window;
    KalvoriaApplication::setShared(application);
    ui::TestDriver driver(window);
    driver.setWaitsForWorkers(false);
    auto grid = std::make_shared<LibraryDetailController>();
    window->setRootViewController(grid);
    window->makeKeyAndVisible();
    driver.advance(1);
    (void)driver.render();
    // Clears the work queued by the first showing of the grid, so that it does not weigh on the
    // first timed list.
    workers->drain();

    auto& center = core::NotificationCenter::defaultCenter();
    // Choosing a list empties the tile cache, so every run builds its tiles afresh.
    double all = median([&] {
        center.post(library::kDisplayTwoColumn, -1);
        (void)driver.render();
    });
    report("all files chosen, first page laid out, rendered", all, grid->libfilesArray().size());
    workers->drain();
    double mine = median([&] {
        center.post(library::kShowMyCollection, library::Collection{{"showStatus", 1}, {"tag", -1}, {"ishide", 0}});
        (void)driver.render();
    });
    report("my materials chosen, first page laid out, rendered", mine, grid->libfilesArray().size());
    workers->drain();
    // Leaves my materials again, untimed, with showStatus back at 0. The list is rendered and its
    // queued work drained here, so the pulls start from a list already on screen.
    center.post(library::kShowMyCollection, library::Collection{{"showStatus", 0}, {"tag", -1}, {"ishide", 0}});
    (void)driver.render();
    workers->drain();
    double pull = 0;
    int page = 0;
    // Each run goes one page further than the last, so this is the median of five successive
    // pulls, not of one repeated. The grid is told first that loading is done, and only then
    // scrolled: the third run, for example, moves to 3 * kRowsPerPage * 320.
    pull = median([&] {
        grid->doneLoadingTableViewData();
        ++page;
        grid->productShowView()->setContentOffset({0, page * LibraryDetailController::kRowsPerPage * 320.0});
        (void)driver.render();
    });
    report("pull: next page laid out and rendered", pull, grid->libfilesArray().size());
    workers->drain();

    // Both references to the grid held here, the window's and the local one, go before the
    // application and the model are released. The run loop is then emptied while the manual queue
    // is still the shared one, and the store is finished last.
    window->setRootViewController(nullptr);
    grid.reset();
    KalvoriaApplication::setShared(nullptr);
    SaleslibraryModel::freeInstance();
    core::RunLoop::main().runUntilIdle();
    core::WorkQueue::setShared(nullptr);
    finishStore();
    return 0;
}
