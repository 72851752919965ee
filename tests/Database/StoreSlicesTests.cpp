// A store in slices: each save splits its rows only where a slice that commits on its own loses
// none of them, a pass stays within its budget of work time, and the log waits for the disk only
// before what follows the store.
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseTransaction.h"
#include "Database/DataManager/StoreSlices.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "tests/Database/StoreTestSupport.h"
#include "tests/support/FailingLogSyncs.h"
#include "tests/support/LogSyncs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace store_testing;

namespace {

// Wraps a record in the shared pointer that a RecordList holds, so the lists below can be written
// as plain values.
template <class Record>
std::shared_ptr<Record> row(Record value)
{
    return std::make_shared<Record>(std::move(value));
}

// The slice limits belong to all stores of the program, and the clock to the main loop, so this
// fixture keeps what it found of both and puts it back after each test. A test may therefore
// change them freely, but only through the helpers and limits() used here.
class StoreSlicesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A copy, not the reference that limits() returns: the tests write through that reference,
        // and TearDown needs the values from before.
        m_limits = StoreSlices::limits();
    }

    void TearDown() override
    {
        StoreSlices::limits() = m_limits;
        // Set only when the test called holdWorkTime; the other tests leave the loop's clock alone
        // and have nothing to put back.
        if (m_previousClock)
            core::RunLoop::main().setClock(m_previousClock);
        StoreTest::TearDown();
    }

    // Slices of two rows, one a pass.
    static void sliceFinely()
    {
        StoreSlices::limits().maxRows = 2;
        // A budget of nothing does not stop the store: a pass still runs its first slice and
        // merely starts no second one. That makes the number of passes a measure of the number of
        // slices.
        StoreSlices::limits().passSeconds = 0;
    }

    // A clock on the main loop whose work time the test moves.
    std::shared_ptr<core::ManualClock> holdWorkTime()
    {
        auto clock = std::make_shared<core::ManualClock>();
        clock->holdWorkTime();
        // Read before the manual clock goes in. Call this once a test, since a second call would
        // remember the manual clock as the one to put back.
        m_previousClock = core::RunLoop::main().clock();
        core::RunLoop::main().setClock(clock);
        return clock;
    }

    // Runs the store's passes to its end, the log's sync on a worker included; the number of
    // passes that ran slices.
    static int runPasses(StoreSlices& store)
    {
        // Starts at one because the loop's first runPass has run before the body can count it. A
        // pass that answered Waiting and the pass that repeats it count once: for More, Waiting,
        // Done the result is 2, although runPass was called three times.
        int passes = 1;
        for (auto state = store.runPass(); state == StoreSlices::State::More || state == StoreSlices::State::Waiting; state = store.runPass()) {
            if (state == StoreSlices::State::Waiting) {
                // The worker has to finish first, and only then does the main loop run what was
                // posted to it. Without both, the next runPass could find the store still waiting.
                core::WorkQueue::shared()->drain();
                core::RunLoop::main().runUntilIdle();
            } else {
                ++passes;
            }
        }
        return passes;
    }

    StoreSlices::Limits m_limits;
    std::shared_ptr<core::Clock> m_previousClock;
};

