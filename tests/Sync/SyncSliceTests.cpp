// A table reply stored in slices across main-loop passes: with slices of a few rows, one a pass,
// the store ends as the one-pass store did, the loop runs between slices, and a stop on the way
// leaves what was committed and writes nothing more.
#include "tests/Sync/SyncFixture.h"

#include "Classes/Login/LoginMode.h"
#include "Config/ConfigManager.h"
#include "Core/Language.h"
#include "Core/UpdatedProducts.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/StoreSlices.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/FailingLogSyncs.h"
#include "tests/support/LogSyncsByThread.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

namespace sync_testing {

namespace {

// The tables that the three table replies write, and the product search indexes.
constexpr const char* kStoredTables[] = {
    "kalvoria_product", "kalvoria_product_attribute", "kalvoria_fields_product_attribute", "kalvoria_product_category_xref",
    "kalvoria_product_price", "kalvoria_product_related", "kalvoria_image", "kalvoria_category", "kalvoria_product_related_file",
    "kalvoria_product_tag", "kalvoria_product_related_tag", "kalvoria_library_files", "kalvoria_library_category",
    "kalvoria_customer", "kalvoria_customer_attribute", "kalvoria_fields_customer_attribute", "kalvoria_customer_address",
    "kalvoria_customer_contact", "kalvoria_product_search", "kalvoria_product_short", "kalvoria_product_search_pending"};

// Every row of the tables, read from the file on a connection of the test's own.
std::map<std::string, std::vector<std::string>> storedRows()
{
    std::map<std::string, std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(DataAccessManager::dataFilePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    for (const char* table : kStoredTables) {
        sqlite3_stmt* statement = nullptr;
        // The search indexes by product id; other tables by their values, and the link tables
        // without the ids that each of their replacements counts on from.
        std::string_view name = table;
        std::string columns = name.starts_with("kalvoria_product_s") ? "rowid, *"
            : name == "kalvoria_product_related_tag"                   ? "product_id, tag_id"
            : name == "kalvoria_product_related_file"                  ? "file_id, product_sku"
                                                                        : "*";
        std::string sql = "select " + columns + " from " + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            rows[table].push_back("(unreadable)");
            continue;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* value = sqlite3_column_text(statement, column);
                row += value ? reinterpret_cast<const char*>(value) : "NULL";
                row += '|';
            }
            rows[table].push_back(row);
        }
        sqlite3_finalize(statement);
        std::sort(rows[table].begin(), rows[table].end());
    }
    sqlite3_close(db);
    return rows;
}

std::size_t productRows()
{
    return storedRows()["kalvoria_product"].size();
}

// The "automerge" setting of the two product search indexes; none while never set.
std::vector<std::string> indexAutomerge()
{
    std::vector<std::string> found;
    auto db = DataBaseConnection::sharedDataBase();
    for (const char* table : {"kalvoria_product_search", "kalvoria_product_short"}) {
        auto rows = db ? db->executeQuery(std::string("select v from ") + table + "_config where k = 'automerge'") : nullptr;
        found.push_back(rows && rows->next() ? rows->stringForColumn("v").value_or("NULL") : "none");
    }
    return found;
}

// Each search of the catalogue finds what the plain "like" scan of the stored products finds,
// and both indexes pass their own integrity check.
void expectSearchesAgreeWithTheScan()
{
    auto db = DataBaseConnection::sharedDataBase();
    ASSERT_TRUE(db);
    for (const char* table : {"kalvoria_product_search", "kalvoria_product_short"})
        EXPECT_TRUE(db->executeUpdate(std::string("insert into ") + table + " (" + table + ") values ('integrity-check')")) << table;
    auto store = DataAccessManager::sharedDataModel();
    for (const char* text : {"1", "7", "12", "Pro", "duct 4", "roduct 10"}) {
        std::string pattern = std::string("%") + text + "%";
        std::vector<int> scanned;
        auto rows = db->executeQuery("select product_id from kalvoria_product where product_publish = 1 and (product_sku like ? or product_name like ? "
                                     "or product_tags like ?) order by product_name, product_id",
                                     {pattern, pattern, pattern});
        while (rows && rows->next())
            scanned.push_back(rows->intForColumn("product_id"));
        EXPECT_EQ(store->getProductIDsBySearchString(std::string(text)), scanned) << text;
    }
}

class SyncSlices : public SyncFixture {
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        m_saved = StoreSlices::limits();
        m_server.data().grow(kProducts, kCustomers, 0);
    }

