// Times the frames a user waits for, side by side in one run:
//   - a table and a grid of the window's size scrolled a few points a frame, at @2x;
//   - the first frame of a new table or grid page (every row new), at 1x;
//   - a popover over a soft shadow fading in, and its shadow alone blurred afresh or from the kept mask;
//   - the application's launch to its first frame, each launch in a fresh process.
// Frame figures are the median and the 95th percentile, and their share of one 60 Hz frame.
//   build/bin/kv_bench_frames [frames]
#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ui;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A customer list: lettered sections of subtitle rows with an accessory, as the customer tab has.
class CustomerTable : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView&) override { return 26; }
    int numberOfRowsInSection(TableView&, int) override { return 60; }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override
    {
        return std::string(1, char('A' + section));
    }
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override
    {
        std::vector<std::string> titles;
        for (char c = 'A'; c <= 'Z'; ++c)
            titles.emplace_back(1, c);
        return titles;
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("customer");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "customer");
        cell->textLabel()->setText(std::string(1, char('A' + path.section)) + "nders & Sons, branch " +
                                   std::to_string(path.row + 1));
        cell->detailTextLabel()->setText("Customer no. " + std::to_string(10000 + path.section * 100 + path.row) +
                                         " · Shanghai, Pudong New Area");
        cell->setAccessoryType(path.row % 5 == 1 ? TableViewCellAccessoryType::Checkmark
                                                 : TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

// The inventory grid: five columns of labels, two of them wrapping, with striped rows.
class InventoryGrid : public GridViewDataSource {
public:
    int numberOfColumns(GridView&) override { return 5; }
    int numberOfRows(GridView&, int) override { return 2000; }
    double widthForColumn(GridView&, int column) override
    {
        static const double widths[] = {150, 160, 250, 300, 135};
        return widths[column];
    }
    double heightForCell(GridView&, IndexPath) override { return 120; }
    double heightForHeaderRow(GridView&) override { return 40; }
    std::shared_ptr<View> headerCellForColumn(GridView&, int column) override
    {
        static const char* titles[] = {"SKU", "Image", "Product name", "Description", "Stock"};
        auto label = std::make_shared<Label>();
        label->setText(titles[column]);
        label->setFont(gfx::Font::boldSystemFont(16));
        label->setInsets({0, 10, 0, 10});
        label->setBackgroundColor(gfx::Color::rgb255(220, 224, 232));
        return label;
    }
    std::shared_ptr<View> newCellView(GridView&, IndexPath, int column) override
    {
        auto label = std::make_shared<Label>();
        label->setBackgroundColor(std::nullopt);
        label->setNumberOfLines(column >= 2 ? 0 : 1);
        label->setLineBreakMode(column >= 2 ? LineBreakMode::WordWrap : LineBreakMode::TruncateTail);
        label->setInsets({10, 10, 10, 10});
        label->setFont(gfx::Font::systemFont(15));
        if (column == 1)
            label->setBackgroundColor(gfx::Color::rgb255(200, 208, 220));
        if (column == 4)
            label->setTextAlignment(TextAlignment::Right);
        return label;
    }
    void fillCell(GridView&, View& cell, IndexPath path, int column) override
    {
        auto& label = static_cast<Label&>(cell);
        switch (column) {
        case 0:
            label.setText("SKU-" + std::to_string(20450 + path.row));
            break;
        case 1:
            break;
        case 2:
            label.setText("Oak side table, model " + std::to_string(path.row + 1));
            break;
        case 3:
            label.setText("Solid oak with a natural oil finish; 45 x 45 x 60 cm, row " + std::to_string(path.row) + ".");
            break;
        default:
            label.setText(std::to_string(12 * (path.row % 7)));
        }
    }
    gfx::Color backgroundColorForRow(GridView&, IndexPath path) override
    {
        return path.row % 2 ? gfx::Color::rgb255(249, 249, 249) : gfx::Color{1, 1, 1, 1};
    }
};

class Screen : public ViewController {
public:
    std::function<std::shared_ptr<ScrollView>(gfx::Rect)> make;
    std::shared_ptr<ScrollView> scroller;
    void viewDidLoad() override
    {
        scroller = make(view()->bounds());
        scroller->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        view()->addSubview(scroller);
    }
};

struct Figures {
    double median = 0;
    double p95 = 0;
};

Figures summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, size_t(q * double(samples.size())))]; };
    return {at(0.5), at(0.95)};
}