// Every case is saved twice over the same old rows, once as a whole and once in slices, and the
// two outcomes must be equal. A save that replaces a whole table must stay in one slice, because a
// first part committed on its own would leave the table without the rest of its rows. Saves by
// product, through a staging table or row by row can be cut.
TEST_F(StoreSlicesTest, EachSaveSplitsItsRowsOnlyWhereNoRowIsLost)
{
    using Links = RecordList<kalvoria_product_category_xref_Entity>;
    using TagLinks = RecordList<kalvoria_product_related_tag_Entity>;
    using Tags = RecordList<kalvoria_tag_entity>;
    using Files = RecordList<kalvoria_product_related_files_Entity>;
    using Fields = RecordList<kalvoria_fields_customer_attribute_Entity>;
    using Related = RecordList<kalvoria_product_related_Entity>;
    auto link = [](int category, int product) { return row(kalvoria_product_category_xref_Entity {category, product}); };
    auto tagLink = [](int product, int tag) { return row(kalvoria_product_related_tag_Entity {product, tag}); };
    auto tag = [](int id, const char* name) { return row(kalvoria_tag_entity {id, name, std::nullopt}); };
    auto file = [](int product, int id) { return row(kalvoria_product_related_files_Entity {product, "SKU-" + std::to_string(product), id}); };
    auto field = [](int id, const char* name) { return row(kalvoria_fields_customer_attribute_Entity {id, name, "", "text", "", 1, 1}); };
    auto related = [](int product, const char* skus) { return row(kalvoria_product_related_Entity {product, skus}); };

    // Product 7's two category links are not neighbours, and neither are product 8's.
    const Links links {link(1, 7), link(2, 8), link(3, 9), link(4, 8), link(5, 7), link(6, 10)};
    // The old rows share product 7 with the new list and also hold product 11, which the new list
    // does not name. So the comparison covers both what a save does to a product it brings and
    // what it does to one it leaves out.
    const Links oldLinks {link(99, 7), link(50, 11)};
    // Product 7 has more tags than a slice holds.
    const TagLinks tagLinks {tagLink(7, 1), tagLink(7, 2), tagLink(7, 3), tagLink(7, 4), tagLink(7, 5), tagLink(8, 1)};
    // Again one product that the new list brings, 7, and one that it does not, 12.
    const TagLinks oldTagLinks {tagLink(7, 9), tagLink(12, 3)};
    const Tags tags {tag(1, "Oak"), tag(2, "Brass"), tag(3, "Velvet"), tag(4, "Grey"), tag(5, "Outdoor")};
    const Tags oldTags {tag(9, "Old")};
    const Files files {file(7, 1), file(8, 2), file(9, 3)};
    const Files oldFiles {file(11, 4)};
    const Fields fields {field(1, "Region"), field(2, "Grade"), field(3, "Since")};
    const Fields oldFields {field(9, "Gone")};
    const Related relatedRows {related(7, "A"), related(8, "B"), related(9, "C"), related(10, "D"), related(11, "E")};
    const Related oldRelated {related(7, "old")};

    // One save to compare. The member rows is the query that reads the table back, not the rows
    // themselves, and the fresh argument of saveAtOnce picks the new list when true and the old
    // one when false. With split set at least three passes are expected, otherwise exactly one.
    struct Case {
        const char* name;
        const char* table;
        std::string rows;
        std::function<bool(DataAccessManager&, bool fresh)> saveAtOnce;
        std::function<void(StoreSlices&, StoreSlices::Saved)> saveInSlices;
        bool split;
    };
    // The staged tag links are read back by id, so the order in which they were stored is compared
    // as well. The other queries sort by the text they build, which leaves the order of storing
    // out.
    const Case cases[] = {
        {"category links, per product", "kalvoria_product_category_xref",
            "select category_id || ':' || product_id from kalvoria_product_category_xref order by 1",
            [&](DataAccessManager& store, bool fresh) { return store.saveToDatabasePxrefC(fresh ? links : oldLinks); },
            [&](StoreSlices& slices, StoreSlices::Saved saved) { slices.save(links, std::move(saved)); }, true},
        {"tag links, staged", "kalvoria_product_related_tag",
            "select product_id || ':' || tag_id from kalvoria_product_related_tag order by id",
            [&](DataAccessManager& store, bool fresh) { return store.saveToDatabaseProductRelatedTag(fresh ? tagLinks : oldTagLinks); },
            [&](StoreSlices& slices, StoreSlices::Saved saved) { slices.save(tagLinks, std::move(saved)); }, true},
        {"tags, the whole table", "kalvoria_product_tag",
            "select tag_id || ':' || tag_name from kalvoria_product_tag order by 1",
            [&](DataAccessManager& store, bool fresh) { return store.saveToDatabaseProductTag(fresh ? tags : oldTags); },
            [&](StoreSlices& slices, StoreSlices::Saved saved) { slices.save(tags, std::move(saved)); }, false},
        {"related files, the whole table", "kalvoria_product_related_file",
            "select product_id || ':' || file_id from kalvoria_product_related_file order by 1",
            [&](DataAccessManager& store, bool fresh) { return store.saveToDatabaseProductRelatedFile(fresh ? files : oldFiles); },
            [&](StoreSlices& slices, StoreSlices::Saved saved) { slices.save(files, std::move(saved)); }, false},
        {"customer attribute fields, the whole table", "kalvoria_fields_customer_attribute",
            "select field_id || ':' || field_name from kalvoria_fields_customer_attribute order by 1",
            [&](DataAccessManager& store, bool fresh) { return store.saveToDatabaseFieldsCustomerAttribute(fresh ? fields : oldFields); },
            [&](StoreSlices& slices, StoreSlices::Saved saved) { slices.save(fields, std::move(saved)); }, false},
        {"related products, rows", "kalvoria_product_related",
            "select product_id || ':' || related_product_sku from kalvoria_product_related order by 1",
            [&](DataAccessManager& store, bool fresh) { return store.saveToDatabaseProductrelated(fresh ? relatedRows : oldRelated); },
            [&](StoreSlices& slices, StoreSlices::Saved saved) { slices.save(relatedRows, std::move(saved)); }, true},
    };
    // Five related products now need three slices, of 2, 2 and 1 rows, while the five tags must
    // still go in a single slice although they exceed the limit of two.
    sliceFinely();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = DataBaseConnection::sharedDataBase();
        // The table is emptied first because a save need not remove every row that was there.
        // Without that the second run would start from what the first one left, and the two could
        // not be compared.
        auto storeOldRows = [&] { return db->executeUpdate(std::string("delete from ") + c.table) && c.saveAtOnce(*m_store, false); };
        // What one save of the whole list leaves over the old rows is what the slices must leave.
        ASSERT_TRUE(storeOldRows());
        auto old = rows(c.rows);
        ASSERT_TRUE(c.saveAtOnce(*m_store, true));
        auto expected = rows(c.rows);
        // If the whole save changed nothing, slices that did nothing either would pass the
        // comparison below.
        ASSERT_NE(expected, old);
        ASSERT_TRUE(storeOldRows());

        StoreSlices store;
        std::vector<bool> saved;
        c.saveInSlices(store, [&](bool ok) { saved.push_back(ok); });
        int passes = runPasses(store);
        EXPECT_EQ(rows(c.rows), expected);
        // Comparing the whole list checks two things at once: the save was reported as a success,
        // and it was reported exactly once, however many slices it took.
        EXPECT_EQ(saved, std::vector<bool> {true});
        // The lists of the split cases have five or six rows, so slices of two cannot finish them
        // in fewer than three passes.
        if (c.split)
            EXPECT_GE(passes, 3);
        else
            EXPECT_EQ(passes, 1);
        // Checked after every case, though only the tag links are staged: the staging table must
        // not outlive the save that needed it.
        EXPECT_FALSE(db->tableExists("kalvoria_product_related_tag_stage"));
    }
}

