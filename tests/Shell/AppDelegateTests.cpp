/*
 * Runs the application delegate through launch, logout, blocked-account notices, version notices
 * and the start of a sync. State is seeded and read back through the user defaults, the secure
 * store, the documents folder and the shared session models. A step observer exposes the order of
 * work inside the delegate, while m_alerts, m_opener and m_reachability give the tests hold of
 * dialogs, opened links and network state. Dialogs are answered by calling alertViewClicked with a
 * tag and a button index. Resetting m_delegate and launching again plays a later run over the same
 * defaults.
 */
#include "tests/Shell/ShellTestSupport.h"

#include "Classes/Common/PublicFunction.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/UserDefaults.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using shell_testing::ShellFixture;
using testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

// This is the process-wide store that the delegate uses too, so a value set here before launch is
// what launch finds.
core::UserDefaults& defaults()
{
    return core::UserDefaults::standard();
}

fs::path documents()
{
    return core::Locations::documentsFolder();
}

// Leaves the three traces of a remembered account: a list entry, a secret and a client folder. For
// "Acme" and "rep" the secret's key is "Acme/rep/device", with the case kept, while the folder is
// "acme". The list is extended, so a second call adds an account beside the first. A failed ASSERT
// here returns from this helper but does not stop the calling test.
void rememberLogin(const std::string& clientID, const std::string& account)
{
    auto logins = defaults().array("Login_Info_Array").value_or(core::Value::Array{});
    core::Value::Dictionary entry{{"Input_UserID", account}, {"Input_ClientID", clientID},
                                  {"Input_DeviceID", "device"}, {"Input_AutoLogin", "NO"}};
    logins.push_back(entry);
    defaults().set("Login_Info_Array", logins);
    ASSERT_TRUE(core::SecureStore::shared()->store("kalvoria-login", clientID + "/" + account + "/device", "secret"));
    fs::create_directories(documents() / core::lowerCased(clientID));
}

// "%20" becomes one space: the two digits are read as hexadecimal, and i moves on by two before
// the loop adds its own step. A percent sign with fewer than two characters after it is copied as
// it stands, and a pair such as "zz" makes std::stoi throw.
std::string percentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}

TEST_F(ShellFixture, LaunchRunsItsStepsInOrder)
{
    // The delegate is made but not launched yet, which leaves room to seed folders and defaults
    // and to attach the observer before the first step.
    makeDelegate();
    fs::create_directories(documents() / "ACME");
    // A complete fresh folder that a killed resynchronisation left aside, its client's missing.
    fs::create_directories(documents() / ".beta.renewing");
    // The temporary stream creates an empty marker file and closes it at once. With the marker
    // present and no beta folder, launch is expected to move the copy into place as beta.
    std::ofstream(documents() / ".beta.renewing" / ".renewed");
    // Launch has to replace both values: the address through the reset that comes with a version
    // change, and language 0 with a real language before the server is read.
    defaults().set("IP", "127.0.0.9");
    defaults().set("language", 0);
    std::vector<std::string> seen;
    m_delegate->setStepObserver([&](const std::string& step) {
        seen.push_back(step);
        // These checks run in the middle of the launch. They pin down what is already done when a
        // step is reported, which the checks after the launch could not tell.
        if (step == "setCurrentLanguage") {
            EXPECT_TRUE(fs::exists(documents() / "acme"));
        }
        if (step == "GetServer") {
            EXPECT_NE(LanguageManager::sharedInstance()->currentLanguage(), 0);
            EXPECT_EQ(defaults().string("App_version"), KalvoriaAppDelegate::runningVersion());
            EXPECT_EQ(defaults().string("IP"), PublicFunction::defaultServerHost());
        }
    });
    EXPECT_TRUE(m_delegate->didFinishLaunchingWithOptions({}));
    EXPECT_THAT(seen, ElementsAre("changeAllClientFolderToLower", "resolveRenewalLeftovers", "setCurrentLanguage", "App_version", "GetServer",
                                  "reachability", "uncaughtExceptionHandler", "WeclomeViewController"));
    // This needs a file system that respects case; one that ignores it would find acme under this
    // name as well.
    EXPECT_FALSE(fs::exists(documents() / "ACME"));
    EXPECT_TRUE(fs::is_directory(documents() / "beta"));
    EXPECT_FALSE(fs::exists(documents() / ".beta.renewing"));
    EXPECT_EQ(m_delegate->currentVersion(), KalvoriaAppDelegate::runningVersion());
    EXPECT_EQ(m_delegate->hostReach(), m_reachability);
    EXPECT_FALSE(m_delegate->isSignedIn());
    EXPECT_FALSE(m_delegate->isDisplayFiveColum());
    EXPECT_FALSE(m_delegate->isFileDisPlayTwoColumn());
    EXPECT_FALSE(m_delegate->EditStatus());
}