    void TearDown() override
    {
        StoreSlices::limits() = m_saved;
        // The larger client's product ids would stay noted for the tests after.
        UpdatedProducts::freeInstance();
        SyncFixture::TearDown();
    }

    // Slices of a few rows, one a pass.
    static void sliceFinely()
    {
        StoreSlices::limits().maxRows = 3;
        StoreSlices::limits().passSeconds = 0;
    }

    // Empties the tables that a run stores, so that what the next run stores is all that shows.
    static void emptyStore()
    {
        auto db = DataBaseConnection::sharedDataBase();
        ASSERT_TRUE(db);
        for (const char* table : kStoredTables)
            ASSERT_TRUE(db->executeUpdate(std::string("delete from ") + table)) << table;
        ASSERT_TRUE(db->executeUpdate("delete from kalvoria_product_search_pending"));
    }

    // Starts a run and runs the loop until the catalogue's store has committed a part of the
    // products, not all: the loop has control between two slices.
    bool runUntilHalfStored()
    {
        m_server.clearLog();
        m_recorder->events.clear();
        m_engine->startSync();
        // Pass by pass: the fixture's clock steps run the loop until it is idle.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            auto stored = productRows();
            if (stored > 0 && stored < served() / 2)
                return true;
            (void)core::RunLoop::main().runOnePass(0.002);
        }
        return false;
    }

    std::size_t served() const { return std::as_const(m_server).data().client().products.size(); }

    static constexpr int kProducts = 120;
    static constexpr int kCustomers = 60;
    StoreSlices::Limits m_saved;
};

TEST_F(SyncSlices, AStoreInSlicesEndsAsTheOnePassStore)
{
    signInForSync();
    auto& flags = ConfigManager::sharedInstance()->flagDic();
    ASSERT_TRUE(runSync());
    auto expected = storedRows();
    // The user details go out beside the first table request, in either order.
    auto sent = [this] {
        auto found = messages();
        std::erase(found, "getuserinfo");
        return found;
    };
    auto requests = sent();
    auto events = m_recorder->events;
    ASSERT_EQ(expected["kalvoria_product"].size(), served());
    ASSERT_GE(expected["kalvoria_customer"].size(), std::size_t(kCustomers));
    ASSERT_EQ(expected["kalvoria_product_search"].size(), expected["kalvoria_product"].size());
    ASSERT_TRUE(expected["kalvoria_product_search_pending"].empty());

    emptyStore();
    flags["Needreloadcatelog"] = flags["Needreloadcustomer"] = flags["Needreloadlibrary"] = "";
    m_engine->setIsSyncAllData(true);
    sliceFinely();
    ASSERT_TRUE(runSync());
    auto found = storedRows();
    for (const char* table : kStoredTables)
        EXPECT_TRUE(found[table] == expected[table]) << table << ": " << found[table].size() << " rows, " << expected[table].size() << " expected";
    EXPECT_EQ(sent(), requests);
    EXPECT_EQ(m_recorder->events, events);
    for (const char* flag : {"Needreloadcatelog", "Needreloadcustomer", "Needreloadlibrary"})
        EXPECT_EQ(flags[flag], "YES") << flag;
}