// What follows a save that failed can read why, also after the save's unit was undone.
TEST_F(StoreSlicesTest, ASaveThatFailedTellsWhy)
{
    auto db = DataBaseConnection::sharedDataBase();
    // The trigger makes SQLite refuse each insert into the tag table, so the save fails in the
    // middle of its unit and not before it.
    ASSERT_TRUE(db->executeUpdate("create trigger refuse_tag before insert on kalvoria_product_tag begin select raise(abort, 'refused'); end"));
    RecordList<kalvoria_tag_entity> tags {row(kalvoria_tag_entity {1, "Oak", std::nullopt})};
    StoreSlices store;
    // Stays empty when the callback is not called or reports success, so the assertion below tells
    // both of these from a failure that was reported.
    std::optional<StoreFailure> told;
    store.save(tags, [&](bool saved) {
        if (!saved)
            told = store.lastFailure();
    });
    // runAll answers true although the save failed: a refused save is told to its own callback and
    // does not end the store. The answer is false when the log cannot be put on the disk, as a
    // later test shows.
    EXPECT_TRUE(store.runAll());
    ASSERT_TRUE(told);
    // SQLite's extended result code, which names the trigger as the cause, where the plain code
    // would only say that some constraint failed.
    EXPECT_EQ(told->code, SQLITE_CONSTRAINT_TRIGGER);
}