TEST_F(ShellFixture, ServerSettingsResetOnlyWhenTheVersionChanges)
{
    // The first launch stores the running version, which the next one compares with its own.
    launch();
    defaults().set("IP", "127.0.0.9");
    // The same version again keeps the edited settings.
    m_delegate.reset();
    launch();
    EXPECT_EQ(defaults().string("IP"), "127.0.0.9");
    // An update resets them.
    defaults().set("App_version", "0.9");
    // Only the delegate goes; the defaults stay, so the next launch sees "0.9" as the version that
    // ran last. The test relies on the running version being a different one.
    m_delegate.reset();
    launch();
    EXPECT_EQ(defaults().string("IP"), PublicFunction::defaultServerHost());
    EXPECT_EQ(defaults().string("App_version"), KalvoriaAppDelegate::runningVersion());
}

TEST_F(ShellFixture, ServerOptionsOverrideTheSettingsAfterTheReset)
{
    // The first option addresses the message server and the second the image server. Had the reset
    // come after them, the ports would be back at the built-in values.
    launch({"127.0.0.1:40001", "127.0.0.1:40002"});
    EXPECT_EQ(defaults().string("IP"), "127.0.0.1");
    EXPECT_EQ(defaults().integer("Port"), 40001);
    EXPECT_EQ(defaults().integer("ImagePort"), 40002);
    EXPECT_EQ(PublicFunction::GetServer().httpPort, 40001);

    m_delegate.reset();
    // The first option has no port, and 99999 is above the highest port, 65535. Neither is taken,
    // so the ports of the previous run stay.
    launch({"no-port", "host:99999"});
    EXPECT_EQ(defaults().integer("Port"), 40001);
    EXPECT_EQ(defaults().integer("ImagePort"), 40002);
    m_delegate.reset();
    // The ftp address leaves Port at 40001, while the second option's port 2 is taken in spite of
    // the dots in its path.
    launch({"ftp://127.0.0.1:1/x/", "127.0.0.1:2/../x"});
    EXPECT_EQ(defaults().integer("Port"), 40001);
    EXPECT_EQ(defaults().integer("ImagePort"), 2);

    // The addresses as the sample server prints them carry the site paths and the scheme too.
    m_delegate.reset();
    launch({"https://127.1.2.3:5000/SiteA/", "https://127.1.2.3:5001/site_b/"});
    auto server = PublicFunction::GetServer();
    EXPECT_EQ(server.strIP, "127.1.2.3");
    EXPECT_EQ(server.httpPort, 5000);
    // The site is the path without its slashes and with its case kept, so "/SiteA/" gives "SiteA".
    EXPECT_EQ(server.websiteServer, "SiteA");
    EXPECT_EQ(server.imageHttpPort, 5001);
    EXPECT_EQ(server.imageWebsiteServer, "site_b");
    EXPECT_EQ(server.scheme, "https");
}