TEST_F(SyncSlices, TheLoopRunsBetweenSlicesAndTheRunGoesOnAfterTheLast)
{
    signInForSync();
    sliceFinely();
    auto& defaults = core::UserDefaults::standard();
    defaults.remove(m_engine->clientKey("ProductSynced"));
    auto& flags = ConfigManager::sharedInstance()->flagDic();
    flags["Needreloadcatelog"] = "";
    ASSERT_TRUE(runUntilHalfStored());
    // Nothing that follows the store has happened yet: no mark, no flag, no library request.
    EXPECT_FALSE(defaults.string(m_engine->clientKey("ProductSynced")));
    EXPECT_NE(flags["Needreloadcatelog"], "YES");
    EXPECT_THAT(messages(), Not(Contains("syncData:file:true")));
    std::size_t seen = productRows();
    std::optional<std::size_t> whenPostedRan;
    // Two passes on, as a product slice and its index merge take turns.
    core::RunLoop::main().post([&] { core::RunLoop::main().post([&] { whenPostedRan = productRows(); }); });
    ASSERT_TRUE(runUntil([&] { return m_recorder->ended(); }));
    ASSERT_TRUE(whenPostedRan);
    EXPECT_GT(*whenPostedRan, seen);
    EXPECT_LT(*whenPostedRan, served());
    EXPECT_THAT(m_recorder->events, Contains("finished"));
    EXPECT_EQ(productRows(), served());
    EXPECT_EQ(defaults.string(m_engine->clientKey("ProductSynced")), "synced");
    resetAfterRun();
}

TEST_F(SyncSlices, AStopOnTheWayWritesNothingMore)
{
    struct Case {
        const char* name;
        std::function<void()> stop;
        // What the run's delegate is told last.
        std::optional<std::string> told;
    };
    const Case cases[] = {
        {"the run broken", [this] { m_engine->breakSync("stopped"); }, "stopped"},
        {"logout", [this] {
             m_engine.reset();
             SyncModel::freeInstance();
         }, std::nullopt},
        // The rest of the reply is not stored, and the user hears so.
        {"the database closed", [] { DataAccessManager::releaseDataModel(); }, Language::stringWithName("DATANOTSTORED")},
    };
    signInForSync();
    sliceFinely();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!m_engine) {
            m_engine = SyncModel::sharedInstance();
            m_engine->setDelegate(m_recorder);
        }
        (void)DataAccessManager::sharedDataModel();
        emptyStore();
        m_engine->setIsSyncAllData(true);
        m_recorder->breaks.clear();
        ASSERT_TRUE(runUntilHalfStored());
        c.stop();
        auto stopped = storedRows();
        (void)runUntil([] { return false; }, 2);
        EXPECT_TRUE(storedRows() == stopped);
        EXPECT_THAT(messages(), Not(Contains("syncData:file:true")));
        if (c.told)
            EXPECT_THAT(m_recorder->breaks, ElementsAre(*c.told));
        if (m_engine) {
            EXPECT_FALSE(m_engine->isRunning());
            resetAfterRun();
        }
    }
}

// The covers that a full library reply replaces go a slice a pass, as a large library's would
// hold the loop for longer than a frame; the file step then fetches them all again.
TEST_F(SyncSlices, TheReplacedCoversAreDeletedASliceAPass)
{
    signInForSync();
    ASSERT_TRUE(runSync());
    auto folder = clientFile("LibraryImages", "");
    auto covers = [&] {
        std::error_code error;
        auto entries = fs::directory_iterator(folder, error);
        return error ? 0 : std::distance(entries, fs::directory_iterator());
    };
    auto onDisk = covers();
    ASSERT_GE(onDisk, 3);

    StoreSlices::limits().maxRows = 1;
    StoreSlices::limits().passSeconds = 0;
    m_engine->setIsSyncAllData(true);
    m_server.clearLog();
    m_recorder->events.clear();
    m_engine->startSync();
    long mostInOnePass = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto left = onDisk;
    while (left > 0 && std::chrono::steady_clock::now() < deadline) {
        (void)core::RunLoop::main().runOnePass(0.002);
        auto now = covers();
        mostInOnePass = std::max(mostInOnePass, long(left - now));
        left = now;
    }
    EXPECT_EQ(left, 0) << "every cover of the reply goes before the file step";
    EXPECT_EQ(mostInOnePass, 1);
    ASSERT_TRUE(runUntil([&] { return m_recorder->ended(); }, 60));
    EXPECT_THAT(m_recorder->events, Contains("finished"));
    EXPECT_EQ(covers(), onDisk);
    resetAfterRun();
}

