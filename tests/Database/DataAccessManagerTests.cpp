/*
 * Tests how the shared manager opens one database for each client. On first use it copies a
 * ready-made file from the bundle folder into a folder named after the client in lower case, then
 * makes it private and upgrades it. Tests pick the client with useClient and the bundle through an
 * environment variable, then ask for the shared manager; it stays the same object until released,
 * so a release comes before each switch. Other tests cover what goes wrong: nothing to copy,
 * unusable client ids, damaged files and a locked database. The rest check the order of the models
 * and the configuration rows.
 */
#include "Database/DataManager/CategoryModel.h"
#include "Database/DataManager/CompareModel.h"
#include "Database/DataManager/ConfigMode.h"
#include "Database/DataManager/FavoriteModel.h"
#include "Database/DataManager/IconModel.h"
#include "Database/DataManager/ImageModel.h"
#include "Database/DataManager/LibraryCategoryModel.h"
#include "Database/DataManager/LibraryFilesModel.h"
#include "Database/DataManager/ProductMaterialModel.h"
#include "Database/DataManager/ProductRelatedModel.h"
#include "Database/DataManager/productAndcategoryXrefModel.h"
#include "Database/DataManager/CustomerModel.h"
#include "Database/DataManager/PriceModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/LoginUserModel.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/QuoteOrderModel.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "tests/Database/StoreTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include <cstdlib>
#include <typeindex>

namespace fs = std::filesystem;
using namespace store_testing;

namespace {

// Opens no database itself, because each test has to choose its client first. It keeps the bundle
// folder so that a test may point the variable elsewhere.
class DataAccessManagerTests : public testing::Test {
protected:
    void SetUp() override { m_bundle = core::Locations::bundleFolder().string(); }
    void TearDown() override
    {
        // The manager is shared across the process, so one left open would be handed to the next
        // test together with this test's client.
        DataAccessManager::releaseDataModel();
        setenv("KALVORIA_BUNDLE_DIR", m_bundle.c_str(), 1);
    }

    // The client id and date are fixed whatever client is open, which lets a test compare them
    // after a read. No _id is set, yet a stored row comes back with one.
    static std::shared_ptr<ConfigEntity> configRow(const std::string& kind, const std::string& value)
    {
        auto row = std::make_shared<ConfigEntity>();
        row->clientid = "Acme";
        row->configType = kind;
        row->desc = value;
        row->update_date = "01/02/2026 10:00:00";
        return row;
    }

    std::string m_bundle;
};

}

TEST_F(DataAccessManagerTests, FirstUseCopiesThePrivateFileAndASecondUseCopiesNothing)
{
    // The capitals matter: the folder expected below is "acme-first".
    useClient("Acme-First");
    auto manager = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(manager->hasModels());
    EXPECT_EQ(DataAccessManager::sharedDataModel(), manager);
    fs::path file = core::Locations::documentsFolder() / "acme-first" / "kalvoria_lite.sqlite";
    EXPECT_EQ(DataAccessManager::dataFilePath(), file);
    ASSERT_TRUE(fs::exists(file));
    // The mask leaves just the permission bits to compare: 0700 for the folder and 0600 for the
    // file.
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The copy must not leave its unfinished name behind once the database is in place.
    EXPECT_FALSE(fs::exists(file.string() + ".partial"));
    // This row marks the file. If the second use copied the bundle's database again, the row would
    // be gone.
    ASSERT_TRUE(manager->syncConfigData(RecordList<ConfigEntity> {configRow("configuration", "1,1,1,1,1,1,1")}));
    DataAccessManager::releaseDataModel();
    // Widens the file to 0644 while it is closed, so that the next opening has something to
    // tighten.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    testing_support::TempFolder otherBundle;
    makeDatabase(otherBundle.path() / "kalvoria_lite.sqlite");
    setenv("KALVORIA_BUNDLE_DIR", otherBundle.path().c_str(), 1);
    manager = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(manager->hasModels());
    EXPECT_EQ(manager->queryConfig("configuration")->desc, "1,1,1,1,1,1,1");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "a database from before is made private when it is opened";
}

