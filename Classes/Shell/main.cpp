// The application: in its window, or headless running a script of user steps.
//   kalvoria [--server ADDRESS] [--file-server ADDRESS] [--headless --script FILE]
// An address is HOST:PORT or SCHEME://HOST:PORT/PATH/; it is stored in the server settings. A
// second application started on the same data is refused: it says so and exits with 1, as a start
// without a display (unless headless) or without a home folder does. Ctrl+Q and the window's
// close end the window program (after the question about a quote order's unsaved changes), as
// the end of its run loop does.
#include "Core/KalvoriaIdentity.h"
#include "Classes/Shell/HeadlessScript.h"
#include "Classes/Shell/HeadlessUrlOpener.h"
#include "Classes/Shell/KalvoriaAppDelegate.h"

#include "Platform/Foundation/AppIdentity.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Media/MoviePlayerController.h"
#include "Platform/UI/SdlPresenter.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

int usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--server ADDRESS] [--file-server ADDRESS] [--headless --script FILE]\n"
                 "  ADDRESS is HOST:PORT or SCHEME://HOST:PORT/PATH/ (http or https); each server keeps its own.\n"
                 "  Addresses given here are stored in the server settings and used by later runs too.\n",
                 program);
    return 2;
}

// Said once, on standard error and in the system log; a start that no terminal shows (from the
// desktop's menu, say) also gets a message box.
int refuseSecondInstance(const KalvoriaAppDelegate::DataLockRefusal& refusal, bool headless)
{
    std::string folder = refusal.folder.string();
    std::string message;
    if (refusal.why.heldElsewhere) {
        std::string holder = refusal.why.holder ? " (process " + std::to_string(*refusal.why.holder) + ")" : "";
        message = "Kalvoria is already running" + holder + " on the data in " + folder + "; this one exits. Use the window that is open.";
    } else {
        message = "Kalvoria cannot lock its data in " + folder + " (" + refusal.why.reason + ")";
    }
    core::Log::printf("kalvoria: %s", message.c_str());
    if (!headless && !isatty(STDERR_FILENO))
        ui::SdlPresenter::showErrorBox(core::AppIdentity::current()->displayName, message);
    return 1;
}

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

}

int main(int argc, char** argv)
{
    core::WorkQueue::ProcessScope workers;
    KalvoriaIdentity::install();
    KalvoriaAppDelegate::LaunchOptions options;
    bool headless = false;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--headless"))
            headless = true;
        else if (!std::strcmp(argv[i], "--script") && hasValue)
            scriptPath = argv[++i];
        else if (!std::strcmp(argv[i], "--server") && hasValue)
            options.server = argv[++i];
        else if (!std::strcmp(argv[i], "--file-server") && hasValue)
            options.fileServer = argv[++i];
        else
            return usage(argv[0]);
    }
    if (headless != !scriptPath.empty())
        return usage(argv[0]);

    // Before the data locks: a start that cannot run leaves the data free for the next one.
    if (!headless && !hasDisplay()) {
        core::Log::printf("kalvoria: no window can be shown: neither DISPLAY nor WAYLAND_DISPLAY is set. "
                          "To run without a display: %s --headless --script FILE",
                          argv[0]);
        return 1;
    }
    if (core::Locations::lacksHome()) {
        core::Log::printf("kalvoria: the user's home folder is unknown: HOME is not set and the password database names "
                          "none; set HOME, or KALVORIA_DOCUMENTS_DIR, KALVORIA_DEFAULTS_DIR and KALVORIA_CACHE_DIR");
        return 1;
    }

    // One application per data folder, held until the process ends.
    KalvoriaAppDelegate::DataLockRefusal refusal;
    auto dataLocks = KalvoriaAppDelegate::takeDataLocks(&refusal);
    if (dataLocks.empty())
        return refuseSecondInstance(refusal, headless);
    // No other application writes the settings now.
    core::UserDefaults::removeStandardLeftovers();

    std::optional<HeadlessScript> script;
    if (headless) {
        std::string error;
        script = HeadlessScript::load(scriptPath, &error);
        if (!script) {
            std::fprintf(stderr, "kalvoria: %s\n", error.c_str());
            return 1;
        }
    }

    auto delegate = std::make_shared<KalvoriaAppDelegate>();
    KalvoriaAppDelegate::setShared(delegate);
    if (const char* scale = std::getenv("KALVORIA_UI_SCALE"))
        delegate->window()->setScale(std::atof(scale));

    if (headless) {
        core::UrlOpener::setShared(std::make_shared<HeadlessUrlOpener>());
        // No sound card is to be had without a display either.
        media::MoviePlayerController::setAudioDriver("null");
        ui::TestDriver driver(delegate->window());
        delegate->didFinishLaunchingWithOptions(options);
        driver.settle();
        std::string error;
        bool ok = script->run(driver, &error);
        if (!ok)
            std::fprintf(stderr, "kalvoria: %s: %s\n", scriptPath.c_str(), error.c_str());
        // What was set goes to disk now, while everything its writer uses still stands.
        (void)core::UserDefaults::standard().flush(core::UserDefaults::kEndWait);
        KalvoriaAppDelegate::setShared(nullptr);
        return ok ? 0 : 1;
    }

    ui::SdlPresenter presenter(delegate->window());
    std::string error;
    if (!presenter.open(&error)) {
        core::Log::printf("kalvoria: cannot open the window: %s", error.c_str());
        return 1;
    }
    std::weak_ptr<KalvoriaAppDelegate> app = delegate;
    presenter.onDidEnterBackground = [app] {
        if (auto strong = app.lock())
            strong->applicationDidEnterBackground();
    };
    presenter.onWillEnterForeground = [app] {
        if (auto strong = app.lock())
            strong->applicationWillEnterForeground();
    };
    presenter.onQuitRequest = [app, &presenter] {
        if (auto strong = app.lock())
            strong->quitRequested([&presenter] { presenter.quit(); });
        else
            presenter.quit();
    };
    delegate->didFinishLaunchingWithOptions(options);
    int result = presenter.run();
    delegate->applicationWillTerminate();
    KalvoriaAppDelegate::setShared(nullptr);
    return result;
}
