// The write-ahead log's syncs on a disk that fails them: each way of putting the log on the disk
// answers NO to its caller, names the cause, keeps it to be read, and leaves the log unsynced until
// a sync goes through.
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "tests/Database/StoreTestSupport.h"
#include "tests/support/FailingLogSyncs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace store_testing;

namespace {

class LogKeeperTest : public StoreTest {
protected:
    // Runs the main loop's results of the workers until none are left.
    static void land()
    {
        core::WorkQueue::shared()->drain();
        core::RunLoop::main().runUntilIdle();
    }
};

TEST_F(LogKeeperTest, ASyncThatFailsAnswersNoWithItsCauseAndTheLogStaysUnsynced)
{
    auto db = DataBaseConnection::sharedDataBase();
    auto& log = db->log();
    ASSERT_TRUE(log.path());
    ASSERT_TRUE(db->executeUpdate("create table kept (id integer primary key)"));
    struct Case {
        const char* name;
        int error;
        const char* cause;
        // Puts the log on the disk in its way; its answer once known.
        std::function<std::optional<bool>()> sync;
    };
    std::optional<bool> told;
    const Case cases[] = {
        {"in place", EIO, "Input/output error", [&] { return std::optional<bool>(log.sync()); }},
        {"aside", ENOSPC, "No space left on device", [&] {
             told.reset();
             log.syncAside([&](bool synced) { told = synced; });
             land();
             return told;
         }},
        {"an edit's", EIO, "Input/output error", [&] {
             told.reset();
             m_store->writeSyncedAside([&] { return db->executeUpdate("insert into kept default values"); }, [&](bool written) { told = written; });
             land();
             return told;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            LogKeeper::DeferredSyncs deferred(&log);
            ASSERT_TRUE(deferred.deferred());
            ASSERT_TRUE(db->executeUpdate("insert into kept default values"));
        }
        ASSERT_TRUE(log.unsynced());
        std::vector<std::string> lines;
        auto previous = core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
        std::optional<bool> answer;
        {
            testing_support::FailingLogSyncs failing(c.error);
            answer = c.sync();
        }
        core::Log::setCapture(previous);
        EXPECT_EQ(answer, false);
        EXPECT_EQ(log.lastSyncFailure().systemError, c.error);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("could not be put on the disk") != std::string::npos && line.find(c.cause) != std::string::npos;
        })) << (lines.empty() ? "nothing logged" : lines.back());
        EXPECT_TRUE(log.unsynced());
        // The disk syncs again.
        EXPECT_EQ(c.sync(), true);
        EXPECT_FALSE(log.unsynced());
    }
}

}