TEST_F(DataAccessManagerTests, AReleaseAndAClientSwitchOpenTheOtherClientsFile)
{
    useClient("North");
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->syncConfigData(RecordList<ConfigEntity> {configRow("left_panel", "north")}));
    DataAccessManager::releaseDataModel();
    // Releasing the manager must drop the shared connection too, or the next client would go on
    // using this file.
    EXPECT_FALSE(DataBaseConnection::sharedDataBase());

    useClient("South");
    auto manager = DataAccessManager::sharedDataModel();
    EXPECT_EQ(DataBaseConnection::sharedDataBase()->databasePath(), core::Locations::documentsFolder() / "south" / "kalvoria_lite.sqlite");
    // A kind that was never stored gives a row without a desc, so North's value has not leaked
    // into this file.
    EXPECT_FALSE(manager->queryConfig("left_panel")->desc);
    DataAccessManager::releaseDataModel();

    // Differs from "North" only in case, so it must lead to the same folder and find the row
    // again.
    useClient("NORTH");
    EXPECT_EQ(DataAccessManager::sharedDataModel()->queryConfig("left_panel")->desc, "north");
}

TEST_F(DataAccessManagerTests, AFailedCopyLeavesNoDatabaseAndTheNextAttemptSucceeds)
{
    // A bundle folder without a database makes the copy fail.
    testing_support::TempFolder emptyBundle;
    setenv("KALVORIA_BUNDLE_DIR", emptyBundle.path().c_str(), 1);
    useClient("Broken");
    auto manager = DataAccessManager::sharedDataModel();
    EXPECT_FALSE(manager->hasModels());
    fs::path folder = core::Locations::documentsFolder() / "broken";
    EXPECT_TRUE(fs::is_directory(folder));
    // The client's folder may stay, but no partial or empty file, since a later attempt could take
    // that for the database.
    EXPECT_TRUE(fs::is_empty(folder));
    // A manager without models can still be called: the log-in check answers "210", a save reports
    // false and a query returns a null pointer.
    EXPECT_EQ(manager->checkLocalUserInfo(std::make_shared<LoginInfo>()), "210");
    EXPECT_FALSE(manager->syncConfigData(RecordList<ConfigEntity> {configRow("configuration", "x")}));
    EXPECT_FALSE(manager->queryConfig("configuration"));
    // The failed manager remains the shared one, so asking again does not retry the copy; only the
    // release below makes way for a new attempt.
    EXPECT_EQ(DataAccessManager::sharedDataModel(), manager);
    EXPECT_TRUE(fs::is_empty(folder));

    DataAccessManager::releaseDataModel();
    setenv("KALVORIA_BUNDLE_DIR", m_bundle.c_str(), 1);
    manager = DataAccessManager::sharedDataModel();
    EXPECT_TRUE(manager->hasModels());
    EXPECT_TRUE(manager->syncConfigData(RecordList<ConfigEntity> {configRow("configuration", "x")}));
}

TEST_F(DataAccessManagerTests, AClientIdThatCannotNameAFolderOpensNothing)
{
    // Counts what lies in the documents folder, so that any folder made for a bad id shows up at
    // the end.
    auto entries = [] { return std::distance(fs::directory_iterator(core::Locations::documentsFolder()), fs::directory_iterator()); };
    auto before = entries();
    // The dots and the slash would lead to another place than a folder of the client's own. The
    // last two are not valid UTF-8; 0xC0 0xAF is an overlong form of the slash.
    for (const char* clientID : {"", "..", "a/b", ".", "Acme\xff", "Acme\xc0\xaf"}) {
        useClient(clientID);
        EXPECT_TRUE(DataAccessManager::dataFilePath().empty()) << clientID;
        EXPECT_FALSE(DataAccessManager::sharedDataModel()->hasModels()) << clientID;
        DataAccessManager::releaseDataModel();
    }
    EXPECT_EQ(entries(), before);
}

