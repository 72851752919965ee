#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Platform/Foundation/FileLock.h"
#include "Platform/Foundation/Locations.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

TEST(SingleInstance, ASecondApplicationOnTheSameDataSaysSoAndExits)
{
    EXPECT_EQ(KalvoriaAppDelegate::dataLockFile(), core::Locations::documentsFolder().parent_path() / "documents.lock");
    testing_support::TempFolder folder;
    auto script = folder.path() / "idle.txt";
    std::ofstream(script) << "advance 0\n";
    {
        // This test holds the data as a running application would.
        auto running = core::FileLock::tryLock(KalvoriaAppDelegate::dataLockFile());
        ASSERT_TRUE(running);
        testing_support::ChildProcess second(KV_KALVORIA, {"--headless", "--script", script.string()});
        ASSERT_TRUE(second.started());
        EXPECT_EQ(second.finish(), 1);
        EXPECT_NE(second.output().find("Kalvoria is already running (process " + std::to_string(getpid()) + ") on the data in "
                      + core::Locations::documentsFolder().string()),
            std::string::npos)
            << second.output();
    }
    testing_support::ChildProcess alone(KV_KALVORIA, {"--headless", "--script", script.string()});
    EXPECT_EQ(alone.finish(), 0) << alone.output();
}