// A staged save collects its rows in a table beside the real one, so it can be given up at any
// slice before the last. Dropping the store must then remove the side table, leave the real one
// with its old row and call no callback.
TEST_F(StoreSlicesTest, AStagedTableDroppedOnTheWayStaysAsItWas)
{
    RecordList<kalvoria_product_related_tag_Entity> links;
    for (int tag = 1; tag <= 9; ++tag)
        links.push_back(row(kalvoria_product_related_tag_Entity {7, tag}));
    ASSERT_TRUE(m_store->saveToDatabaseProductRelatedTag(RecordList<kalvoria_product_related_tag_Entity> {row(kalvoria_product_related_tag_Entity {3, 4})}));
    const char* stored = "select product_id || ':' || tag_id from kalvoria_product_related_tag";
    sliceFinely();
    StoreSlices store;
    bool told = false;
    store.save(links, [&](bool) { told = true; });
    // Nine rows in slices of two take at least five slices, so after three passes the save is
    // surely under way and not finished. The assertion on More makes sure of it before the drop.
    for (int pass = 0; pass < 3; ++pass)
        ASSERT_EQ(store.runPass(), StoreSlices::State::More);
    auto db = DataBaseConnection::sharedDataBase();
    EXPECT_TRUE(db->tableExists("kalvoria_product_related_tag_stage"));
    store.drop();
    EXPECT_EQ(rows(stored), std::vector<std::string> {"3:4"});
    EXPECT_FALSE(db->tableExists("kalvoria_product_related_tag_stage"));
    // A dropped save is reported neither as a success nor as a failure.
    EXPECT_FALSE(told);
    // Nothing of the save is left in the store, so the next pass is done at once and the stored
    // row is still the old one.
    EXPECT_EQ(store.runPass(), StoreSlices::State::Done);
    EXPECT_EQ(rows(stored), std::vector<std::string> {"3:4"});
}

// Before each further slice the store judges from the slices it has run whether another would
// still end within the budget. The first slice of a pass runs in any case, or a store with long
// slices would never get on. Work time moves only where the test advances it, so the counts are
// exact.
TEST_F(StoreSlicesTest, APassStartsNoSliceThatWouldRunPastItsBudget)
{
    struct Case {
        const char* name;
        double before;
        double slice;
        // How many slices each pass ran, in order; its length is the number of passes until the
        // store was done.
        std::vector<int> slicesAPass;
    };
    // The budget is 6 ms a pass, counted from the pass's start.
    const Case cases[] = {
        {"a second slice as long as the first would end the pass at 8 ms", 0, 0.004, {1, 1, 1}},
        {"two slices of 2.5 ms fit, a third would end it at 7.5 ms", 0, 0.0025, {2, 1}},
        {"work before the store in the pass counts", 0.003, 0.0025, {1, 1, 1}},
    };
    // In seconds, as are the durations in the cases: 0.006 is the 6 ms that they speak of. In the
    // third case 3 ms of other work and a slice of 2.5 ms make 5.5 ms, and one more slice would
    // end at 8 ms.
    StoreSlices::limits().passSeconds = 0.006;
    auto clock = holdWorkTime();
    auto& loop = core::RunLoop::main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreSlices store;
        int ran = 0;
        // A step is called again as long as it returns true. This one asks for more twice and ends
        // with its third slice, so each case adds up to three.
        store.add([&] {
            ++ran;
            clock->advanceWork(c.slice);
            return ran < 3;
        });
        std::vector<int> slicesAPass;
        // The limit of five passes ends the loop if the store never reports Done; the comparison
        // then fails and the test does not hang.
        for (auto state = StoreSlices::State::More; state == StoreSlices::State::More && slicesAPass.size() < 5;) {
            int before = ran;
            // Posted and not called directly, because the budget counts from the start of the
            // loop's pass. The work before the store has to fall into that same pass to be
            // counted.
            loop.post([&] {
                clock->advanceWork(c.before);
                state = store.runPass();
            });
            (void)loop.runOnePass();
            slicesAPass.push_back(ran - before);
        }
        EXPECT_EQ(slicesAPass, c.slicesAPass);
    }
}

