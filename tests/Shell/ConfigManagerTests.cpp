/*
 * Checks how configuration rows turn into module switches and price editing, and which settings
 * belong to an account or a session. Rows enter through syncConfigData and are read back through
 * the manager's getters and queryConfig. SetUp fixes the client and account that stored values
 * depend on, and TearDown frees the shared instances so that one test's session does not reach the
 * next.
 */
#include "Config/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rows of a test differ only in kind and value. An empty desc stands for a row that has no
// value, which is not the same as an empty text.
std::shared_ptr<ConfigEntity> row(const std::string& type, std::optional<std::string> desc)
{
    auto entity = std::make_shared<ConfigEntity>();
    entity->clientid = "acme";
    entity->configType = type;
    entity->desc = std::move(desc);
    entity->update_date = "01/02/2013 10:00:00";
    return entity;
}

class ConfigManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto login = LoginMode::sharedInstance();
        login->setClientID("Acme");
        login->setAcountID("rep");
    }
    void TearDown() override
    {
        ConfigManager::freeInstance();
        DataAccessManager::releaseDataModel();
        LoginMode::freeInstance();
    }
};

}

TEST_F(ConfigManagerTest, ModuleSwitchesFollowTheListAndSettingsAlwaysShows)
{
    auto config = ConfigManager::sharedInstance();
    for (int index = 0; index <= 7; ++index)
        EXPECT_EQ(config->isOnShow(index), index == 7) << "no configuration, module " << index;

    config->setModelDescArray(ConfigManager::splitModules("1,1,0,1,1,1,1"));
    // The list has seven entries, for modules 0 to 6, and its third entry hides module 2. The
    // eighth value expected here is the settings module, which has no entry and shows even without
    // a configuration.
    std::vector<bool> expected = {true, true, false, true, true, true, true, true};
    for (int index = 0; index <= 7; ++index)
        EXPECT_EQ(config->isOnShow(index), expected[index]) << "module " << index;

    config->setModelDescArray(ConfigManager::splitModules("0,0,0,0,0,0,0"));
    EXPECT_TRUE(config->isOnShow(7));

    // A shorter list leaves the modules it does not reach hidden; out-of-range indexes are NO.
    config->setModelDescArray(ConfigManager::splitModules("1,1"));
    EXPECT_TRUE(config->isOnShow(1));
    EXPECT_FALSE(config->isOnShow(2));
    EXPECT_FALSE(config->isOnShow(6));
    EXPECT_FALSE(config->isOnShow(8));
    EXPECT_FALSE(config->isOnShow(-1));
}

TEST(ConfigManagerValues, SwitchTextsReadAsBooleans)
{
    struct Case { const char* text; bool expected; };
    // The cases fit one rule: skip leading spaces, a sign and zeros, then look at the next
    // character. A digit from 1 to 9, a Y or a T in either case means true. So " 007" comes down
    // to 7 and is true, while "-0" leaves nothing and is false.
    for (auto [text, expected] : std::vector<Case>{
             {"1", true}, {"true", true}, {"YES", true}, {"y", true}, {"T", true}, {" 007", true}, {"-1", true},
             {"+2", true}, {"0", false}, {"false", false}, {"(null)", false}, {"", false}, {"00", false},
             {"no", false}, {" ", false}, {"-0", false}})
        EXPECT_EQ(ConfigManager::boolValue(text), expected) << '"' << text << '"';
}

TEST_F(ConfigManagerTest, StoredConfigurationSetsTheSwitchesAndAnswersTheOtherKinds)
{
    auto config = ConfigManager::sharedInstance();
    EXPECT_FALSE(config->leftPanelType());
    EXPECT_FALSE(config->couldModifyPrice());
    EXPECT_FALSE(config->queryConfig()->desc);

    // The four kinds arrive in one list. The date format has no switch here and must not disturb
    // the others.
    config->syncConfigData(RecordList<ConfigEntity>{row("configuration", "1,1,0,1,1,1,1"),
                                                     row("left_panel", "normal"), row("modify_price", "1"),
                                                     row("date_format", "MM/dd/yy")});
    ASSERT_TRUE(config->modelDescArray());
    EXPECT_EQ(config->modelDescArray()->size(), 7u);
    EXPECT_FALSE(config->isOnShow(2));
    EXPECT_TRUE(config->isOnShow(3));
    EXPECT_EQ(config->leftPanelType(), "normal");
    EXPECT_TRUE(config->couldModifyPrice());
    EXPECT_EQ(config->queryConfig()->desc, "1,1,0,1,1,1,1");

    // A later configuration without the module row keeps the stored one (one row per kind).
    config->syncConfigData(RecordList<ConfigEntity>{row("modify_price", "0")});
    // The price row went from "1" to "0", while module 2 stays hidden by the list from the first
    // sync.
    EXPECT_FALSE(config->couldModifyPrice());
    EXPECT_FALSE(config->isOnShow(2));
    EXPECT_TRUE(config->isOnShow(1));

    // No list at all changes nothing.
    config->syncConfigData(std::nullopt);
    EXPECT_TRUE(config->isOnShow(1));
}