TEST_F(ShellFixture, EachServerKeepsTheSchemeItWasGivenAcrossLaunches)
{
    // The two servers get different schemes, so that one overwriting the other would show.
    launch({"https://127.1.2.3:5000/SiteA/", "http://127.1.2.4:5001/site_b/"});
    auto server = PublicFunction::GetServer();
    EXPECT_EQ(server.scheme, "https");
    EXPECT_EQ(server.imageScheme, "http");
    // The root is put together again from the stored parts and ends in a slash, just as the
    // address was given.
    EXPECT_EQ(PublicFunction::messageServerRoot(server), "https://127.1.2.3:5000/SiteA/");
    EXPECT_EQ(PublicFunction::fileServerRoot(server), "http://127.1.2.4:5001/site_b/");

    // A later run without addresses keeps both; a file-server scheme leaves the message server's.
    m_delegate.reset();
    launch();
    EXPECT_EQ(PublicFunction::GetServer().scheme, "https");
    EXPECT_EQ(PublicFunction::GetServer().imageScheme, "http");
    m_delegate.reset();
    // An empty first option leaves the message server alone; the second changes the image server
    // from http to https.
    launch({std::nullopt, "https://127.1.2.4:5002/site_b/"});
    EXPECT_EQ(PublicFunction::GetServer().scheme, "https");
    EXPECT_EQ(PublicFunction::GetServer().imageScheme, "https");

    // An update resets both to the built-in scheme.
    defaults().set("App_version", "0.9");
    m_delegate.reset();
    launch();
    EXPECT_EQ(PublicFunction::GetServer().scheme, "http");
    EXPECT_EQ(PublicFunction::GetServer().imageScheme, "http");
}

TEST_F(ShellFixture, NoStoredLanguageFollowsTheDevice)
{
    defaults().set("AppleLanguages", core::Value::Array{core::Value("zh-Hans")});
    // No language number is stored by this test, so launch derives one from the device's list. The
    // result, 2 for "zh-Hans", is also written back to the defaults.
    launch();
    EXPECT_EQ(LanguageManager::sharedInstance()->currentLanguage(), 2);
    EXPECT_EQ(defaults().integer("language"), 2);
}

TEST_F(ShellFixture, ReachabilityChangesBecomeNetworkNotifications)
{
    launch();
    std::vector<std::string> posted;
    // The number's value is not used; the object serves as the observer's identity.
    auto observer = std::make_shared<int>();
    for (const char* name : {"netconnect", "netUnconnect"})
        core::NotificationCenter::defaultCenter().addObserver(observer, name,
            [&posted](const core::Notification& notification) { posted.push_back(notification.name); });
    m_reachability->setStatus(core::Reachability::Status::NotReachable);
    // The loop runs after every change, so that each one is delivered before the status changes
    // again.
    core::RunLoop::main().runUntilIdle();
    m_reachability->setStatus(core::Reachability::Status::ReachableViaWWAN);
    core::RunLoop::main().runUntilIdle();
    // Going from mobile data to WiFi posts "netconnect" a second time, although the connection was
    // not lost in between.
    m_reachability->setStatus(core::Reachability::Status::ReachableViaWiFi);
    core::RunLoop::main().runUntilIdle();
    EXPECT_THAT(posted, ElementsAre("netUnconnect", "netconnect", "netconnect"));
}

TEST_F(ShellFixture, LogoutFreesTheSessionModelsInOrder)
{
    launch();
    signIn();
    // The instances from before the logout are kept to be compared with what the accessors return
    // afterwards.
    auto login = LoginMode::sharedInstance();
    auto sync = SyncModel::sharedInstance();
    auto config = ConfigManager::sharedInstance();
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    auto customers = CustomerDataModel::sharedInstance();
    auto library = SaleslibraryModel::sharedInstance();
    auto facade = DataAccessManager::sharedDataModel();
    struct Observer : LanguageManagerDelegate {
        void notifiChangelanguage() override { }
    };
    auto observer = std::make_shared<Observer>();
    // The token is held to the end of the test, so the drop in the observer count comes from the
    // logout and not from this registration expiring.
    auto token = LanguageManager::sharedInstance()->registerLanugageNotification(observer);

    std::vector<std::string> seen;
    m_delegate->setStepObserver([&](const std::string& step) {
        seen.push_back(step);
        // By the time the store's step is reported, the accessor must already give a different
        // LoginMode.
        if (step == "DataAccessManager") {
            EXPECT_NE(LoginMode::sharedInstance(), login) << "the session goes before the store";
        }
    });
    m_delegate->showLoginPage();
    // The welcome screen has to come after the observers are removed. In the opposite order its
    // own registration would be wiped too, and the count below would be 0 instead of 1.
    EXPECT_THAT(seen, ElementsAre("LoginMode", "SaleslibraryModel", "NetworkModel", "SyncModel", "DataAccessManager",
                                  "ConfigManager", "QuoteOrderStore", "CustomerDataModel",
                                  "removeAllLanugageNotification", "WeclomeViewController"));
    EXPECT_FALSE(m_delegate->isSignedIn());
    EXPECT_NE(SyncModel::sharedInstance(), sync);
    EXPECT_NE(ConfigManager::sharedInstance(), config);
    EXPECT_NE(QuoteOrderStore::sharedQuoteOrderStore(), store);
    EXPECT_NE(CustomerDataModel::sharedInstance(), customers);
    EXPECT_NE(SaleslibraryModel::sharedInstance(), library);
    EXPECT_NE(DataAccessManager::sharedDataModel(), facade);
    // Only the fresh welcome screen follows the language now.
    EXPECT_EQ(LanguageManager::sharedInstance()->observerCount(), 1u);
}