// Commits made inside slices skip the wait for the disk, and one sync on a worker makes up for
// them before the last step runs. The test counts the syncs of the connection and follows the
// count from pass to pass.
TEST_F(StoreSlicesTest, SlicesLeaveTheLogUnsyncedUntilWhatFollowsTheStore)
{
    // The log's syncs are counted on connections opened from here on.
    m_store.reset();
    DataAccessManager::releaseDataModel();
    testing_support::LogSyncs syncs;
    m_store = DataAccessManager::sharedDataModel();
    StoreSlices::limits().passSeconds = 0;
    auto db = DataBaseConnection::sharedDataBase();
    ASSERT_TRUE(db->executeUpdate("create table slice_rows (id integer primary key)"));
    // One row in a transaction of its own; false if the unit did not start or if the insert or the
    // commit failed.
    auto commit = [&] {
        DataBaseTransaction unit(db);
        return unit.isActive() && db->executeUpdate("insert into slice_rows default values") && unit.commit();
    };
    // This first commit is left out of the measurement, so that whatever the first write to a new
    // log costs extra does not count as the price of an ordinary commit.
    ASSERT_TRUE(commit());
    int start = testing_support::LogSyncs::count();
    ASSERT_TRUE(commit());
    int each = testing_support::LogSyncs::count() - start;
    // If an ordinary commit showed no sync at all, the equal counts below would prove nothing.
    ASSERT_GE(each, 1);

    StoreSlices store;
    int slices = 0;
    std::optional<int> syncsAtTheLast;
    store.add([&] {
        EXPECT_TRUE(commit());
        return ++slices < 3;
    });
    // The last step only notes how many syncs there were when it ran. As long as the optional is
    // empty, it has not run.
    store.add([&] {
        syncsAtTheLast = testing_support::LogSyncs::count();
        return false;
    });
    start = testing_support::LogSyncs::count();
    // The first slice has committed its row, yet the count has not moved.
    EXPECT_EQ(store.runPass(), StoreSlices::State::More);
    EXPECT_EQ(testing_support::LogSyncs::count(), start);
    // A commit of the user's between two slices waits for the disk as ever.
    ASSERT_TRUE(commit());
    EXPECT_EQ(testing_support::LogSyncs::count(), start + each);
    EXPECT_EQ(store.runPass(), StoreSlices::State::More);
    EXPECT_EQ(store.runPass(), StoreSlices::State::More);
    // All three slices have committed by now, and the only syncs added are those of the user's
    // commit between them. The state was still More after the third, since the last step is
    // outstanding.
    EXPECT_EQ(testing_support::LogSyncs::count(), start + each);
    // The last step (the marks, the next request) runs once the slices' rows are on the disk,
    // which a worker sees to: the connection itself never waits for it.
    EXPECT_EQ(store.runPass(), StoreSlices::State::Waiting);
    // Asking again while the sync is under way changes nothing: the store keeps waiting and does
    // not run the last step early.
    EXPECT_EQ(store.runPass(), StoreSlices::State::Waiting);
    EXPECT_FALSE(syncsAtTheLast);
    bool ready = false;
    // Registered while the store waits, so that the caller can be told when another pass is worth
    // while and need not keep asking.
    store.whenReady([&] { ready = true; });
    core::WorkQueue::shared()->drain();
    core::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ready);
    EXPECT_EQ(store.runPass(), StoreSlices::State::Done);
    // The count is the same as before the wait, so the connection made no sync of its own for the
    // slices, neither before the last step nor in it.
    EXPECT_EQ(syncsAtTheLast, start + each);
    auto count = db->executeQuery("select count(*) as n from slice_rows");
    ASSERT_TRUE(count && count->next());
    // Two commits for the measurement, three in slices and one of the user's: 1 + 1 + 3 + 1 = 6.
    EXPECT_EQ(count->intForColumn("n"), 6);
}

// A log that cannot be put on the disk after the slices (a failing disk) ends the store before
// its last step, which holds what follows the store: on a worker and in place alike.
TEST_F(StoreSlicesTest, ALogThatCannotBePutOnTheDiskEndsTheStoreBeforeItsLastStep)
{
    auto db = DataBaseConnection::sharedDataBase();
    ASSERT_TRUE(db->executeUpdate("create table slice_rows (id integer primary key)"));
    // Each round commits one row in a store of its own, which is why two rows are found at the
    // end.
    for (bool inOnePass : {false, true}) {
        SCOPED_TRACE(inOnePass ? "in one pass" : "a slice a pass");
        bool followed = false;
        StoreSlices store;
        // A successful insert makes this false, so the step is over after one slice and only the
        // sync stands between it and the step that follows.
        store.add([&] { return !db->executeUpdate("insert into slice_rows default values"); });
        store.add([&] {
            followed = true;
            return false;
        });
        // In force until the end of the round, so the table above is made and the final count is
        // read without it.
        testing_support::FailingLogSyncs failing;
        if (inOnePass) {
            EXPECT_FALSE(store.runAll());
        } else {
            auto state = store.runPass();
            for (; state == StoreSlices::State::More || state == StoreSlices::State::Waiting; state = store.runPass()) {
                core::WorkQueue::shared()->drain();
                core::RunLoop::main().runUntilIdle();
            }
            // A state of its own, apart from Done, so that a caller that runs passes can tell that
            // the last step was left out.
            EXPECT_EQ(state, StoreSlices::State::Unsynced);
        }
        EXPECT_GE(testing_support::FailingLogSyncs::failed(), 1);
        // The system's error from the failed sync reaches the caller through the same lastFailure
        // that tells of a refused save.
        EXPECT_EQ(store.lastFailure().systemError, EIO);
        EXPECT_FALSE(followed);
    }
    // What the slices committed stays.
    EXPECT_EQ(rows("select count(*) from slice_rows"), std::vector<std::string> {"2"});
}

