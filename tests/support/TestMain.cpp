// Every test runs in folders of its own, as it does when ctest gives it a process of its own:
// Documents, user defaults and the private cache point into a fresh folder made before the test
// starts and removed after it ends, below a temporary folder that goes with the process.
#include "Core/KalvoriaIdentity.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/WorkQueue.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

namespace testing_support {

namespace {

std::unique_ptr<TempFolder> g_process;
std::filesystem::path g_home;
int g_homes = 0;

void enterFreshHome()
{
    g_home = g_process->path() / ("home-" + std::to_string(++g_homes));
    for (const char* folder : {"documents", "config", "cache"})
        std::filesystem::create_directories(g_home / folder);
    setenv("KALVORIA_DOCUMENTS_DIR", (g_home / "documents").c_str(), 1);
    setenv("KALVORIA_DEFAULTS_DIR", (g_home / "config").c_str(), 1);
    setenv("KALVORIA_CACHE_DIR", (g_home / "cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_home / "xdg-config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (g_home / "xdg-cache").c_str(), 1);
    // The defaults of the folder before are on disk there; the next use reads the new folder.
    core::UserDefaults::resetStandard();
}

class FreshHomes : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { enterFreshHome(); }
    // The test's fixture is gone by now, so nothing of it still writes there; the standard
    // defaults' writer has finished with the folder once they are reset.
    void OnTestEnd(const testing::TestInfo&) override
    {
        core::UserDefaults::resetStandard();
        std::error_code ec;
        std::filesystem::remove_all(g_home, ec);
    }
};

}

const std::filesystem::path& processHome()
{
    return g_home;
}

}

int main(int argc, char** argv)
{
    KalvoriaIdentity::install();
    // As a debug build's assertion would: a call refused off the main thread ends the test program.
    core::MainThread::setRefusalHandler([](const std::string& what) {
        std::fprintf(stderr, "%s was refused off the main thread; the test program stops\n", what.c_str());
        std::abort();
    });
    using namespace testing_support;
    g_process = std::make_unique<TempFolder>();
    // Listing and discovery touch no folder, but keep the variables pointing somewhere private.
    enterFreshHome();
    // SDL's offscreen driver stands in for a display; the sanitizer stage asks for the dummy one.
    const char* videoDriver = std::getenv("KALVORIA_TEST_VIDEO_DRIVER");
    setenv("SDL_VIDEODRIVER", videoDriver && *videoDriver ? videoDriver : "offscreen", 1);

    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomes);
    int result = 0;
    {
        // The workers end before the home folder goes.
        core::WorkQueue::ProcessScope workers;
        result = RUN_ALL_TESTS();
    }
    g_process.reset();
    return result;
}