TEST_F(ShellFixture, OnlyABlockedAccountWithAMessageRaisesTheNotice)
{
    launch();
    struct Case { std::string status; std::optional<std::string> message; };
    // Each case misses one of the two conditions: the first has the blocking status without a
    // text, the other three a text without that status. The status is recorded in all four.
    for (const auto& [status, message] : std::vector<Case>{
             {"11411", std::nullopt}, {"207", "refused"}, {"114", "gone"}, {"200", "ok"}}) {
        m_delegate->logoutWithLockedUser(status, message);
        EXPECT_EQ(m_delegate->deviceStatus(), status);
    }
    EXPECT_TRUE(m_alerts.empty());

    m_delegate->logoutWithLockedUser("11411", "Your account is blocked");
    // Stops the test if no notice came, as the lines below index into the list.
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].tag, 8000);
    EXPECT_EQ(m_alerts[0].title, Language::stringWithName("NOTIFICATION"));
    EXPECT_EQ(m_alerts[0].message, "Your account is blocked");
    EXPECT_THAT(m_alerts[0].buttons, ElementsAre(Language::stringWithName("OK")));
    // A second one while the first is up is recorded but not shown.
    m_delegate->logoutWithLockedUser("11411", "again");
    EXPECT_EQ(m_alerts.size(), 1u);
}

TEST_F(ShellFixture, BlockedNoticeAnsweredAtTheWelcomeScreenRemovesTheAccountAndStays)
{
    launch();
    // The second account is there to show that the answer removes the blocked one and leaves its
    // neighbour alone.
    rememberLogin("Acme", "rep");
    rememberLogin("Beta", "other");
    auto login = LoginMode::sharedInstance();
    // LoginMode names the account to remove, but nobody signs in, so the delegate is still at the
    // welcome screen.
    login->setClientID("Acme");
    login->setAcountID("rep");
    defaults().set("Acme-FileSynced", true);

    m_delegate->logoutWithLockedUser("11411", "blocked");
    // A later status of another kind does not change what the answer does.
    m_delegate->logoutWithLockedUser("207", "refused");
    // Tag 8000 is the blocked notice and index 0 its single button, OK.
    m_delegate->alertViewClicked(8000, 0);

    EXPECT_FALSE(fs::exists(documents() / "acme"));
    EXPECT_TRUE(fs::exists(documents() / "beta"));
    // The flag's key keeps the client's case, "Acme-FileSynced", unlike the folder, so the two
    // need different spellings of the same client.
    EXPECT_FALSE(defaults().contains("Acme-FileSynced"));
    ASSERT_TRUE(defaults().array("Login_Info_Array"));
    EXPECT_EQ(defaults().array("Login_Info_Array")->size(), 1u);
    EXPECT_FALSE(core::SecureStore::shared()->lookup("kalvoria-login", "Acme/rep/device"));
    EXPECT_TRUE(core::SecureStore::shared()->lookup("kalvoria-login", "Beta/other/device"));
    EXPECT_EQ(LoginMode::sharedInstance(), login) << "no logout at the welcome screen";
    EXPECT_FALSE(m_delegate->isSignedIn());

    // The notice can be raised again once answered.
    m_delegate->logoutWithLockedUser("11411", "blocked");
    EXPECT_EQ(m_alerts.size(), 2u);
}