TEST_F(DataAccessManagerTests, AFreshCopyOfAnOldReadyMadeFileIsUpgradedAtOnce)
{
    testing_support::TempFolder oldBundle;
    makeDatabase(oldBundle.path() / "kalvoria_lite.sqlite");
    setenv("KALVORIA_BUNDLE_DIR", oldBundle.path().c_str(), 1);
    useClient("Recopied");
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->hasModels());
    // Read after the first opening of the copy, so the upgrade cannot have waited for a second
    // one.
    auto tables = tableNames(DataAccessManager::dataFilePath());
    for (const char* created : {"kalvoria_login_user", "kalvoria_customer_address", "kalvoria_customer_contact", "kalvoria_product_tag"})
        EXPECT_NE(std::find(tables.begin(), tables.end(), created), tables.end()) << created;
}

TEST_F(DataAccessManagerTests, ModelsComeInUpgradeOrder)
{
    useClient("Ordered");
    auto manager = DataAccessManager::sharedDataModel();
    const auto& list = DataAccessManagerInternals::dataModelList(*manager);
    ASSERT_EQ(list.size(), 16u);
    std::vector<std::type_index> order;
    for (const auto& model : list)
        order.emplace_back(typeid(*model));
    EXPECT_EQ(order, (std::vector<std::type_index> {typeid(ProductModel), typeid(ImageModel), typeid(CategoryModel), typeid(productAndcategoryXrefModel),
        typeid(IconModel), typeid(FavoriteModel), typeid(CompareModel), typeid(PriceModel), typeid(ProductRelatedModel), typeid(ProductMaterialModel),
        typeid(LibraryCategoryModel), typeid(LibraryFilesModel), typeid(CustomerModel), typeid(ConfigMode), typeid(QuoteOrderModel), typeid(LoginUserModel)}));
    // Counting from 0, CustomerModel is at 12. The list must hold the same object that
    // customerModel() returns, not a second one.
    EXPECT_EQ(list[12], std::static_pointer_cast<BaseDataModel>(manager->customerModel()));
}

TEST_F(DataAccessManagerTests, ConfigurationKeepsOneRowPerKind)
{
    useClient("Configured");
    auto manager = DataAccessManager::sharedDataModel();
    EXPECT_FALSE(manager->syncConfigData(std::nullopt));
    ASSERT_TRUE(manager->syncConfigData(RecordList<ConfigEntity> {configRow("configuration", "1,0,1,0,1,0,1"), configRow("date_format", "yy/MM/dd")}));
    // The second list repeats one kind, adds one and omits date_format. The repeated kind is
    // overwritten and the omitted one stays, which makes three rows.
    ASSERT_TRUE(manager->syncConfigData(RecordList<ConfigEntity> {configRow("configuration", "0,0,0,0,0,0,0"), configRow("modify_price", "1")}));
    struct Case { const char* kind; std::optional<std::string> desc; };
    for (const auto& c : std::vector<Case> {
             {"configuration", "0,0,0,0,0,0,0"}, {"date_format", "yy/MM/dd"}, {"modify_price", "1"}, {"left_panel", std::nullopt}}) {
        auto row = manager->queryConfig(std::string(c.kind));
        ASSERT_TRUE(row) << c.kind;
        EXPECT_EQ(row->desc, c.desc) << c.kind;
        // For left_panel, which was never stored, a row still comes back, but with neither kind
        // nor desc.
        EXPECT_EQ(row->configType.has_value(), c.desc.has_value()) << c.kind;
    }
    auto row = manager->queryConfig(std::string("configuration"));
    EXPECT_EQ(row->clientid, "Acme");
    EXPECT_EQ(row->update_date, "01/02/2026 10:00:00");
    EXPECT_TRUE(row->_id && !row->_id->empty());
    // Asking without a kind gives a null pointer, unlike asking for an unknown one.
    EXPECT_FALSE(manager->queryConfig(std::nullopt));
    EXPECT_EQ(column(DataAccessManager::dataFilePath(), "select count(*) from Kalvoria_component_config"), std::vector<std::string> {"3"});
    // An empty list is a success with nothing to do, while a missing one failed at the start of
    // the test.
    EXPECT_TRUE(manager->syncConfigData(RecordList<ConfigEntity> {}));
}