// Storing needs no network: a drop while the catalogue is being stored lets it be stored whole, as
// an unbroken run stores it, and the run ends then, before the library is requested.
TEST_F(SyncSlices, ANetworkDropWhileStoringLetsTheTableBeStoredWholeThenEndsTheRun)
{
    signInForSync();
    ASSERT_TRUE(runSync());
    auto whole = storedRows();
    sliceFinely();
    emptyStore();
    m_engine->setIsSyncAllData(true);
    m_recorder->breaks.clear();
    ASSERT_TRUE(runUntilHalfStored());
    m_reachability->setStatus(core::Reachability::Status::NotReachable);
    // Until the application has heard of the drop: the session goes offline with it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (LoginMode::sharedInstance()->loginType() != 2 && std::chrono::steady_clock::now() < deadline)
        (void)core::RunLoop::main().runOnePass(0.002);
    ASSERT_EQ(LoginMode::sharedInstance()->loginType(), 2);
    ASSERT_LT(productRows(), served());
    EXPECT_TRUE(m_engine->isRunning());

    ASSERT_TRUE(runUntil([&] { return m_recorder->ended(); }));
    EXPECT_THAT(m_recorder->breaks, ElementsAre(Language::stringWithName("NETWORKPOOR")));
    auto found = storedRows();
    for (const char* table : {"kalvoria_product", "kalvoria_product_attribute", "kalvoria_fields_product_attribute",
                              "kalvoria_product_category_xref", "kalvoria_product_price", "kalvoria_product_related", "kalvoria_image",
                              "kalvoria_category", "kalvoria_product_related_file", "kalvoria_product_tag", "kalvoria_product_related_tag",
                              "kalvoria_product_search", "kalvoria_product_short"})
        EXPECT_TRUE(found[table] == whole[table]) << table << ": " << found[table].size() << " rows, " << whole[table].size() << " expected";
    EXPECT_THAT(messages(), Not(Contains("syncData:file:true")));
    EXPECT_FALSE(m_engine->isRunning());
    EXPECT_FALSE(m_engine->isDownloading());
}

TEST_F(SyncSlices, TheSearchIndexesMergeInSlicesAndRunByThemselvesAfter)
{
    signInForSync();
    sliceFinely();
    emptyStore();
    m_engine->setIsSyncAllData(true);
    ASSERT_TRUE(runUntilHalfStored());
    EXPECT_EQ(indexAutomerge(), (std::vector<std::string> {"0", "0"}));
    expectSearchesAgreeWithTheScan();
    ASSERT_TRUE(runUntil([&] { return m_recorder->ended(); }));
    EXPECT_EQ(productRows(), served());
    EXPECT_EQ(indexAutomerge(), (std::vector<std::string> {"4", "4"}));
    expectSearchesAgreeWithTheScan();
    resetAfterRun();
}

TEST_F(SyncSlices, AStoreStoppedOnTheWayLeavesTheIndexesWholeAndMergingByThemselves)
{
    struct Case {
        const char* name;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"the run broken", [this] { m_engine->breakSync("stopped"); }},
        // Nothing can be put back in a closed file: its next opening does it.
        {"the database closed", [] { DataAccessManager::releaseDataModel(); }},
    };
    signInForSync();
    sliceFinely();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)DataAccessManager::sharedDataModel();
        emptyStore();
        m_engine->setIsSyncAllData(true);
        ASSERT_TRUE(runUntilHalfStored());
        ASSERT_EQ(indexAutomerge(), (std::vector<std::string> {"0", "0"}));
        c.stop();
        (void)runUntil([] { return false; }, 1);
        (void)DataAccessManager::sharedDataModel();
        EXPECT_EQ(indexAutomerge(), (std::vector<std::string> {"4", "4"}));
        auto stored = productRows();
        EXPECT_GT(stored, 0u);
        EXPECT_LT(stored, served());
        expectSearchesAgreeWithTheScan();
        resetAfterRun();
    }
}

