#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace store_testing {

// Installs a session whose client id (and account, vendor) the store then uses.
void useClient(const std::string& clientID, const std::string& accountID = "rep", int vendorId = 0);
// Builds a database file from an SQL source (the legacy-shape fixture by default).
void makeDatabase(const std::filesystem::path& file, const std::filesystem::path& source = {});
std::filesystem::path legacySource();
std::filesystem::path readyMadeFile();
// "name type notnull default pk" for each column of each table of the open shared connection,
// or of the file at a path.
std::vector<std::string> schemaOf(const std::filesystem::path& file);
std::vector<std::string> tableNames(const std::filesystem::path& file);
// "index table" for each index of the file that its schema declares.
std::vector<std::string> indexesOf(const std::filesystem::path& file);
// Runs SQL on a file directly, outside the store.
void runSql(const std::filesystem::path& file, const std::string& sql);
// The first column of every row of a query on a file, as texts ("NULL" for NULL).
std::vector<std::string> column(const std::filesystem::path& file, const std::string& sql);

}

#include "Database/DataManager/DataAccessManager.h"

#include <gtest/gtest.h>

// What the tests read of the facade that is no part of its interface.
struct DataAccessManagerInternals {
    static const std::vector<std::shared_ptr<BaseDataModel>>& dataModelList(const DataAccessManager& store) { return store.m_dataModelList; }
};

namespace store_testing {

// A fresh client of its own per test (named after the test), with the facade open on it.
class StoreTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<std::string> rows(const std::string& sql) { return column(DataAccessManager::dataFilePath(), sql); }

    std::shared_ptr<DataAccessManager> m_store;
    std::string m_clientID;
};

}