struct Scene {
    std::shared_ptr<Window> window;
    std::unique_ptr<TestDriver> driver;
    std::shared_ptr<Screen> screen;
};

Scene makeScene(const std::function<std::shared_ptr<ScrollView>(gfx::Rect)>& make, double scale)
{
    Scene scene;
    scene.window = std::make_shared<Window>();
    scene.window->setScale(scale);
    scene.driver = std::make_unique<TestDriver>(scene.window);
    scene.driver->setWaitsForWorkers(false);
    scene.screen = std::make_shared<Screen>();
    scene.screen->make = make;
    scene.screen->setTitle("Customers");
    scene.window->setRootViewController(std::make_shared<NavigationController>(scene.screen));
    scene.driver->settle();
    scene.window->render();
    return scene;
}

// Renders `frames` frames of the scroller in a navigation screen, each after it moved a few
// points, as a finger's slow drag or the end of a fling moves it; only the frame (layout and
// painting) is timed.
Figures timeScrolling(const std::function<std::shared_ptr<ScrollView>(gfx::Rect)>& make, double scale, int frames)
{
    Scene scene = makeScene(make, scale);
    auto& scroller = *scene.screen->scroller;
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
        double maxY = std::max(0.0, scroller.contentSize().height - scroller.bounds().size.height);
        double y = scroller.contentOffset().y + 9;
        scroller.setContentOffset({0, y > maxY ? 0 : y});
        auto start = Clock::now();
        scene.window->render();
        samples.push_back(millisecondsSince(start));
    }
    return summarise(samples);
}

// The first frame of a new page: a new table or grid replaces the old one (a screen opened, a
// list reloaded), so every cell on screen is made, filled and drawn for the first time.
Figures timeFirstFrames(const std::function<std::shared_ptr<ScrollView>(gfx::Rect)>& make, double scale, int frames)
{
    Scene scene = makeScene(make, scale);
    auto& view = *scene.screen->view();
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
        scene.screen->scroller->removeFromSuperview();
        auto start = Clock::now();
        scene.screen->scroller = make(view.bounds());
        view.addSubview(scene.screen->scroller);
        scene.window->render();
        samples.push_back(millisecondsSince(start));
    }
    return summarise(samples);
}

std::shared_ptr<ScrollView> makeTable(gfx::Rect frame)
{
    static auto source = std::make_shared<CustomerTable>();
    auto table = std::make_shared<TableView>(frame);
    table->setDataSource(source);
    table->setDelegate(source);
    return table;
}

std::shared_ptr<ScrollView> makeGrid(gfx::Rect frame)
{
    static auto source = std::make_shared<InventoryGrid>();
    auto grid = std::make_shared<GridView>(frame);
    grid->setShowsHeaderColumn(false);
    grid->setShowsSectionHeaders(false);
    grid->setDataSource(source);
    return grid;
}

// A search popover (a table of results in the dark box, over its shadow) fading in over the
// table, presented afresh after each fade; each frame of the fade is timed.
Figures timePopoverFade(double scale, int frames)
{
    Scene scene = makeScene(makeTable, scale);
    std::vector<double> samples;
    while (samples.size() < size_t(frames)) {
        auto content = std::make_shared<Screen>();
        content->make = makeTable;
        auto popover = std::make_shared<PopoverController>(content);
        popover->setPopoverContentSize({320, 480});
        popover->presentPopoverFromRect({600, 40, 200, 30}, scene.screen->view(), PopoverArrowUp, true);
        for (int i = 0; i < 12 && samples.size() < size_t(frames); ++i) {
            scene.driver->advance(1.0 / 60);
            auto start = Clock::now();
            scene.window->render();
            samples.push_back(millisecondsSince(start));
        }
        popover->dismissPopoverAnimated(false);
        scene.driver->settle();
    }
    return summarise(samples);
}