TEST_F(ConfigManagerTest, PriceEditingNeedsANonZeroInteger)
{
    auto config = ConfigManager::sharedInstance();
    struct Case { std::optional<std::string> desc; bool expected; };
    // The value is read as a leading integer: " 3" gives 3, and "abc" gives 0. Every pass replaces
    // the same row, so "abc" after "2" also shows the switch going back to false.
    for (const auto& [desc, expected] : std::vector<Case>{
             {"0", false}, {"", false}, {std::nullopt, false}, {"1", true}, {"2", true}, {"abc", false},
             {" 3", true}}) {
        config->syncConfigData(RecordList<ConfigEntity>{row("modify_price", desc)});
        EXPECT_EQ(config->couldModifyPrice(), expected) << desc.value_or("(none)");
    }
}

TEST_F(ConfigManagerTest, ShowAllCustomersIsKeptPerAccountAndClient)
{
    auto config = ConfigManager::sharedInstance();
    // With nothing stored the answer is true, so a first false can come only from the setter.
    EXPECT_TRUE(config->isShowAllCustomer());
    config->setIsShowAllCustomer(false);
    EXPECT_FALSE(config->isShowAllCustomer());
    EXPECT_TRUE(core::UserDefaults::standard().contains("rep_Acme_showAllCustomer"));

    // The manager stays the same while the login changes, so the key is formed again from account
    // and client at each call. "rep_Acme" holds false, whereas "other_Acme" and "rep_Beta" have no
    // value and read true.
    LoginMode::sharedInstance()->setAcountID("other");
    EXPECT_TRUE(config->isShowAllCustomer());
    LoginMode::sharedInstance()->setAcountID("rep");
    LoginMode::sharedInstance()->setClientID("Beta");
    EXPECT_TRUE(config->isShowAllCustomer());
    LoginMode::sharedInstance()->setClientID("Acme");
    EXPECT_FALSE(config->isShowAllCustomer());
}

TEST_F(ConfigManagerTest, EachSessionStartsWithEmptyFlagsAndTheDefaultGridColumns)
{
    auto delegate = std::make_shared<KalvoriaAppDelegate>();
    // The delegate must be in place before the manager is created, because creating the manager
    // sets the delegate's grid columns.
    KalvoriaAppDelegate::setShared(delegate);
    auto config = ConfigManager::sharedInstance();
    EXPECT_TRUE(delegate->isDisplayFiveColum());
    EXPECT_FALSE(delegate->isFileDisPlayTwoColumn());
    config->flagDic()["Needreloadcatelog"] = "YES";
    // Both flags are turned away from their defaults, so that the next manager's reset can be
    // seen.
    delegate->setIsDisplayFiveColum(false);
    delegate->setIsFileDisPlayTwoColumn(true);

    ConfigManager::freeInstance();
    auto next = ConfigManager::sharedInstance();
    EXPECT_NE(next, config);
    EXPECT_TRUE(next->flagDic().empty());
    EXPECT_TRUE(delegate->isDisplayFiveColum());
    EXPECT_FALSE(delegate->isFileDisPlayTwoColumn());
    // The shared delegate outlives the fixture's cleanup, so it is taken away here before other
    // tests run.
    KalvoriaAppDelegate::setShared(nullptr);
}

TEST_F(ConfigManagerTest, ResetUserDataReleasesTheStore)
{
    auto store = DataAccessManager::sharedDataModel();
    ConfigManager::sharedInstance()->resetUserData();
    // If the accessor still returned the old object, the user's data would go on being served
    // after the reset.
    EXPECT_NE(DataAccessManager::sharedDataModel(), store);
}