TEST_F(ShellFixture, BlockedNoticeAnsweredInTheShellLogsOut)
{
    launch();
    // Signing in is the difference from the test before: the same answer now also ends the
    // session, so LoginMode is replaced.
    signIn("Acme", "rep");
    rememberLogin("Acme", "rep");
    auto login = LoginMode::sharedInstance();
    m_delegate->logoutWithLockedUser("11411", "blocked");
    m_delegate->alertViewClicked(8000, 0);
    EXPECT_FALSE(fs::exists(documents() / "acme"));
    EXPECT_FALSE(m_delegate->isSignedIn());
    EXPECT_NE(LoginMode::sharedInstance(), login);
}

TEST_F(ShellFixture, BlockedNoticeAfterA114RemovesEveryRememberedAccount)
{
    launch();
    signIn("Acme", "rep");
    rememberLogin("Acme", "rep");
    rememberLogin("Beta", "other");
    m_delegate->logoutWithLockedUser("11411", "blocked");
    // Without a message this raises no second notice, but it does change what the pending answer
    // does. A 207 in the same place leaves the answer at one account; after 114 it clears both
    // accounts, the whole login list and the stored version.
    m_delegate->logoutWithLockedUser("114", std::nullopt);
    m_delegate->alertViewClicked(8000, 0);
    EXPECT_FALSE(fs::exists(documents() / "acme"));
    EXPECT_FALSE(fs::exists(documents() / "beta"));
    EXPECT_FALSE(defaults().contains("Login_Info_Array"));
    EXPECT_FALSE(defaults().contains("App_version"));
    EXPECT_FALSE(core::SecureStore::shared()->lookup("kalvoria-login", "Beta/other/device"));
    EXPECT_FALSE(m_delegate->isSignedIn());
}

TEST_F(ShellFixture, VersionNoticesByUpdateType)
{
    launch();
    auto login = LoginMode::sharedInstance();
    std::string title = Language::stringWithName("NEWVERSIONFOUND") + " 2.0";
    std::string later = Language::stringWithName("LATER");
    std::string now = Language::stringWithName("UPDATENOW");
    struct Case { int type; int tag; std::vector<std::string> buttons; };
    // Type 3 offers no way to put the update off, so its "update now" is button 0. For types 1 and
    // 2 "later" is button 0 and "update now" button 1.
    for (const auto& [type, tag, buttons] : std::vector<Case>{
             {3, 8003, {now}}, {2, 8002, {later, now}}, {1, 8001, {later, now}}}) {
        for (bool automatic : {true, false}) {
            m_alerts.clear();
            // This sets whether the user asked; the delegate consults it when the reply arrives.
            // With an update to offer, both kinds of check show the same notice.
            login->checkAppVersion(automatic);
            // The reply holds, in order, the status, an error message, the update type, the new
            // version and the text about it.
            m_delegate->CheckAppVersionReturn({"200", "", type, "2.0", "What is new"});
            ASSERT_EQ(m_alerts.size(), 1u) << "type " << type;
            EXPECT_EQ(m_alerts[0].tag, tag);
            EXPECT_EQ(m_alerts[0].title, title);
            EXPECT_EQ(m_alerts[0].message, "What is new");
            EXPECT_EQ(m_alerts[0].buttons, buttons);
            EXPECT_TRUE(m_alerts[0].onAnswer);
        }
    }

    // No update: said only to a user who asked.
    m_alerts.clear();
    login->checkAppVersion(true);
    m_delegate->CheckAppVersionReturn({"200", "", 0, "1.0", ""});
    EXPECT_TRUE(m_alerts.empty());
    login->checkAppVersion(false);
    m_delegate->CheckAppVersionReturn({"200", "", 0, "1.0", ""});
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].message, Language::stringWithName("LATESTVERSIONMSG"));
    // Tag 0 and no answer handler: the notice only informs, and there is nothing to act on when it
    // closes.
    EXPECT_EQ(m_alerts[0].tag, 0);
    EXPECT_FALSE(m_alerts[0].onAnswer);

    // No answer from the server: the reply's message, to a user who asked only.
    m_alerts.clear();
    // The manual check from above is still in force, so the error is shown. The status outweighs
    // the type: type 1 would otherwise offer an update.
    m_delegate->CheckAppVersionReturn({"999", "No connection", 1, "", ""});
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].message, "No connection");
    login->checkAppVersion(true);
    m_alerts.clear();
    m_delegate->CheckAppVersionReturn({"999", "No connection", 0, "", ""});
    EXPECT_TRUE(m_alerts.empty());
}

