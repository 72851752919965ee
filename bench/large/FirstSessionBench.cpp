// A representative's first session on a large client, timed as the user sees it: the stand-in
// server (its own program, over HTTP on loopback) holds that many products, each with two images
// drawn from its pictures, one library document a hundred products with its cover, and that many
// customers. In a fresh process each run signs in headless, accepts the home screen's offer to
// synchronise and, once the run and its follow-up work have ended, opens the catalogue, types a
// search there at once and opens the inventory; then, with every product noted for the search
// indexes (as an index step that failed leaves them), synchronises again from the Sync tab. Each timing is a whole frame on the real clock
// (the event, the main loop's pass, layout and drawing); an action's figure is its longest frame
// until its screen is complete, and the figure printed is the median of the runs' with the
// fastest and slowest beside it. Frames past one are told on standard error with the stacks
// that the main thread ran in them.
//   build/bin/kv_bench_first_session [products [customers [runs]]]
#include "bench/sync/HeadlessSession.h"
#include "bench/sync/LongFrames.h"
#include "bench/ui/FrameRuns.h"

#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/InventoryViewController.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/UISearchController.h"
#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/ProductSearch.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace bench_support;
namespace fs = std::filesystem;

namespace {

using Frames = WholeFrames::Figures;

// Past this many products the catalogue's first open has a goal of two frames.
constexpr int kLargeCatalogue = 150000;

constexpr const char* kSignIn = R"(tap 695,320
type rep1
return
type secret
return
type demo
return
await "Sync Now" 600
)";

