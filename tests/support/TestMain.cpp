// Every test process runs in folders of its own: Documents, user defaults and the private cache
// point into a fresh temporary folder that is removed when the process ends.
#include "Core/KalvoriaIdentity.h"
#include "Platform/Foundation/WorkQueue.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace testing_support {

namespace {
std::unique_ptr<TempFolder> g_home;
}

const std::filesystem::path& processHome()
{
    return g_home->path();
}

}

int main(int argc, char** argv)
{
    KalvoriaIdentity::install();
    using testing_support::g_home;
    g_home = std::make_unique<testing_support::TempFolder>();
    const auto& home = g_home->path();
    std::filesystem::create_directories(home / "documents");
    std::filesystem::create_directories(home / "config");
    std::filesystem::create_directories(home / "cache");
    setenv("KALVORIA_DOCUMENTS_DIR", (home / "documents").c_str(), 1);
    setenv("KALVORIA_DEFAULTS_DIR", (home / "config").c_str(), 1);
    setenv("KALVORIA_CACHE_DIR", (home / "cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "xdg-config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "xdg-cache").c_str(), 1);
    // SDL's offscreen driver stands in for a display; the sanitizer stage asks for the dummy one.
    const char* videoDriver = std::getenv("KALVORIA_TEST_VIDEO_DRIVER");
    setenv("SDL_VIDEODRIVER", videoDriver && *videoDriver ? videoDriver : "offscreen", 1);

    testing::InitGoogleMock(&argc, argv);
    int result = 0;
    {
        // The workers end before the home folder goes.
        core::WorkQueue::ProcessScope workers;
        result = RUN_ALL_TESTS();
    }
    g_home.reset();
    return result;
}