TEST_F(DataAccessManagerTests, AFileThatIsNoDatabaseIsMovedAsideAndReplaced)
{
    struct Case { const char* client; std::string content; };
    // The header is 16 bytes with its closing zero byte. The length is given because a string
    // built from the literal alone would stop at 15.
    std::string header("SQLite format 3\0", 16);
    // An empty file, and one cut short inside SQLite's header, would open as a database without
    // tables.
    for (const auto& c : std::vector<Case> {{"Garbled", std::string(8192, 'x')}, {"Damaged", header + std::string(8192, '\xff')},
             {"Empty", ""}, {"Cut", header + std::string(20, '\0')}}) {
        useClient(c.client);
        fs::path file = DataAccessManager::dataFilePath();
        fs::create_directories(file.parent_path());
        // The file is put there before the first opening, so the manager meets it instead of
        // copying. The temporary stream closes at the end of the statement, which flushes the
        // content.
        std::ofstream(file, std::ios::binary) << c.content;
        std::ofstream(file.string() + "-journal", std::ios::binary) << "its journal";
        std::vector<std::string> lines;
        core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
        auto manager = DataAccessManager::sharedDataModel();
        // The capture refers to this round's lines, so it has to be taken off before they go out
        // of scope.
        core::Log::setCapture({});
        ASSERT_TRUE(manager->hasModels()) << c.client;
        EXPECT_TRUE(manager->syncConfigData(RecordList<ConfigEntity> {configRow("configuration", "1,1,1,1,1,1,1")})) << c.client;
        // SQLite finds a journal by the database's name, so one left here would be taken for the
        // new copy's.
        EXPECT_FALSE(fs::exists(file.string() + "-journal")) << c.client;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.find("moved aside") != std::string::npos; }));

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            if (entry.path().filename().string().starts_with("kalvoria_lite.sqlite.unreadable-"))
                aside.push_back(entry.path());
        }
        // A journal set aside has the same name with a suffix, so sorting puts the database itself
        // first.
        std::sort(aside.begin(), aside.end());
        ASSERT_FALSE(aside.empty()) << c.client;
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(), std::regex(R"(kalvoria_lite\.sqlite\.unreadable-\d{8}-\d{6})")));
        std::stringstream kept;
        kept << std::ifstream(aside[0], std::ios::binary).rdbuf();
        // The old bytes must survive unchanged, so that whatever is in them can still be looked
        // at.
        EXPECT_EQ(kept.str(), c.content) << c.client;
        DataAccessManager::releaseDataModel();
    }
    // The journal of a file without a header is set aside with it, before SQLite could drop it.
    fs::path garbled = core::Locations::documentsFolder() / "garbled";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(garbled))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Sorted, these are the new database, the file set aside and its journal, which shares the
    // same stamp.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], names[1] + "-journal");
}

TEST_F(DataAccessManagerTests, ABusyFileIsNotTakenForABrokenOne)
{
    useClient("Busy");
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->syncConfigData(RecordList<ConfigEntity> {configRow("left_panel", "kept")}));
    // Without this release the request below would return the manager that is already open and
    // never meet the lock.
    DataAccessManager::releaseDataModel();
    fs::path file = DataAccessManager::dataFilePath();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The exclusive lock keeps other connections from reading, so the manager's opening meets a
    // busy file, not a damaged one.
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive transaction", nullptr, nullptr, nullptr), SQLITE_OK);
    auto manager = DataAccessManager::sharedDataModel();
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing beside the database and its own log files: no copy set aside.
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().string().rfind(file.string(), 0), 0u) << entry.path();
    // The manager opened under the lock is asked again after the rollback, with no release
    // between, and must read the old row.
    EXPECT_EQ(manager->queryConfig("left_panel")->desc, "kept");
}
