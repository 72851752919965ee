// Each step of a run, alone, hands back what it stored or why not, from the failure itself: a
// full or read-only disk, a damaged or busy file, a refused row, a log that could not be put on
// the disk, a failed transfer.
#include "tests/Sync/SyncFixture.h"

#include "Classes/Sync/SyncFileStep.h"
#include "Classes/Sync/SyncOutcome.h"
#include "Classes/Sync/SyncStoreStep.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/DownloadRst.h"
#include "Network/NetworkModel.h"
#include "Network/NetworkRecDelegate.h"
#include "Network/RequestDownload.h"
#include "Network/SyncCustomerTableRst.h"
#include "Network/SyncFileTableRst.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/WorkQueue.h"
#include "tests/support/FailingLogSyncs.h"
#include "tests/support/MountNamespace.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

namespace fs = std::filesystem;
using Cause = SyncOutcome::Cause;

namespace sync_testing {

namespace {

// Fills just the one table that the library cases expect to see named, with a single published row
// that also has a cover. A failure while storing it can therefore be pinned to "libFileTable".
std::shared_ptr<SyncFileTableRst> libraryReply()
{
    auto file = std::make_shared<kalvoria_library_files_Entity>();
    file->id = 90;
    file->title = "Price list";
    file->file_name = "prices.pdf";
    file->type = "PDF";
    file->published = 1;
    file->cover_image = "prices.png";
    auto reply = std::make_shared<SyncFileTableRst>();
    reply->libFileTable = {file};
    return reply;
}

// Carries a row for each of two tables, so that a trigger refusing the field row shows that the
// outcome names the table that failed and not simply the one that holds the customer.
std::shared_ptr<SyncCustomerTableRst> customerReply()
{
    auto customer = std::make_shared<kalvoria_customer_Entity>();
    customer->customer_id = 90;
    customer->customer_name = "Acme";
    customer->customer_publish = 1;
    auto field = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
    field->field_id = 9;
    field->field_name = "Region";
    field->published = 1;
    auto reply = std::make_shared<SyncCustomerTableRst>();
    reply->customerTable = {customer};
    reply->fieldsAttributeTable = {field};
    return reply;
}

// Runs one statement on a connection of the test's own.
void onOwnConnection(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    // A fatal assertion in a helper leaves the helper alone, not the test that called it. The
    // caller goes on, with the failure recorded.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A number that a query answers on a connection of the test's own.
int numberOf(const fs::path& file, const std::string& sql)
{
    // The answer stays 0 when the file does not open, the query does not compile or no row comes
    // back, so a caller has to check for 0 where it cannot be a real answer.
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    int value = 0;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK && sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    // The statement goes before the connection, because SQLite refuses to close a connection that
    // still has a statement open. Finalizing null does nothing, so the failed paths can share this
    // line.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Hands a step's download replies and batch progress back to it, as the run does.
class FileReplies : public NetworkRecDelegate, public DownloadProgressDelegate {
public:
    explicit FileReplies(SyncFileStep& step) : m_step(step) { }
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override
    {
        // A reply of another kind, or a download that the step does not expect, is dropped here
        // without a word.
        if (auto download = std::dynamic_pointer_cast<DownloadRst>(reply); download && m_step.expects(*download))
            m_step.downloadRespond(*download);
    }
    void setProgress(float fraction) override { m_step.setProgress(fraction); }

private:
    // Held by reference, so the step has to outlive the last reply or progress report delivered
    // through this object.
    SyncFileStep& m_step;
};

// Gives the cases ways to break the client's store and to undo it. The order is keepPristineStore
// once after sign-in, then for each case putBackPristineStore, one failure, and the store call
// through storeWith.
class SyncOutcomeTest : public SyncFixture {
protected:
    // The folder that the mounts cover. The pristine copy lies one level above it, so it can still
    // be read while a small file system hides what was in here.
    fs::path client() const { return documents() / "demo"; }

    // The client's store, closed, as it was after sign-in; each case starts from it.
    void keepPristineStore()
    {
        // The model is released first because only the main database file is copied. Rows still
        // waiting in a write-ahead log beside it would be missing from the copy.
        DataAccessManager::releaseDataModel();
        m_pristine = documents() / "pristine.sqlite";
        fs::copy_file(DataAccessManager::dataFilePath(), m_pristine, fs::copy_options::overwrite_existing);
    }

    void putBackPristineStore()
    {
        DataAccessManager::releaseDataModel();
        // The side files go with the database: SQLite would otherwise take a left-over log or
        // journal as belonging to the fresh copy. Removing a name that does not exist is not an
        // error, so it does not matter which journal mode the last case used.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(DataAccessManager::dataFilePath().string() + suffix);
        // This copy has no overwrite option and throws if the target exists, so it depends on the
        // removal above.
        fs::copy_file(m_pristine, DataAccessManager::dataFilePath());
        (void)DataAccessManager::sharedDataModel();
    }

    // The client's folder on a file system of its own with no room left, its store open on it.
    void storeOnAFullDisk()
    {
        DataAccessManager::releaseDataModel();
        // The size is that of the store plus 512 KiB, which leaves space for the log and its index
        // before the rest is filled. The mount starts out empty, so the store has to be copied in
        // after it.
        testing_support::mountSmallFileSystem(client(), fs::file_size(m_pristine) + 512 * 1024);
        fs::copy_file(m_pristine, DataAccessManager::dataFilePath());
        // Its log and the log's index made while there is room, so that only rows want more.
        auto store = DataAccessManager::sharedDataModel();
        // Creating and dropping a table forces real commits, which make the side files, and leaves
        // the schema as it was.
        ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate("create table room_probe (id integer)"));
        ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate("drop table room_probe"));
        testing_support::fillFileSystem(client(), 0);
    }

    void storeOnAReadOnlyDisk()
    {
        // With its rollback journal a read-only file still opens; only its writes fail.
        DataAccessManager::releaseDataModel();
        // The journal mode is recorded in the database file, so it has to be changed before the
        // mount forbids writing. Leaving write-ahead logging also needs the file to itself, hence
        // the release above.
        onOwnConnection(DataAccessManager::dataFilePath(), "pragma journal_mode = delete");
        testing_support::mountReadOnly(client());
        (void)DataAccessManager::sharedDataModel();
    }

    // The first page of the library files' table overwritten, as a failing disk leaves it.
    void damageTheLibraryTable()
    {
        DataAccessManager::releaseDataModel();
        auto file = DataAccessManager::dataFilePath();
        // Moves the pages in the log into the main file. A newer copy of the page left in the log
        // would be read in place of the damaged one, and the case would see no failure.
        onOwnConnection(file, "pragma wal_checkpoint(truncate)");
        int page = numberOf(file, "select rootpage from sqlite_master where name = 'kalvoria_library_files'");
        int size = numberOf(file, "pragma page_size");
        // Page 1 holds the file header and the schema, and damage there would stop the store from
        // opening at all. The check also catches the 0 that numberOf gives when the query fails.
        ASSERT_GT(page, 1);
        // Opened for reading as well as writing, because opening for output alone would empty the
        // file.
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        // Pages count from 1: page 5 of a file with 4096-byte pages starts at byte 16384.
        out.seekp(std::streamoff(page - 1) * size);
        // Covers the page's header at its start, where SQLite expects a known page type. 0xff is
        // none, so reading the table reports corruption while the other tables stay readable.
        std::string garbage(64, '\xff');
        out.write(garbage.data(), std::streamsize(garbage.size()));
        out.close();
        (void)DataAccessManager::sharedDataModel();
    }

    // A write that starts the log, so that the next commits add to it without a sync.
    static void startTheLog()
    {
        auto db = DataBaseConnection::sharedDataBase();
        ASSERT_TRUE(db->executeUpdate("create table log_start (id integer)"));
        ASSERT_TRUE(db->executeUpdate("drop table log_start"));
    }

    // Another program holding the write lock.
    void holdTheWriteLock()
    {
        // An immediate transaction takes the write lock at once, without having to write a row, so
        // the step's own write finds the file busy.
        ASSERT_EQ(sqlite3_open(DataAccessManager::dataFilePath().c_str(), &m_holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(m_holder, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // Closing the connection rolls its transaction back and so frees the lock. The handle becomes
    // null, and closing null does nothing, so the loop can call this after a case that took no
    // lock.
    void releaseTheWriteLock()
    {
        sqlite3_close(std::exchange(m_holder, nullptr));
    }

    // Runs one operation of a fresh step and waits for its callback. An empty result means that
    // the step did not answer in time, which the caller must tell apart from an outcome that
    // reports a failure.
    template <class Store>
    std::optional<SyncOutcome> storeWith(Store store)
    {
        SyncStoreStep step;
        std::optional<SyncOutcome> heard;
        store(step, [&](SyncOutcome outcome) { heard = std::move(outcome); });
        (void)runUntil([&] { return heard.has_value(); }, 60);
        return heard;
    }

    fs::path m_pristine;
    // Null except while a case holds the write lock.
    sqlite3* m_holder = nullptr;
    // Optional so that a case can start the failing syncs after its own setup writes and the loop
    // can end them before the next case begins.
    std::optional<testing_support::FailingLogSyncs> m_failingSyncs;
};

TEST_F(SyncOutcomeTest, TheStoreStepNamesTheFirstTableNotStoredAndWhy)
{
    if (!testing_support::inOwnMountNamespace())
        return;
    signInForSync();
    keepPristineStore();
    // A case's fail runs on a freshly restored store. The flag customers picks the reply to store,
    // an empty table means that no single table is to blame, and mounted asks the loop to unmount
    // the client's folder afterwards.
    struct Case {
        const char* name;
        std::function<void()> fail;
        bool customers;
        Cause cause;
        const char* table;
        const char* key;
        bool mounted = false;
    };
    const Case cases[] = {
        {"stored", [] { }, false, Cause::None, "", ""},
        {"a full disk", [this] { storeOnAFullDisk(); }, false, Cause::NoRoom, "libFileTable", "STORENOROOM", true},
        {"a read-only disk", [this] { storeOnAReadOnlyDisk(); }, false, Cause::ReadOnly, "libFileTable", "STOREREADONLY", true},
        {"a damaged file", [this] { damageTheLibraryTable(); }, false, Cause::Damaged, "libFileTable", "STOREDAMAGED"},
        {"a held write lock", [this] { holdTheWriteLock(); }, false, Cause::Busy, "libFileTable", "STOREBUSY"},
        {"a refused row of a table stored whole", [] {
             // The abort makes SQLite fail the insert itself. The expected name is that of the
             // reply's member, not of the database table, and the trigger disappears with the file
             // when the next case restores the store.
             ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(
                 "create trigger refuse_field before insert on kalvoria_fields_customer_attribute begin select raise(abort, 'refused'); end"));
         }, true, Cause::RefusedRow, "fieldsAttributeTable", "STOREREFUSEDROW"},
        // The rows are saved, but the log holding them does not reach the disk.
        {"a log sync on a full disk", [this] {
             // The log is started before the failures are switched on. The other way round, this
             // setup write could fail in place of the store under test.
             startTheLog();
             m_failingSyncs.emplace(ENOSPC);
         }, false, Cause::NoRoom, "", "STORENOROOM"},
        {"a log sync on a read-only disk", [this] {
             startTheLog();
             m_failingSyncs.emplace(EROFS);
         }, false, Cause::ReadOnly, "", "STOREREADONLY"},
        {"a log sync that fails", [this] {
             startTheLog();
             // This error is neither lack of room nor a read-only disk, so the cause is Other and
             // the message is the general one.
             m_failingSyncs.emplace(EIO);
         }, false, Cause::Other, "", "DATANOTSTORED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putBackPristineStore();
        c.fail();
        auto outcome = storeWith([&](SyncStoreStep& step, SyncStoreStep::Done done) {
            if (c.customers)
                step.storeCustomers(customerReply(), std::move(done));
            else
                step.storeLibrary(libraryReply(), false, std::move(done));
        });
        // Failures are lifted before the checks, since a fatal one ends the test. Both calls are
        // harmless in a case that set up neither.
        m_failingSyncs.reset();
        releaseTheWriteLock();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->cause(), c.cause) << outcome->describe();
        EXPECT_EQ(outcome->isStored(), c.cause == Cause::None);
        EXPECT_EQ(outcome->table(), c.table);
        EXPECT_EQ(outcome->messageKey(), c.key);
        EXPECT_FALSE(outcome->isAboutFiles());
        if (c.mounted) {
            // The store is closed first, because a file system with open files on it cannot be
            // unmounted. The unmount uncovers the real folder, where the next case puts its copy.
            DataAccessManager::releaseDataModel();
            testing_support::unmount(client());
        }
    }
}

// The saves of a whole reply in one pass answer the same outcome, a failure of the customers'
// tables among them.
TEST_F(SyncOutcomeTest, TheSavesInOnePassAnswerTheirOutcome)
{
    signInForSync();
    // These calls return the outcome directly, with no callback to wait for. The two successes
    // come first, so that the later failures are known to come from the trigger and the failing
    // syncs.
    EXPECT_TRUE(SyncStoreStep::saveLibraryTables(*libraryReply()).isStored());
    EXPECT_TRUE(SyncStoreStep::saveCustomerTables(*customerReply()).isStored());
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(
        "create trigger refuse_field before insert on kalvoria_fields_customer_attribute begin select raise(abort, 'refused'); end"));
    auto refused = SyncStoreStep::saveCustomerTables(*customerReply());
    EXPECT_EQ(refused.cause(), Cause::RefusedRow);
    EXPECT_EQ(refused.table(), "fieldsAttributeTable");
    // Lasts until the end of the test. The trigger is still there, but it guards a table that the
    // library reply does not touch.
    testing_support::FailingLogSyncs failing(ENOSPC);
    auto unsynced = SyncStoreStep::saveLibraryTables(*libraryReply());
    EXPECT_EQ(unsynced.cause(), Cause::NoRoom);
    EXPECT_EQ(unsynced.table(), "");
}

// A complete run first puts the files and the rows naming them in place. Each case then deletes
// some product images and lets a file step on its own fetch them again under one kind of failure.
TEST_F(SyncOutcomeTest, TheFileStepNamesTheFilesLeftOutAndWhy)
{
    if (!testing_support::inOwnMountNamespace())
        return;
    signInForSync();
    ASSERT_TRUE(runSync());
    core::WorkQueue::shared()->drain();
    auto images = clientFile("ProductImages", "");
    auto downloads = core::Locations::cacheFolder() / "downloads";
    // Each name is kept once, since images can share a file. A repeated name would fail the check
    // that its removal really removed something.
    std::vector<std::string> names;
    for (auto& image : DataAccessManager::sharedDataModel()->getPublishImages(true)) {
        for (const char* kind : {"imageFull", "imageThumb"}) {
            if (!image[kind].empty() && std::find(names.begin(), names.end(), image[kind]) == names.end())
                names.push_back(image[kind]);
        }
    }
    struct Case {
        const char* name;
        std::function<void(const std::vector<std::string>& missing)> fail;
        Cause cause;
        const char* key;
        // Points at one of the local paths above, or is null when the case mounted nothing.
        const fs::path* mounted = nullptr;
    };
    const Case cases[] = {
        {"stored", [](const auto&) { }, Cause::None, ""},
        // Where a download waits before it is moved into place.
        {"a full disk", [&](const auto&) {
             // Only the waiting place is full here. The images folder keeps its room, so the
             // failure has to be reported from the download's own file.
             testing_support::mountSmallFileSystem(downloads, 64 * 1024);
             testing_support::fillFileSystem(downloads, 0);
         }, Cause::NoRoom, "FILESNOROOM", &downloads},
        {"a read-only disk", [&](const auto&) { testing_support::mountReadOnly(images); }, Cause::ReadOnly, "FILESREADONLY", &images},
        {"a server that fails them", [&](const auto& missing) {
             for (const auto& name : missing)
                 m_server.setPathFault(name, sample::Fault::httpError(500));
         }, Cause::Network, "FILESNOTDOWNLOADED"},
    };
    // What each case leaves out is put back after it.
    auto kept = documents() / "kept images";
    fs::copy(images, kept, fs::copy_options::recursive);
    // Each case its own files: the server takes only a few attempts at a file.
    std::size_t share = names.size() / std::size(cases);
    ASSERT_GT(share, 0u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        std::vector<std::string> missing(names.begin() + std::ptrdiff_t(i * share), names.begin() + std::ptrdiff_t((i + 1) * share));
        // The files go before the failure is set up, because nothing could be deleted from a
        // folder mounted read-only.
        for (const auto& name : missing)
            ASSERT_TRUE(fs::remove(images / name)) << name;
        // The folder has to exist to be mounted over.
        fs::create_directories(downloads);
        c.fail(missing);
        SyncFileStep step;
        auto replies = std::make_shared<FileReplies>(step);
        std::optional<SyncOutcome> heard;
        std::set<int> nothingToFetch;
        step.beginRun();
        step.start({
            .send = [&](const std::shared_ptr<RequestDownload>& request) {
                // The delegate is set before sending, so that the reply finds its way back to the
                // step through FileReplies.
                request->setReceiveDelegete(replies);
                (void)NetworkModel::sharedInstance()->sendRequest(request);
            },
            .progress = [](double, int, int) { },
            .nothingToFetch = [&](int fileType) { nothingToFetch.insert(fileType); },
            .done = [&](SyncOutcome outcome) { heard = std::move(outcome); },
        });
        ASSERT_TRUE(runUntil([&] { return heard.has_value(); }, 60));
        core::WorkQueue::shared()->drain();
        EXPECT_EQ(heard->cause(), c.cause) << heard->describe();
        EXPECT_EQ(heard->messageKey(), c.key);
        EXPECT_EQ(step.outcome(SyncFileStep::ProductImages).cause(), c.cause);
        // A failed transfer is no fault of the device, so its files count as not downloaded and
        // the unstored count stays 0. In the disk cases it is the other way round, and no file is
        // in both counts.
        bool storedHere = c.cause == Cause::None || c.cause == Cause::Network;
        EXPECT_EQ(step.unstoredFileCount(SyncFileStep::ProductImages), storedHere ? 0 : int(missing.size()));
        EXPECT_EQ(step.undownloadedFileCount(SyncFileStep::ProductImages), c.cause == Cause::Network ? int(missing.size()) : 0);
        if (c.cause != Cause::None) {
            EXPECT_TRUE(heard->isAboutFiles());
            EXPECT_EQ(heard->table(), "ProductImages");
        }
        // The icons and covers are on the disk from the run before.
        EXPECT_EQ(nothingToFetch, (std::set<int> {SyncFileStep::Icons, SyncFileStep::Covers}));
        // Faults and mounts go before the files are restored. The copy would otherwise land on the
        // mounted file system or be refused by it, and overwriting is needed because some files
        // were fetched again.
        m_server.clearFaults();
        if (c.mounted)
            testing_support::unmount(*c.mounted);
        for (const auto& name : missing)
            fs::copy_file(kept / name, images / name, fs::copy_options::overwrite_existing);
    }
}

}

}
