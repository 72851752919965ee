#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseTransaction.h"
#include "Database/DataManager/BaseDataModel.h"
#include "Database/DataManager/StoreReader.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Memory.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/support/LogSyncs.h"
#include "tests/support/LogSyncsByThread.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

// The one writer on the shared connection and readers lent by the pool, on one file.
class StoreReaderTests : public testing::Test {
protected:
    void SetUp() override
    {
        m_writer = DataBaseConnection::databaseWithPath(path());
        ASSERT_TRUE(m_writer->open(DataBaseConnection::OpenMode::CreateIfMissing));
        ASSERT_TRUE(m_writer->log().useWriteAheadLog());
        ASSERT_TRUE(m_writer->executeUpdate("create table t (id integer primary key)"));
        ASSERT_TRUE(m_writer->executeUpdate("insert into t (id) values (1), (2)"));
    }
    void TearDown() override
    {
        StoreReader::closeAll();
        DataBaseConnection::releaseDataBase();
    }

    std::filesystem::path path() const { return m_folder.path() / "store.sqlite"; }

    // The rows of t as the models see them on this thread.
    static int rowsSeen()
    {
        auto rows = currentConnection()->executeQuery("select count(*) as n from t");
        return rows && rows->next() ? rows->intForColumn("n") : -1;
    }

    static std::shared_ptr<DataBaseConnection> currentConnection();

    testing_support::TempFolder m_folder;
    std::shared_ptr<DataBaseConnection> m_writer;
};

// A model's view of the connection, as the table models have it.
struct ModelView : BaseDataModel {
    static std::shared_ptr<DataBaseConnection> connection() { return database(); }
};

std::shared_ptr<DataBaseConnection> StoreReaderTests::currentConnection()
{
    return ModelView::connection();
}

}

TEST_F(StoreReaderTests, AReadSeesOneCommitWhileTheWriterGoesOn)
{
    std::shared_ptr<DataBaseConnection> lent;
    int before = 0, after = 0;
    bool written = false;
    ASSERT_TRUE(StoreReader::read(path(), [&] {
        lent = currentConnection();
        before = rowsSeen();
        // The writer is not held up by the open read, and the read does not see its commit.
        DataBaseTransaction unit(m_writer);
        written = unit.isActive() && m_writer->executeUpdate("insert into t (id) values (3)") && unit.commit();
        after = rowsSeen();
    }));
    EXPECT_NE(lent, m_writer);
    EXPECT_TRUE(written);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    // Outside a read the models are back on the shared connection; the next read sees the commit.
    EXPECT_EQ(currentConnection(), m_writer);
    ASSERT_TRUE(StoreReader::read(path(), [&] { after = rowsSeen(); }));
    EXPECT_EQ(after, 3);
}

TEST_F(StoreReaderTests, ReadConnectionsCannotWriteAndAMissingFileIsNoRead)
{
    bool wrote = true;
    ASSERT_TRUE(StoreReader::read(path(), [&] { wrote = currentConnection()->executeUpdate("insert into t (id) values (9)"); }));
    EXPECT_FALSE(wrote);
    bool ran = false;
    EXPECT_FALSE(StoreReader::read(m_folder.path() / "missing.sqlite", [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "missing.sqlite"));
}

TEST_F(StoreReaderTests, CloseAllCutsAReadInFlightShortAndClosesEveryConnection)
{
    std::promise<void> started;
    auto reading = std::async(std::launch::async, [&] {
        return StoreReader::read(path(), [&] {
            started.set_value();
            // Long statements, one after another, until one is interrupted (or a bound that a
            // working interrupt never reaches).
            for (int i = 0; i < 100000; ++i) {
                auto rows = currentConnection()->executeQuery(
                    "with recursive n(x) as (select 1 union all select x + 1 from n where x < 200000) select count(*) as c from n");
                if (!rows || !rows->next())
                    return;
            }
        });
    });
    started.get_future().wait();
    StoreReader::closeAll();
    EXPECT_EQ(StoreReader::connectionCount(), 0u);
    EXPECT_FALSE(reading.get());
    // Reads after it open a fresh connection.
    int seen = 0;
    EXPECT_TRUE(StoreReader::read(path(), [&] { seen = rowsSeen(); }));
    EXPECT_EQ(seen, 2);
}

TEST_F(StoreReaderTests, ReleasingTheWriterLastLeavesTheWholeDatabaseInItsFile)
{
    ASSERT_TRUE(StoreReader::read(path(), [] { (void)rowsSeen(); }));
    ASSERT_TRUE(m_writer->executeUpdate("insert into t (id) values (4)"));
    ASSERT_TRUE(m_writer->log().copyBackWhole());
    StoreReader::closeAll();
    DataBaseConnection::releaseDataBase();
    EXPECT_FALSE(std::filesystem::exists(path().string() + "-wal"));
    // A copy of the file alone holds every commit.
    auto copy = m_folder.path() / "copy.sqlite";
    std::filesystem::copy_file(path(), copy);
    auto reader = DataBaseConnection::readOnlyConnection(copy);
    ASSERT_TRUE(reader);
    auto rows = reader->executeQuery("select count(*) as n from t");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->intForColumn("n"), 3);
}

