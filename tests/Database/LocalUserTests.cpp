/*
 * Checks the login kept on the device for use without a server. saveUserInfo() writes an account's
 * row with a salted digest of the password, checkLocalUserInfo() compares a login with what is
 * stored and answers a code as text, and saveUserDetails() changes the other fields of an existing
 * row. What really reached the table is read from the database file by SQL through column(), not
 * through the manager under test.
 */
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Platform/Foundation/Crypto.h"
#include "tests/Database/StoreTestSupport.h"

#include <gtest/gtest.h>

using namespace store_testing;

namespace {

// Takes optionals so that a case can tell a missing field (nullopt) from an empty one.
std::shared_ptr<LoginInfo> login(std::optional<std::string> client, std::optional<std::string> device,
    std::optional<std::string> account, std::optional<std::string> password)
{
    auto info = std::make_shared<LoginInfo>();
    info->clientId = std::move(client);
    info->deviceId = std::move(device);
    info->accountId = std::move(account);
    info->passWord = std::move(password);
    return info;
}

class LocalUserTests : public testing::Test {
protected:
    void SetUp() override
    {
        useClient("Acme");
        m_manager = DataAccessManager::sharedDataModel();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use
        // m_manager without checking it again.
        ASSERT_TRUE(m_manager->hasModels());
    }
    void TearDown() override { DataAccessManager::releaseDataModel(); }

    std::shared_ptr<DataAccessManager> m_manager;
};

}

// The cases differ from the saved login in at most one field, so the code shows which comparison
// failed: 210 for the client, 201 for the device, 202 for the account, 206 for the password, 200
// when they match. A missing login answers 210 like a wrong client. The client is compared without
// regard to case ("aCME" passes), the account and the password with it ("Rep" gives 202).
TEST_F(LocalUserTests, OfflineCheckAnswersTheFirstFailingStep)
{
    auto saved = login("Acme", "dev-1", "rep", "s3cret pass");
    saved->email = "rep@example.com";
    ASSERT_TRUE(m_manager->saveUserInfo(saved));
    struct Case { std::shared_ptr<LoginInfo> login; const char* code; };
    for (const auto& c : std::vector<Case> {
             {login("Acme", "dev-1", "rep", "s3cret pass"), "200"},
             {login("aCME", "dev-1", "rep", "s3cret pass"), "200"},
             {login("Other", "dev-1", "rep", "s3cret pass"), "210"},
             {login(std::nullopt, "dev-1", "rep", "s3cret pass"), "210"},
             {login("", "dev-1", "rep", "s3cret pass"), "210"},
             {login("Acme", "dev-2", "rep", "s3cret pass"), "201"},
             {login("Acme", std::nullopt, "rep", "s3cret pass"), "201"},
             {login("Acme", "dev-1", "Rep", "s3cret pass"), "202"},
             {login("Acme", "dev-1", "", "s3cret pass"), "202"},
             {login("Acme", "dev-1", "rep", "s3cret Pass"), "206"},
             {login("Acme", "dev-1", "rep", ""), "206"},
             {login("Acme", "dev-1", "rep", std::nullopt), "206"},
             {nullptr, "210"},
         }) {
        EXPECT_EQ(m_manager->checkLocalUserInfo(c.login), c.code);
    }
}

TEST_F(LocalUserTests, TheTableHoldsASaltedDigestOnly)
{
    ASSERT_TRUE(m_manager->saveUserInfo(login("Acme", "dev-1", "rep", "s3cret")));
    // Two accounts get the same password, so the rows can only differ by their salt. Equal digests
    // would show which users share a password.
    ASSERT_TRUE(m_manager->saveUserInfo(login("Acme", "dev-1", "other", "s3cret")));
    auto stored = column(DataAccessManager::dataFilePath(), "select password from kalvoria_login_user order by indexId");
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& digest : stored) {
        // rfind with position 0 looks at the start of the text only, so this is a prefix test.
        EXPECT_EQ(digest.rfind("pbkdf2-sha256$", 0), 0u) << digest;
        EXPECT_EQ(digest.find("s3cret"), std::string::npos);
        EXPECT_EQ(digest.find(core::Crypto::md5Hex("s3cret")), std::string::npos);
    }
    EXPECT_NE(stored[0], stored[1]);
    auto times = column(DataAccessManager::dataFilePath(), "select lastLoginTime from kalvoria_login_user");
    // Compares lengths only: the pattern has the 19 characters of a full date and time.
    EXPECT_EQ(times.front().size(), std::string("MM/dd/yyyy HH:mm:ss").size());
}

TEST_F(LocalUserTests, ANewOnlineLoginReplacesThePassword)
{
    ASSERT_TRUE(m_manager->saveUserInfo(login("Acme", "dev-1", "rep", "first")));
    ASSERT_TRUE(m_manager->saveUserInfo(login("Acme", "dev-1", "rep", "second")));
    EXPECT_EQ(m_manager->checkLocalUserInfo(login("Acme", "dev-1", "rep", "first")), "206");
    EXPECT_EQ(m_manager->checkLocalUserInfo(login("Acme", "dev-1", "rep", "second")), "200");
    // The second save must update the account's row; a second row would leave the old password in
    // the table.
    EXPECT_EQ(column(DataAccessManager::dataFilePath(), "select count(*) from kalvoria_login_user where useName = 'rep'"), std::vector<std::string> {"1"});
    EXPECT_FALSE(m_manager->saveUserInfo(nullptr));
}

TEST_F(LocalUserTests, SavingTheDetailsKeepsTheStoredDigest)
{
    auto rep = login("Acme", "dev-1", "rep", "s3cret");
    // The details are only ever an update: without a row from saveUserInfo() there is nothing to
    // change.
    EXPECT_FALSE(m_manager->saveUserDetails(rep)) << "a user without a row";
    ASSERT_TRUE(m_manager->saveUserInfo(rep));
    auto digest = column(DataAccessManager::dataFilePath(), "select password from kalvoria_login_user");
    rep->email = "rep@acme.test";
    rep->companyName = "Acme Ltd";
    ASSERT_TRUE(m_manager->saveUserDetails(rep));
    // Hashing the password again would draw a new salt and change this text, even for the same
    // password.
    EXPECT_EQ(column(DataAccessManager::dataFilePath(), "select password from kalvoria_login_user"), digest);
    EXPECT_EQ(column(DataAccessManager::dataFilePath(), "select email || ':' || companyName from kalvoria_login_user"),
              std::vector<std::string> {"rep@acme.test:Acme Ltd"});
    EXPECT_EQ(m_manager->checkLocalUserInfo(rep), "200");
    EXPECT_FALSE(m_manager->saveUserDetails(login("Acme", "dev-1", "other", "s3cret")));
    EXPECT_FALSE(m_manager->saveUserDetails(nullptr));
}

TEST_F(LocalUserTests, AClosedDatabaseAnswersUnknownClient)
{
    ASSERT_TRUE(m_manager->saveUserInfo(login("Acme", "dev-1", "rep", "pw")));
    DataBaseConnection::sharedDataBase()->close();
    // A table that can't be read gives the same code as a wrong client, although this login was
    // saved.
    EXPECT_EQ(m_manager->checkLocalUserInfo(login("Acme", "dev-1", "rep", "pw")), "210");
    EXPECT_FALSE(m_manager->saveUserInfo(login("Acme", "dev-1", "rep", "pw")));
}