TEST_F(SyncSlices, ASecondRunWhileSlicesArePendingStoresEverythingOnce)
{
    signInForSync();
    ASSERT_TRUE(runSync());
    auto expected = storedRows();
    emptyStore();
    sliceFinely();
    m_engine->setIsSyncAllData(true);
    ASSERT_TRUE(runUntilHalfStored());
    m_recorder->events.clear();
    m_engine->startSync();
    ASSERT_TRUE(runUntil([&] { return m_recorder->ended(); }));
    EXPECT_EQ(std::count(m_recorder->events.begin(), m_recorder->events.end(), "finished"), 1);
    auto found = storedRows();
    for (const char* table : kStoredTables)
        EXPECT_TRUE(found[table] == expected[table]) << table << ": " << found[table].size() << " rows, " << expected[table].size() << " expected";
    resetAfterRun();
}

// A table that cannot be stored does not keep the reply's other tables from the device, but the
// run goes no further: nothing more is requested or acknowledged, and the catalogue is not marked.
TEST_F(SyncSlices, AFailedTableIsReportedOnceTheNextTablesAreStoredAndTheRunStops)
{
    signInForSync();
    sliceFinely();
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate("drop table kalvoria_product_price"));
    std::vector<std::string> lines;
    auto previous = core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    bool ended = runSync();
    core::Log::setCapture(previous);
    ASSERT_TRUE(ended);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error on Price sync!"), 1);
    EXPECT_THAT(lines, Not(Contains("Error on product sync!")));
    EXPECT_THAT(m_recorder->breaks, ElementsAre(Language::stringWithName("DATANOTSTORED")));
    auto found = storedRows();
    EXPECT_EQ(found["kalvoria_product"].size(), served());
    EXPECT_FALSE(found["kalvoria_image"].empty());
    auto sent = messages();
    std::erase(sent, "getuserinfo");
    EXPECT_THAT(sent, ElementsAre("syncData:product:true"));
    EXPECT_FALSE(core::UserDefaults::standard().string(m_engine->clientKey("ProductSynced")));
    EXPECT_FALSE(m_engine->isDownloading());
}

// Nothing of a run waits on the main loop for the log to reach the disk: the slices, the user's
// details (written again whole for a session that signed in offline) and what a stopped store
// puts back all commit without it, and the log is synced on a worker. A log that cannot be put on
// the disk still ends the run as a failed store, with nothing acknowledged.
TEST_F(SyncSlices, TheRunsCommitsLeaveTheLogsSyncsToAWorker)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        // The run is stopped as soon as it has stored a part of the catalogue.
        bool stopped = false;
        bool failing = false;
    };
    auto offline = [] {
        LoginMode::sharedInstance()->setLoginType(2);
        LoginMode::sharedInstance()->setPassword("secret");
    };
    const Case cases[] = {
        {"a run", [] { }},
        {"a run of a session that signed in offline", offline},
        {"a run stopped while storing", [] {
             sliceFinely();
             emptyStore();
         }, true},
        {"a run of a session that signed in offline, the log failing", offline, false, true},
    };
    signInForSync();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        m_engine->setIsSyncAllData(true);
        m_recorder->breaks.clear();
        testing_support::LogSyncsByThread syncs;
        if (c.stopped) {
            ASSERT_TRUE(runUntilHalfStored());
            m_engine->breakSync("stopped");
            (void)runUntil([] { return false; }, 1);
            resetAfterRun();
        } else {
            std::optional<testing_support::FailingLogSyncs> failing;
            if (c.failing)
                failing.emplace();
            ASSERT_TRUE(runSync());
        }
        EXPECT_EQ(syncs.onMainThread(), 0);
        // What a stopped store committed waits for the next run's sync.
        if (!c.stopped) {
            EXPECT_GE(syncs.elsewhere(), 1);
        }
        if (c.failing) {
            EXPECT_THAT(m_recorder->breaks, ElementsAre(Language::stringWithName("DATANOTSTORED")));
            EXPECT_THAT(messages(), Not(Contains("syncDataFinished:product")));
        } else if (!c.stopped) {
            EXPECT_THAT(m_recorder->breaks, ElementsAre());
            EXPECT_THAT(m_recorder->events, Contains("finished"));
        }
    }
}

}

}
