#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using core::UserDefaults;
using core::Value;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    UserDefaultsTest()
    {
        center.addObserver(observer, UserDefaults::kDidChangeNotification, [this](const core::Notification& notification) {
            changes.push_back(std::any_cast<std::string>(notification.object));
        });
    }

    testing_support::TempFolder temp;
    std::filesystem::path file = temp.path() / "defaults" / UserDefaults::kFileName;
    core::NotificationCenter center;
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<std::string> changes;
};

}

TEST_F(UserDefaultsTest, TypedValuesSurviveARestart)
{
    core::Date snooze = core::Date::fromSecondsSince1970(1365142028.25);
    Value::Dictionary entry{{"Input_UserID", "rep"}, {"Input_ClientID", "Demo"}, {"Input_AutoLogin", true}};
    {
        UserDefaults defaults(file, center);
        defaults.set("language", 2);
        defaults.set("ratio", 0.5);
        defaults.set("App_version", "1.0.3");
        defaults.set("flag", true);
        defaults.set("UpdateVersionSign", snooze);
        defaults.set("Login_Info_Array", Value::Array{entry});
        defaults.set("map", Value::Dictionary{{"k", 1}});
    }
    UserDefaults again(file, center);
    EXPECT_EQ(again.integer("language"), 2);
    EXPECT_EQ(again.real("ratio"), 0.5);
    EXPECT_EQ(again.string("App_version"), "1.0.3");
    EXPECT_TRUE(again.boolean("flag"));
    EXPECT_EQ(again.date("UpdateVersionSign"), snooze);
    ASSERT_TRUE(again.array("Login_Info_Array").has_value());
    EXPECT_EQ(again.array("Login_Info_Array")->at(0), Value(entry));
    EXPECT_EQ(again.dictionary("map")->at("k"), Value(1));
    EXPECT_FALSE(file.string().starts_with(core::Locations::documentsFolder().string()));
}

TEST_F(UserDefaultsTest, ReadsConvertLikeThePlatform)
{
    UserDefaults defaults(file, center);
    defaults.set("Port", "48080");
    defaults.set("number", 7);
    EXPECT_EQ(defaults.integer("Port"), 48080);
    EXPECT_EQ(defaults.string("number"), "7");
    EXPECT_EQ(defaults.integer("absent"), 0);
    EXPECT_FALSE(defaults.string("absent").has_value());
    EXPECT_FALSE(defaults.date("Port").has_value());
    EXPECT_FALSE(defaults.array("Port").has_value());
}

TEST_F(UserDefaultsTest, EachSetOrRemoveNotifiesOnceAndRegistrationSurvivesRemoveAll)
{
    UserDefaults defaults(file, center);
    defaults.registerDefaults({{"Port", 48080}, {"IP", "default.host"}});
    EXPECT_TRUE(changes.empty());
    defaults.set("IP", "edited.host");
    defaults.set("language", 1);
    defaults.remove("language");
    defaults.set("Port", Value());
    EXPECT_EQ(changes, (std::vector<std::string>{"IP", "language", "language", "Port"}));
    EXPECT_EQ(defaults.string("IP"), "edited.host");

    defaults.removeAll();
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(defaults.string("IP"), "default.host");
    EXPECT_EQ(defaults.integer("Port"), 48080);
    EXPECT_FALSE(defaults.contains("language"));
    EXPECT_FALSE(UserDefaults(file, center).contains("IP")) << "registered values are never written";
}

TEST_F(UserDefaultsTest, ABrokenFileIsKeptAsideAndTheDefaultsStartEmpty)
{
    ASSERT_TRUE(core::FileManager::createDirectories(file.parent_path()));
    ASSERT_TRUE(core::FileManager::writeAtomically(file, "{ not json"));
    UserDefaults defaults(file, center);
    EXPECT_FALSE(defaults.contains("anything"));
    auto aside = file;
    aside += ".corrupt";
    EXPECT_EQ(core::FileManager::read(aside), "{ not json");
    defaults.set("language", 2);
    EXPECT_EQ(UserDefaults(file, center).integer("language"), 2);
}

TEST(UserDefaultsStandard, LivesInTheDefaultsFolder)
{
    UserDefaults::resetStandard();
    UserDefaults::standard().set("probe", 1);
    EXPECT_EQ(UserDefaults::standard().file(), core::Locations::defaultsFolder() / UserDefaults::kFileName);
    EXPECT_TRUE(core::FileManager::exists(UserDefaults::standard().file()));
    UserDefaults::standard().removeAll();
    UserDefaults::resetStandard();
}