// The stand-in server's own program, beside this one, on free ports; its output goes to a file
// in `folder`, from which its two addresses are read.
class Server {
public:
    ~Server()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool start(const fs::path& folder, int products, int customers)
    {
        fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "kv-sample-server";
        fs::path log = folder / "server.log";
        std::string productText = std::to_string(products), customerText = std::to_string(customers);
        m_pid = fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            execl(program.c_str(), "kv-sample-server", "--products", productText.c_str(), "--customers", customerText.c_str(),
                static_cast<char*>(nullptr));
            _exit(127);
        }
        // Growing a large client takes the server a while.
        for (int wait = 0; wait < 6000; ++wait) {
            std::ifstream lines(log);
            std::string line;
            while (std::getline(lines, line)) {
                if (line.rfind("message server ", 0) == 0)
                    m_messages = line.substr(std::strlen("message server "));
                else if (line.rfind("file server ", 0) == 0)
                    m_files = line.substr(line.find("http"));
            }
            if (!m_messages.empty() && !m_files.empty())
                return true;
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    const std::string& messages() const { return m_messages; }
    const std::string& files() const { return m_files; }

private:
    pid_t m_pid = -1;
    std::string m_messages, m_files;
};

// One session in this process, against the server at those addresses.
int runSession(const std::string& messages, const std::string& files, int products)
{
    core::WorkQueue::ProcessScope workers;
    std::string pattern = (fs::temp_directory_path() / "kalvoria-session-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    fs::path home = pattern;
    {
        HeadlessSession session;
        std::string error;
        if (!session.start(home, messages, files, kSignIn, error)) {
            std::fprintf(stderr, "signing in failed: %s\n", error.c_str());
            return 1;
        }
        auto& delegate = session.delegate;
        auto& driver = *session.driver;

        // Frames as the desktop presenter runs them; the manual clock follows real time.
        auto clock = std::dynamic_pointer_cast<core::ManualClock>(core::RunLoop::main().clock());
        if (!clock)
            return std::fprintf(stderr, "the headless window runs no manual clock\n"), 1;
        WholeFrames frames(delegate->window());
        auto ticked = std::chrono::steady_clock::now();
        // Whether the engine was seen running since the last measure began: done() is asked only
        // once the loop is idle, which a run never is.
        std::shared_ptr<SyncModel> watched;
        bool seenRunning = false;
        frames.setTick([&] {
            auto now = std::chrono::steady_clock::now();
            clock->advanceTo(clock->monotonicNow() + std::chrono::duration<double>(now - ticked).count());
            ticked = now;
            seenRunning = seenRunning || (watched && watched->isRunning());
        });
        LongFrames longFrames;
        std::string stage;
        auto stageBegan = std::chrono::steady_clock::now();
        frames.setWatch([&] { longFrames.begin(); }, [&](double seconds, double drawing) {
            double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - stageBegan).count();
            longFrames.end(seconds, drawing, stage + ", at " + std::to_string(at).substr(0, 5) + " s");
        });
        auto tap = [&](gfx::Point at) {
            driver.presenter().touch(1, ui::TouchPhase::Began, at);
            driver.presenter().touch(1, ui::TouchPhase::Ended, at);
        };
        auto measure = [&](const std::string& what, const std::function<void()>& action, const std::function<bool()>& done, int goal = 1) {
            stage = what;
            stageBegan = std::chrono::steady_clock::now();
            auto figures = frames.measure(action, done, std::chrono::minutes(30));
            printFrames(what, figures, goal);
            return figures;
        };
        auto workDone = [] { return core::WorkQueue::shared()->isIdle(); };

        // The home screen's offer, read for a second and accepted: the run starts on the Sync tab.
        stage = "the offer";
        frames.idle(1.0);
        auto offer = driver.findByText("Sync Now");
        if (!offer)
            return std::fprintf(stderr, "the home screen offered no synchronisation\n"), 1;
        auto engine = SyncModel::sharedInstance();
        watched = engine;
        // A run is over once it has been seen running and then not.
        auto runEnded = [&] { return seenRunning && !engine->isRunning() && workDone(); };
        seenRunning = false;
        measure("first sync with pictures and covers", [&] { tap(driver.centerOf(*offer)); }, runEnded);
        if (!driver.findByText("Completed"))
            return std::fprintf(stderr, "the synchronisation did not complete\n"), 1;
        stage = "after the sync";
        frames.idle(1.0);

        auto shell = delegate->tabBarController();
        auto catalog = std::dynamic_pointer_cast<CatalogViewController>(shell->rootOfTab(UITabBarControllerExt::kTabCatalog));
        auto inventory = std::dynamic_pointer_cast<InventoryViewController>(shell->rootOfTab(UITabBarControllerExt::kTabInventory));
        if (!catalog || !inventory)
            return std::fprintf(stderr, "the shell has no catalogue or inventory tab\n"), 1;
        auto button = [&](int tab) { return driver.centerOf(*shell->itmeButtonArray()[size_t(tab)]); };
        auto grid = [&] { return catalog->grid(); };
        auto tilesShown = [&] { return grid() && !grid()->productArray().empty(); };
        auto gridDone = [&] {
            auto pane = catalog->pane();
            return grid() && !grid()->productArray().empty() && !grid()->isReadingProducts() && pane && !pane->isCountingProducts() && workDone();
        };
        Frames screenful = measure("catalogue first open after the first sync: first screenful", [&] { tap(button(UITabBarControllerExt::kTabCatalog)); },
            [&] { return tilesShown() || gridDone(); }, products > kLargeCatalogue ? 2 : 1);
        Frames rest = frames.measure([] { }, gridDone);
        printFrames("catalogue first open after the first sync", Frames::joined(screenful, rest), products > kLargeCatalogue ? 2 : 1);

        // A search typed as soon as the grid shows, until its results are all read.
        auto searched = [&] {
            auto popover = catalog->serchController();
            auto results = popover ? std::dynamic_pointer_cast<UISearchController>(popover->contentViewController()) : nullptr;
            return !results || !results->search() || results->search()->isComplete();
        };
        auto type = [&](const std::string& text) {
            catalog->searchBar()->setText(text);
            catalog->textDidChange(*catalog->searchBar(), text);
        };
        for (const char* text : {"型", "Widget 9"})
            measure(std::string("catalogue search \"") + text + "\" after the first sync", [&] { type(text); }, searched);
        catalog->searchBar()->setText("");
        if (auto popover = catalog->serchController())
            popover->dismissPopoverAnimated(false);
        (void)frames.measure([] { }, [] { return true; });

        measure("inventory first open after the first sync", [&] { tap(button(UITabBarControllerExt::kTabInventory)); },
            [&] { return inventory->isViewLoaded() && !inventory->isReadingProducts() && workDone(); });
        frames.idle(0.5);

        // Every product noted for the search indexes, as an index step that failed leaves them,
        // then the Sync tab's next run, which stores the few products the server changed.
        stage = "the products noted";
        if (!DataBaseConnection::sharedDataBase()->executeUpdate("update kalvoria_product set product_name = product_name"))
            return std::fprintf(stderr, "the products could not be noted\n"), 1;
        (void)frames.measure([&] { tap(button(UITabBarControllerExt::kTabSync)); }, workDone);
        auto update = driver.findByText("Get Updates");
        if (!update)
            return std::fprintf(stderr, "the Sync tab did not show\n"), 1;
        seenRunning = false;
        measure("next sync with every product noted for indexing", [&] { tap(driver.centerOf(*update)); }, runEnded);
        frames.idle(0.5);

        if (longFrames.count()) {
            std::fprintf(stderr, "frames past one frame, with what the main thread ran in them (its most common stacks, outermost first):\n");
            longFrames.print(stderr);
        }
        KalvoriaAppDelegate::setShared(nullptr);
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return 0;
}

}

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--run") == 0)
        return runSession(argv[2], argv[3], std::atoi(argv[4]));
    int products = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    int customers = argc > 2 ? std::max(1000, std::atoi(argv[2])) : 10000;
    int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    std::string pattern = (fs::temp_directory_path() / "kalvoria-session-server-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    fs::path folder = pattern;
    Collected collected;
    bool ran = true;
    {
        Server server;
        if (!server.start(folder, products, customers)) {
            std::fprintf(stderr, "the stand-in server did not start\n");
            ran = false;
        }
        for (int run = 0; ran && run < runs; ++run) {
            std::fprintf(stderr, "session, run %d ...\n", run + 1);
            ran = runChild({"--run", server.messages(), server.files(), std::to_string(products)}, collected);
            if (!ran)
                std::fprintf(stderr, "the session failed\n");
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (!ran)
        return 1;
    std::printf("first sessions of %d products (with their pictures and library covers) and %d customers; each in a fresh process, %d runs\n",
        products, customers, runs);
    print(collected);
    return 0;
}