TEST_F(StoreReaderTests, EveryReadGivesTheHeapsFreeMemoryBack)
{
    int seen = 0;
    auto before = core::Memory::releaseCount();
    ASSERT_TRUE(StoreReader::read(path(), [&] { seen = rowsSeen(); }));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(core::Memory::releaseCount(), before + 1);
    ASSERT_TRUE(StoreReader::read(path(), [&] { seen = rowsSeen(); }, StoreReader::FreeMemory::keep));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(core::Memory::releaseCount(), before + 1) << "a read told to keep the free memory leaves it to the next";
}

TEST_F(StoreReaderTests, TheLogIsCopiedBackAsideAndStaysBoundedWhenAsideFallsBehind)
{
    ASSERT_TRUE(m_writer->executeUpdate("create table blobs (id integer primary key, data blob)"));
    constexpr int kCommits = 200;
    constexpr int kPagesACommit = 50;
    const std::uintmax_t frame = 4096 + 24;
    enum class Aside { CopiesBack, EndsWithoutCopying, EndsOutpaced, Stuck, Slow };
    struct Case {
        const char* name;
        Aside aside;
        int fewestHandOvers, mostHandOvers;
        std::uintmax_t fewestFrames, mostFrames;
    };
    constexpr auto past = std::uintmax_t(LogKeeper::kCheckpointPages * (LogKeeper::kCheckpointBehind + 1));
    const Case cases[] = {
        // Each hand-over copies the log back on a connection of its own before the next commit.
        {"aside copies back", Aside::CopiesBack, kCommits * kPagesACommit / (LogKeeper::kCheckpointPages + kPagesACommit), kCommits,
         LogKeeper::kCheckpointPages, LogKeeper::kCheckpointPages + 2 * kPagesACommit},
        // Commits that never let the log start again (as a store's slices that follow each
        // other): a hand-over a thousand pages, closer near the limit and after each commit past
        // it, not one a commit all the way.
        {"aside ends, the log goes on", Aside::EndsWithoutCopying, LogKeeper::kCheckpointBehind - 1, kCommits / 4, past, past + 2 * kPagesACommit},
        // Hand-overs that copy back what the log held when they began, while commits outpace
        // them: the log only grows, and the writer leaves it to the next hand-over.
        {"aside copies, outpaced", Aside::EndsOutpaced, LogKeeper::kCheckpointBehind - 1, kCommits, kCommits * kPagesACommit,
         kCommits * (kPagesACommit + 4)},
        // A hand-over that never ends: the writer copies back itself, but only far behind and
        // once the hand-over has worked for long.
        {"aside stuck", Aside::Stuck, 1, 1, past, past + 2 * kPagesACommit},
        // One that is only slow leaves the copying to itself.
        {"aside slow", Aside::Slow, 1, 1, kCommits * kPagesACommit, kCommits * (kPagesACommit + 4)},
    };
    auto clock = std::make_shared<core::ManualClock>();
    clock->holdWorkTime();
    auto previousClock = core::RunLoop::main().clock();
    core::RunLoop::main().setClock(clock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_writer->log().copyBackWhole());
        ASSERT_TRUE(m_writer->executeUpdate("delete from blobs"));
        ASSERT_TRUE(m_writer->log().copyBackWhole());
        int handOvers = 0;
        bool copied = true;
        // The hand-over left at work, ended with its case.
        std::function<void(bool)> atWork;
        m_writer->log().handOverCopyBacks([&](std::function<void(bool)> done) {
            ++handOvers;
            if (c.aside == Aside::EndsWithoutCopying || c.aside == Aside::EndsOutpaced)
                done(c.aside == Aside::EndsOutpaced);
            if (c.aside == Aside::Stuck)
                clock->advanceWork(LogKeeper::kStuckSeconds);
            if (c.aside == Aside::Stuck || c.aside == Aside::Slow)
                atWork = done;
            if (c.aside != Aside::CopiesBack)
                return;
            // Another thread, as the work queue's would, and waited for, so the figures hold.
            std::thread([&, done] {
                bool ok = StoreReader::checkpoint(path(), StoreReader::generation());
                copied = ok && copied;
                done(ok);
            }).join();
        });
        bool awaited = false;
        for (int i = 0; i < kCommits; ++i) {
            ASSERT_TRUE(m_writer->executeUpdate("insert into blobs (data) values (zeroblob(?))", {kPagesACommit * 4096}));
            awaited = awaited || m_writer->log().awaitsCopyBack();
        }
        // Only a hand-over still at work past the limit is waited for.
        EXPECT_EQ(awaited, c.aside == Aside::Stuck || c.aside == Aside::Slow);
        auto frames = std::filesystem::file_size(path().string() + "-wal") / frame;
        EXPECT_TRUE(copied);
        EXPECT_GE(handOvers, c.fewestHandOvers);
        EXPECT_LE(handOvers, c.mostHandOvers);
        EXPECT_GE(frames, c.fewestFrames);
        EXPECT_LE(frames, c.mostFrames);
        auto rows = m_writer->executeQuery("select count(*) as n from blobs");
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->intForColumn("n"), kCommits);
        if (atWork)
            atWork(false);
        // The hand-over holds this case's counters: the next case's first commits must not call it.
        m_writer->log().handOverCopyBacks({});
    }
    core::RunLoop::main().setClock(previousClock);
    // Once closeAll() came, a hand-over asked for before it does nothing.
    auto before = StoreReader::generation();
    StoreReader::closeAll();
    EXPECT_FALSE(StoreReader::checkpoint(path(), before));
    EXPECT_TRUE(StoreReader::checkpoint(path(), StoreReader::generation()));
}