// The popover box's shadow alone on a window-sized image, as each frame of a fade paints it:
// blurred from the drawn shape every time, or painted from the kept mask.
Figures timePopoverShadow(double scale, int frames, bool kept)
{
    auto image = gfx::Image::create({1024, 768}, scale);
    gfx::Rect box{520, 70, 336, 509};
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
        gfx::Shadow shadow{{0, 0}, 12, gfx::Color(0, 0, 0, 0.45 * (i % 15 + 1) / 15)};
        auto context = image->beginDrawing();
        auto start = Clock::now();
        if (kept) {
            context->drawRoundedRectShadow(shadow, box.offsetBy(0, 4), 10);
        } else {
            context->drawShadow(shadow, [&] {
                context->setFillColor(gfx::Color::black());
                context->fillRoundedRect(box.offsetBy(0, 4), 10);
            }, box.offsetBy(0, 4));
        }
        samples.push_back(millisecondsSince(start));
    }
    return summarise(samples);
}

void printFrames(const char* what, Figures f)
{
    std::printf("%-34s median %6.2f ms (%4.0f%% of a frame)   p95 %6.2f ms (%4.0f%%)\n", what, f.median,
                100 * f.median / kFrameMs, f.p95, 100 * f.p95 / kFrameMs);
}

// One launch in this process: the delegate starts the application in fresh folders and the
// window renders its first frame. Prints the milliseconds since the process began.
int launchOnce(Clock::time_point processStart)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvoria-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    std::filesystem::path home = pattern;
    setenv("KALVORIA_DOCUMENTS_DIR", (home / "documents").c_str(), 1);
    setenv("KALVORIA_DEFAULTS_DIR", (home / "config").c_str(), 1);
    setenv("KALVORIA_CACHE_DIR", (home / "cache").c_str(), 1);
    double ms = 0;
    {
        auto delegate = std::make_shared<KalvoriaAppDelegate>();
        KalvoriaAppDelegate::setShared(delegate);
        TestDriver driver(delegate->window());
        driver.setWaitsForWorkers(false);
        delegate->didFinishLaunchingWithOptions({});
        driver.settle();
        delegate->window()->render();
        ms = millisecondsSince(processStart);
        KalvoriaAppDelegate::setShared(nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::printf("%.3f\n", ms);
    return 0;
}

// Launches this program `count` times in launch mode and returns the times they print.
std::vector<double> launches(int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        int fds[2];
        if (pipe(fds) != 0)
            break;
        pid_t child = fork();
        if (child == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl("/proc/self/exe", "kv_bench_frames", "--launch-once", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string out;
        char buffer[256];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            out.append(buffer, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty())
            times.push_back(std::atof(out.c_str()));
    }
    return times;
}

}

int main(int argc, char** argv)
{
    auto processStart = Clock::now();
    if (argc > 1 && std::strcmp(argv[1], "--launch-once") == 0)
        return launchOnce(processStart);
    int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;

    std::printf("frames at 1024 x 768, %d each; one frame at 60 Hz is %.1f ms\n", frames, kFrameMs);
    printFrames("table scrolled, @2x", timeScrolling(makeTable, 2, frames));
    printFrames("grid scrolled, @2x", timeScrolling(makeGrid, 2, frames));
    printFrames("table, first frame of a page, 1x", timeFirstFrames(makeTable, 1, frames / 4));
    printFrames("grid, first frame of a page, 1x", timeFirstFrames(makeGrid, 1, frames / 4));
    printFrames("table, first frame of a page, @2x", timeFirstFrames(makeTable, 2, frames / 4));
    printFrames("grid, first frame of a page, @2x", timeFirstFrames(makeGrid, 2, frames / 4));
    printFrames("popover fading in, @2x", timePopoverFade(2, frames / 4));
    printFrames("popover shadow blurred afresh, @2x", timePopoverShadow(2, frames / 4, false));
    printFrames("popover shadow from kept mask, @2x", timePopoverShadow(2, frames / 4, true));

    auto times = launches(9);
    if (times.empty()) {
        std::fprintf(stderr, "the launches failed\n");
        return 1;
    }
    Figures launch = summarise(times);
    std::printf("%-34s median %6.1f ms   p95 %6.1f ms   (%zu launches)\n", "launch to first frame", launch.median,
                launch.p95, times.size());
    return 0;
}