TEST_F(ShellFixture, LaterSnoozesItsOwnUpdateTypeForAWeek)
{
    launch();
    auto login = LoginMode::sharedInstance();
    // The check is automatic, and the replies fed in below are all handled under this setting.
    login->checkAppVersion(true);
    m_delegate->CheckAppVersionReturn({"200", "", 1, "2.0", ""});
    // Button 0 is "later". It stores the snooze under type 1's key, and a second alert confirms
    // the choice.
    m_delegate->alertViewClicked(8001, 0);
    EXPECT_TRUE(defaults().contains("UpdateVersionSign"));
    EXPECT_FALSE(defaults().contains("UpdateVersionSuggest"));
    ASSERT_EQ(m_alerts.size(), 2u);
    EXPECT_EQ(m_alerts[1].message, Language::stringWithName("CANCELUPDATEMSG"));
    EXPECT_FALSE(m_alerts[1].onAnswer);
    EXPECT_TRUE(m_opener->opened().empty());

    m_alerts.clear();
    m_delegate->CheckAppVersionReturn({"200", "", 1, "2.0", ""});
    EXPECT_TRUE(m_alerts.empty()) << "snoozed";
    m_delegate->CheckAppVersionReturn({"200", "", 2, "2.0", ""});
    EXPECT_EQ(m_alerts.size(), 1u) << "type 2 has its own snooze";
    m_delegate->alertViewClicked(8002, 0);
    EXPECT_TRUE(defaults().contains("UpdateVersionSuggest"));

    m_alerts.clear();
    // A week is 7 x 86400 = 604800 seconds; one more takes the clock past its end. The next reply
    // then shows the notice again and removes the expired key.
    core::RunLoop::main().advance(604801);
    m_delegate->CheckAppVersionReturn({"200", "", 1, "2.0", ""});
    EXPECT_EQ(m_alerts.size(), 1u);
    EXPECT_FALSE(defaults().contains("UpdateVersionSign"));
}

TEST_F(ShellFixture, UpdateNowOpensTheInstallationLink)
{
    launch();
    // No notice is raised first, as the tag and index alone decide the action. The index differs
    // because type 3 has a single button.
    m_delegate->alertViewClicked(8003, 0);
    m_delegate->alertViewClicked(8001, 1);
    m_delegate->alertViewClicked(8002, 1);
    std::string manifest = KalvoriaAppDelegate::updateManifestURL();
    EXPECT_THAT(m_opener->opened(), ElementsAre(manifest, manifest, manifest));
    EXPECT_FALSE(defaults().contains("UpdateVersionSign"));
}

TEST(CrashReport, MailLinkCarriesTheEncodedReport)
{
    // The reason contains spaces and an ampersand, which must not stand unencoded in a link.
    core::CrashReport report{"std::runtime_error", "disk & cable", {"frame one", "frame two"}};
    std::string link = KalvoriaAppDelegate::crashReportLink(report);
    std::string prefix = "mailto:" + KalvoriaAppDelegate::supportMailAddress() + "?subject=bug%20report&body=";
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // It has to hold before the prefix is cut off below.
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    std::string body = link.substr(prefix.size());
    // A raw ampersand would end the body field in a mail link and cut the report short.
    EXPECT_EQ(body.find_first_of(" &<>"), std::string::npos);
    EXPECT_EQ(percentDecode(body),
              "Thanks to your help!<br><br><br>error detail:<br>std::runtime_error<br>--------------------------<br>"
              "disk & cable<br>---------------------<br>frame one<br>frame two");
    EXPECT_TRUE(core::UrlOpener::isAllowed(link));
}

TEST_F(ShellFixture, SyncStartsATenthOfASecondAfterItIsAsked)
{
    launch();
    signIn();
    m_delegate->showSyncController();
    struct Starts : SyncModelDelegate {
        void startSyncData() override { ++count; }
        int count = 0;
    };
    auto starts = std::make_shared<Starts>();
    // The counter is set after the sync was requested and still gets the call, because the
    // delegate is told to start only once the delay is over.
    SyncModel::sharedInstance()->setDelegate(starts);
    // Runs what is due now without moving the clock on, so a start without delay would be counted
    // here.
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(starts->count, 0);
    core::RunLoop::main().advance(0.1);
    EXPECT_EQ(starts->count, 1);
}