TEST_F(StoreReaderTests, ACopyBackStartsTheLogAgainSoThatTheWriterWaitsForNoHeader)
{
    testing_support::LogSyncs syncs;
    // The writer as a store's slices use it: its commits leave the log unsynced.
    auto writer = DataBaseConnection::writerOfItsOwn(path());
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->executeUpdate("create table blobs (id integer primary key, data blob)"));
    ASSERT_TRUE(writer->executeUpdate("PRAGMA user_version = 7"));
    // Its copy-backs are handed aside: it makes none itself.
    ASSERT_TRUE(writer->executeUpdate("PRAGMA wal_autocheckpoint = 0"));
    ASSERT_TRUE(writer->log().deferSyncs(true));
    constexpr int kLimit = LogKeeper::kCheckpointPages * LogKeeper::kCheckpointBehind;
    struct Case {
        const char* name;
        int pages;
        int writerSyncs;
    };
    // A log shorter than any that a hand-over follows the writer starts again itself.
    const Case cases[] = {{"past the limit", kLimit + 100, 0}, {"below it", LogKeeper::kCheckpointPages + 100, 0},
        {"shorter than a hand-over's", LogKeeper::kCheckpointPages / 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writer->executeUpdate("insert into blobs (data) values (zeroblob(?))", {c.pages * 4096}));
        ASSERT_TRUE(StoreReader::checkpoint(path(), StoreReader::generation()));
        int before = testing_support::LogSyncs::count();
        ASSERT_TRUE(writer->executeUpdate("insert into t (id) values (null)"));
        EXPECT_EQ(testing_support::LogSyncs::count() - before, c.writerSyncs);
    }
    auto rows = writer->executeQuery("PRAGMA user_version");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->intForColumn("user_version"), 7);
    EXPECT_EQ(rowsSeen(), 5);
    ASSERT_TRUE(writer->log().deferSyncs(false));
    writer->close();
}

// A hand-over that copies the log back whole while a slice writes starts it again only once the
// slice has ended: the slice's commit adds to the log beside the copy-back, neither starting it
// again itself nor waiting for the hand-over's start, and the writer's next commit finds it
// started again. None of them waits for the log on the writer's thread.
TEST_F(StoreReaderTests, AWriteBesideAHandOverWaitsForNoHeaderOfTheLog)
{
    // The writer as a store's slices use it: its commits leave the log unsynced, and its
    // copy-backs are handed aside.
    ASSERT_TRUE(m_writer->executeUpdate("create table blobs (id integer primary key, data blob)"));
    ASSERT_TRUE(m_writer->executeUpdate("PRAGMA wal_autocheckpoint = 0"));
    ASSERT_TRUE(m_writer->log().deferSyncs(true));
    ASSERT_TRUE(m_writer->executeUpdate("insert into blobs (data) values (zeroblob(?))", {(LogKeeper::kCheckpointPages + 100) * 4096}));
    auto gate = m_writer->log().startAgainGate();
    testing_support::LogSyncsByThread syncs;
    ASSERT_TRUE(gate->beginWrite());
    std::atomic<bool> copied {false};
    std::thread handOver([&] { copied = StoreReader::checkpoint(path(), StoreReader::generation(), gate); });
    // The hand-over has copied the log back and waits for the write; the guard only keeps a hung
    // hand-over from hanging the test.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!gate->startingAgain() && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_TRUE(gate->startingAgain());
    EXPECT_TRUE(m_writer->executeUpdate("insert into t (id) values (null)"));
    gate->endWrite();
    handOver.join();
    EXPECT_TRUE(copied);
    EXPECT_GE(syncs.elsewhere(), 1) << "the hand-over started the log again";
    EXPECT_TRUE(m_writer->executeUpdate("insert into t (id) values (null)"));
    EXPECT_EQ(syncs.onMainThread(), 0);
    EXPECT_EQ(rowsSeen(), 4);
    ASSERT_TRUE(m_writer->log().deferSyncs(false));
}