// While a copy back of an overlong log is outstanding, a pass runs no slice and answers More,
// since more commits would make the log longer still. The wait has an end: once
// copyBackWaitSeconds of work time are over, the slices go on regardless.
TEST_F(StoreSlicesTest, NoSliceRunsWhileTheLogPastItsLimitIsCopiedBackForABoundedTime)
{
    StoreSlices::limits().passSeconds = 0;
    StoreSlices::limits().copyBackWaitSeconds = 0.05;
    auto clock = holdWorkTime();
    auto db = DataBaseConnection::sharedDataBase();
    // Hand-overs that end only when the test says.
    std::function<void(bool)> pending;
    // The test keeps the completion and does not call it, so the hand-over counts as running until
    // the test ends it.
    db->log().handOverCopyBacks([&](std::function<void(bool)> done) { pending = std::move(done); });
    ASSERT_TRUE(db->executeUpdate("create table slice_blobs (id integer primary key, data blob)"));
    // A blob of 50 * 4096 = 204,800 bytes takes up about fifty pages of 4096 bytes, so each insert
    // adds about that much to the log.
    constexpr int kPagesACommit = 50;
    auto write = [&] { return db->executeUpdate("insert into slice_blobs (data) values (zeroblob(?))", {kPagesACommit * 4096}); };
    // Enough commits to pass the log's limit, with two to spare. The loop stops as soon as a copy
    // back is awaited, and its bound keeps it from running on if that never happens.
    for (int i = 0; i < LogKeeper::kCheckpointPages * LogKeeper::kCheckpointBehind / kPagesACommit + 2 && !db->log().awaitsCopyBack(); ++i)
        ASSERT_TRUE(write());
    ASSERT_TRUE(db->log().awaitsCopyBack());

    // Shared by both stores below, so it stands at 1 after the first and at 2 after the second.
    int ran = 0;
    auto slice = [&] {
        ++ran;
        return false;
    };
    StoreSlices waits;
    waits.add(slice);
    EXPECT_EQ(waits.runPass(), StoreSlices::State::More);
    EXPECT_EQ(ran, 0);
    // The hand-over ends: the slice goes.
    ASSERT_TRUE(pending);
    // Emptied before it is called: the completion may lead to another hand-over that assigns
    // pending, and a function must not be replaced while it runs.
    std::exchange(pending, nullptr)(false);
    EXPECT_FALSE(db->log().awaitsCopyBack());
    EXPECT_EQ(waits.runPass(), StoreSlices::State::Done);
    EXPECT_EQ(ran, 1);

    // Past the limit every commit hands over; one that does not end is waited for only so long.
    ASSERT_TRUE(write());
    ASSERT_TRUE(db->log().awaitsCopyBack());
    // A new store with a wait of its own, which is measured from its first pass and not from the
    // hand-over.
    StoreSlices givesUp;
    givesUp.add(slice);
    EXPECT_EQ(givesUp.runPass(), StoreSlices::State::More);
    // 0.04 s is under the limit of 0.05 s, so the store still holds back. The next step brings the
    // wait to 0.06 s, and the slice runs although the hand-over has not ended.
    clock->advanceWork(0.04);
    EXPECT_EQ(givesUp.runPass(), StoreSlices::State::More);
    clock->advanceWork(0.02);
    EXPECT_EQ(givesUp.runPass(), StoreSlices::State::Done);
    EXPECT_EQ(ran, 2);
}

// The test takes the gate itself, in the place of a hand-over. Between begin and end a pass must
// leave its slice alone and answer More, so that the caller comes back; once the gate is free the
// same slice runs, and it runs once.
TEST_F(StoreSlicesTest, NoSliceRunsWhileAHandOverStartsTheLogAgain)
{
    StoreSlices::limits().passSeconds = 0;
    auto gate = DataBaseConnection::sharedDataBase()->log().startAgainGate();
    int ran = 0;
    StoreSlices waits;
    waits.add([&] {
        ++ran;
        return false;
    });
    gate->beginStartAgain();
    EXPECT_EQ(waits.runPass(), StoreSlices::State::More);
    EXPECT_EQ(ran, 0);
    gate->endStartAgain();
    EXPECT_EQ(waits.runPass(), StoreSlices::State::Done);
    EXPECT_EQ(ran, 1);
}

}
