/*
 * Sets up the client session for the store's tests, builds database files from SQL and reads them
 * back without going through the store. runSql and column each open their own SQLite connection
 * and close it again, so they see what has been committed to the file and not what the store's
 * connection still holds open. The functions that describe a schema are queries passed to column,
 * one for each table in the case of schemaOf. StoreTest publishes the session before it opens the
 * facade, because the store works for the client named there.
 */
#include "tests/Database/StoreTestSupport.h"

#include "Core/CurrentSession.h"
#include "Database/DataManager/ShortTextTokenizer.h"
#include "Platform/Foundation/Locations.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace store_testing {

void useClient(const std::string& clientID, const std::string& accountID, int vendorId)
{
    CurrentSession::publish({.accountID = accountID, .clientID = clientID, .vendorId = vendorId});
}

std::filesystem::path legacySource()
{
    return KV_LEGACY_DATABASE_SQL;
}

std::filesystem::path readyMadeFile()
{
    return core::Locations::bundleFolder() / "kalvoria_lite.sqlite";
}

void runSql(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    // A fatal assertion leaves only this function; the test that called it goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Writes of the product table go through the short-text index's triggers.
    EXPECT_TRUE(ShortTextTokenizer::registerWith(db));
    char* message = nullptr;
    int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(result, SQLITE_OK) << (message ? message : "") << " in " << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

void makeDatabase(const std::filesystem::path& file, const std::filesystem::path& source)
{
    std::ifstream in(source.empty() ? legacySource() : source);
    std::stringstream text;
    text << in.rdbuf();
    // A source that cannot be opened also ends up as empty text, so this catches a wrong path as
    // well as an empty file.
    ASSERT_FALSE(text.str().empty());
    std::filesystem::create_directories(file.parent_path());
    runSql(file, text.str());
}

std::vector<std::string> column(const std::filesystem::path& file, const std::string& sql)
{
    std::vector<std::string> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file;
        return values;
    }
    EXPECT_TRUE(ShortTextTokenizer::registerWith(db));
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        values.emplace_back(text ? text : "NULL");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

std::vector<std::string> tableNames(const std::filesystem::path& file)
{
    return column(file, "select name from sqlite_master where type = 'table' and name not like 'sqlite_%' order by name");
}

std::vector<std::string> indexesOf(const std::filesystem::path& file)
{
    // Indexes that SQLite makes itself for unique and primary keys have no SQL text and are left
    // out.
    return column(file, "select name || ' ' || tbl_name from sqlite_master where type = 'index' and sql is not null order by name");
}

std::vector<std::string> schemaOf(const std::filesystem::path& file)
{
    std::vector<std::string> schema;
    for (const auto& table : tableNames(file)) {
        // A NULL default is shown as a dash, because joining NULL to a text would turn the whole
        // line into NULL. A nullable text column without a default ends in "text 0 - 0".
        for (const auto& line : column(file, "select name || ' ' || type || ' ' || \"notnull\" || ' ' || ifnull(dflt_value, '-') || ' ' || pk from pragma_table_info('" + table + "')"))
            schema.push_back(table + "." + line);
    }
    return schema;
}

}

namespace store_testing {

void StoreTest::SetUp()
{
    m_clientID = std::string("Client") + testing::UnitTest::GetInstance()->current_test_info()->name();
    useClient(m_clientID, "rep7", 42);
    m_store = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(m_store->hasModels());
}

void StoreTest::TearDown()
{
    m_store.reset();
    DataAccessManager::releaseDataModel();
}

}
