// A full synchronisation of a client of about 5,000 products, run by the application itself
// headless, killed at several moments: the store must open whole, no file may stand half
// written, and the next synchronisation must leave the same rows as one that was never broken.
#include "Database/DataManager/DataAccessManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tools/sample-server/SampleServer.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr int kProducts = 5000;
constexpr int kCustomers = 500;
constexpr int kImageFiles = 60;

// Signs in, accepts the home screen's offer to synchronise and lets the run go on until the test
// ends it; the fields are cleared first, since a second sign-in finds them filled in.
constexpr const char* kScript = R"(tap Reset
advance 1
tap 695,320
type rep1
return
type secret
return
type demo
return
await "Sync Now" 300
tap "Sync Now"
await "the test ends this run" 1000000
)";

// The tables that a synchronisation fills, with the columns that hold the server's data (a row
// id that the store numbers itself differs between a run and a repeated one).
const char* const kSyncedTables[] = {
    "kalvoria_category", "kalvoria_product_category_xref", "kalvoria_product", "kalvoria_product_attribute",
    "kalvoria_fields_product_attribute", "kalvoria_product_tag", "kalvoria_product_related_tag", "kalvoria_product_related",
    "kalvoria_product_related_file", "kalvoria_product_price", "kalvoria_image", "kalvoria_library_category",
    "kalvoria_library_files", "kalvoria_customer", "kalvoria_customer_attribute", "kalvoria_fields_customer_attribute",
    "kalvoria_customer_address", "kalvoria_customer_contact",
};
const std::map<std::string, std::string> kServerColumns = {
    {"kalvoria_product_related_tag", "product_id, tag_id"},
    {"kalvoria_product_related_file", "file_id, product_sku, product_id"},
};

class Database {
public:
    explicit Database(const fs::path& file) { sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Database() { sqlite3_close(m_db); }
    bool isOpen() const { return m_db != nullptr; }

    // Each row as one text, its columns joined.
    std::vector<std::string> rows(const std::string& sql) const
    {
        std::vector<std::string> found;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return {"error: " + std::string(sqlite3_errmsg(m_db))};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = sqlite3_column_text(statement, column);
                row += (column ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : std::string("NULL"));
            }
            found.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return found;
    }

    // Every synchronised row, table by table, in an order that does not depend on row ids.
    std::map<std::string, std::vector<std::string>> syncedRows() const
    {
        std::map<std::string, std::vector<std::string>> tables;
        for (const char* table : kSyncedTables) {
            auto columns = kServerColumns.find(table);
            auto found = rows("select " + (columns == kServerColumns.end() ? std::string("*") : columns->second) + " from " + table);
            std::sort(found.begin(), found.end());
            tables[table] = std::move(found);
        }
        return tables;
    }

private:
    sqlite3* m_db = nullptr;
};

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SyncInterruption : public testing::Test {
protected:
    void SetUp() override
    {
        m_server.data().grow(kProducts, kCustomers, kImageFiles);
        ASSERT_TRUE(m_server.start());
        std::ofstream(m_work.path() / "sync.script") << kScript;
    }

    // A home of its own for the application: documents, settings and cache.
    fs::path newHome(const std::string& name)
    {
        fs::path home = m_work.path() / name;
        for (const char* folder : {"documents", "config", "cache"})
            fs::create_directories(home / folder);
        return home;
    }

    // Starts the application headless in `home`, waits for `moment` to come (or the run to end by
    // itself) and kills it then. Answers whether the moment came.
    bool runUntil(const fs::path& home, const std::function<bool()>& moment)
    {
        setenv("KALVORIA_DOCUMENTS_DIR", (home / "documents").c_str(), 1);
        setenv("KALVORIA_DEFAULTS_DIR", (home / "config").c_str(), 1);
        setenv("KALVORIA_CACHE_DIR", (home / "cache").c_str(), 1);
        setenv("LANGUAGE", "en_US.UTF-8", 1);
        m_server.clearLog();
        auto address = [](int port, const char* site) { return "http://127.0.0.1:" + std::to_string(port) + "/" + site + "/"; };
        testing_support::ChildProcess application(KV_KALVORIA, {"--server", address(m_server.messagePort(), "KalvoriaSaas"),
                                                                "--file-server", address(m_server.filePort(), "kalvoria_saas"),
                                                                "--headless", "--script", (m_work.path() / "sync.script").string()});
        if (!application.started())
            return false;
        // A generous limit of real time: the sanitizers and a loaded machine make a run slow.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        bool came = false;
        // Polled every few milliseconds, not in a spin: the server's log is shared with its threads.
        while (!(came = moment()) && !application.hasEnded() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        application.kill();
        if (!came)
            ADD_FAILURE() << "the moment did not come; the application wrote:\n" << application.output();
        return came;
    }

    int requests(const std::function<bool(const sample::LoggedRequest&)>& matching) const
    {
        auto log = m_server.requestLog();
        return int(std::count_if(log.begin(), log.end(), matching));
    }
    static bool isTableRequest(const sample::LoggedRequest& request, const char* syncType)
    {
        auto type = request.parameters.find("syncType");
        return request.methodName == "syncData" && type != request.parameters.end() && type->second == syncType;
    }
    // The last request of a complete run: every table and file before it is in place.
    bool lastAcknowledgementSent() const
    {
        return requests([](const auto& request) {
            auto type = request.parameters.find("tableType");
            return request.methodName == "syncDataFinished" && type != request.parameters.end() && type->second == "customer";
        }) > 0;
    }

    static fs::path clientFolder(const fs::path& home) { return home / "documents" / "demo"; }

    // Every file of the client's image folders is whole: the server's bytes of that name.
    void expectWholeFiles(const fs::path& home)
    {
        // Read through the constant side: the other marks the data changed, and the server would
        // write its large replies again while the next run waits for them.
        const auto& files = std::as_const(m_server).data().files();
        const std::pair<const char*, const char*> folders[] = {{"ProductImages", "product/"}, {"LibraryImages", "library/cover_image/"}};
        for (auto [folder, served] : folders) {
            if (!fs::exists(clientFolder(home) / folder))
                continue;
            for (const auto& entry : fs::directory_iterator(clientFolder(home) / folder)) {
                auto bytes = files.find(served + entry.path().filename().string());
                ASSERT_NE(bytes, files.end()) << entry.path();
                EXPECT_EQ(fileText(entry.path()), bytes->second) << "a partial file: " << entry.path();
            }
        }
    }

    testing_support::TempFolder m_work;
    sample::SampleServer m_server;
};

TEST_F(SyncInterruption, AKilledRunLeavesAWholeStoreAndTheNextRunCompletesIt)
{
    auto reference = newHome("reference");
    ASSERT_TRUE(runUntil(reference, [this] { return lastAcknowledgementSent(); }));
    auto expected = Database(clientFolder(reference) / DataAccessManager::kDatabaseFileName).syncedRows();
    ASSERT_GE(expected["kalvoria_product"].size(), std::size_t(kProducts - 1));
    ASSERT_EQ(expected["kalvoria_customer"].size(), std::size_t(kCustomers));
    expectWholeFiles(reference);

    auto journal = [](const fs::path& home) {
        return fs::exists(clientFolder(home) / (std::string(DataAccessManager::kDatabaseFileName) + "-journal")) ||
            fs::exists(clientFolder(home) / (std::string(DataAccessManager::kDatabaseFileName) + "-wal"));
    };
    struct Moment {
        const char* name;
        std::function<bool(const fs::path& home)> came;
    };
    const Moment moments[] = {
        {"during the catalogue save",
         [&](const fs::path& home) {
             return requests([](const auto& r) { return isTableRequest(r, "product"); }) > 0 && journal(home);
         }},
        {"during the file downloads",
         [this](const fs::path&) { return requests([](const auto& r) { return r.listener == "file" && r.path.find("/product/") != std::string::npos; }) >= 30; }},
    };
    int index = 0;
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        auto home = newHome("broken" + std::to_string(index++));
        ASSERT_TRUE(runUntil(home, [&] { return moment.came(home); }));
        {
            Database store(clientFolder(home) / DataAccessManager::kDatabaseFileName);
            ASSERT_TRUE(store.isOpen());
            EXPECT_EQ(store.rows("pragma integrity_check"), std::vector<std::string> {"ok"});
        }
        expectWholeFiles(home);

        ASSERT_TRUE(runUntil(home, [this] { return lastAcknowledgementSent(); }));
        Database store(clientFolder(home) / DataAccessManager::kDatabaseFileName);
        EXPECT_EQ(store.rows("pragma integrity_check"), std::vector<std::string> {"ok"});
        auto found = store.syncedRows();
        for (const char* table : kSyncedTables)
            EXPECT_TRUE(found[table] == expected[table]) << table << ": " << found[table].size() << " rows, " << expected[table].size() << " expected";
        expectWholeFiles(home);
        for (const char* name : {"g0.png", "g0-thumb.png", "g59.png"})
            EXPECT_TRUE(fs::exists(clientFolder(home) / "ProductImages" / name)) << name;
    }
}

}
