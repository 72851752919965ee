/*
 * Drives the whole application through its login: a test types into the panel or taps a button,
 * the session talks to the sample server on loopback, and the results are read back from alerts,
 * the wait box, the request log, user defaults, the secure store and the client's folder and
 * database. Most tests follow one pattern: launch, act, run the loop until a condition holds, then
 * check. The session, connection and stores are process-wide objects, so the order of signing out,
 * stopping the server and touching files matters. Server data and faults are set before the step
 * that is to meet them. Time is the manual clock's, so delays and the snooze are tested without
 * waiting for them.
 */
#include "tests/Login/LoginFixture.h"

#include "Classes/Common/MessageBox.h"
#include "Config/ConfigManager.h"
#include "Classes/Login/AutoInputTextField.h"
#include "Classes/Login/LoginItem.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Common/PublicFunction.h"
#include "Core/CurrentSession.h"
#include "Core/Formatting.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Network/LoginRst.h"
#include "Network/NetworkModel.h"
#include "Network/RequestDownloadFinish.h"
#include "Network/RequestSyncDataFinish.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace login_testing {

namespace {

// Wait texts are noted between the fixture's clock steps of 0.1 s: a text that a reply brings up
// as a step begins is noted a step late.
constexpr double kNotedLate = 0.15;

// Expected texts are looked up by key as the test runs, so the checks follow the loaded language
// table instead of repeating its wording.
std::string text(const char* key)
{
    return Language::stringWithName(key);
}

// The process-wide store the application itself uses. Keys that belong to a client start with its
// id and a dash, as in "Demo-App_version".
core::UserDefaults& defaults()
{
    return core::UserDefaults::standard();
}

// The password goes in as typed, not as a digest, and the device id is this device's own, the one
// under which a typed login is remembered.
std::shared_ptr<LoginInfo> credentials(const std::string& account, const std::string& password, const std::string& client)
{
    auto info = std::make_shared<LoginInfo>();
    info->accountId = account;
    info->passWord = password;
    info->clientId = client;
    info->deviceId = Formatting::getDeviceUDID();
    return info;
}

// The column "v" of a query on the signed-in client's database.
std::vector<std::string> rows(const std::string& sql)
{
    (void)DataAccessManager::sharedDataModel();
    // Without a connection or a result the list stays empty, exactly as for a query that finds no
    // row. A NULL column comes back as the text "NULL", so it still counts as a row.
    std::vector<std::string> found;
    auto db = DataBaseConnection::sharedDataBase();
    auto result = db ? db->executeQuery(sql) : nullptr;
    while (result && result->next())
        found.push_back(result->stringForColumn("v").value_or("NULL"));
    return found;
}

// Needs a signed-in client, since the connection is used without a null check. A failed statement
// marks the test as failed but returns from this helper alone: the calling test goes on.
void execute(const std::string& sql)
{
    (void)DataAccessManager::sharedDataModel();
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(sql)) << sql;
}

// Adds the steps that several tests share: signing out, cutting the server off, and planting and
// checking work made on the device.
class LoginTest : public LoginFixture {
protected:
    // Signs out to a fresh welcome screen, prefilled from the remembered login.
    void signOut()
    {
        // This ends the current session: the next LoginMode::sharedInstance() is another object. A
        // test that still holds the old one in a shared_ptr keeps it alive. Settling afterwards
        // lets the new screen come up before a test asks for its panel.
        m_delegate->showLoginPage();
        m_driver->settle();
    }
    bool shows(const std::string& message) const
    {
        auto messages = alertMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
    // From here on logins get no reply and must be decided from what the device has stored.
    void stopServer() { m_server.stop(); }
    // An unsent and a sent order with a line each, a customer made on the device with a contact
    // and one of the server's.
    static void addDeviceWork()
    {
        // Order 3 has uploaded 0 and belongs to customer -1, made on the device; order 4 has
        // uploaded 1 and belongs to customer 7 of the server. Each half of the data thus has a
        // counterpart that must not survive a renewed file.
        execute("insert into kalvoria_quote_order (order_id, customer_id, order_number, uploaded) values (3, -1, 'N3', 0), (4, 7, 'N4', 1)");
        execute("insert into kalvoria_quote_order_item (order_item_id, order_id, product_quantity) values (11, 3, 4), (12, 4, 1)");
        execute("insert into kalvoria_customer (customer_id, customer_name) values (-1, 'New Co'), (7, 'Server Co')");
        execute("insert into kalvoria_customer_contact (contact_id, customer_id, first_name) values (-4, -1, 'Ann')");
    }
    // What a fresh file keeps of it: the unsent order and the device's customer.
    static void expectDeviceWork()
    {
        EXPECT_THAT(rows("select order_id || ':' || order_number as v from kalvoria_quote_order"), ElementsAre("3:N3"));
        EXPECT_THAT(rows("select order_item_id || ':' || product_quantity as v from kalvoria_quote_order_item"), ElementsAre("11:4"));
        EXPECT_THAT(rows("select customer_id || ':' || customer_name as v from kalvoria_customer"), ElementsAre("-1:New Co"));
        EXPECT_THAT(rows("select contact_id || ':' || first_name as v from kalvoria_customer_contact"), ElementsAre("-4:Ann"));
    }
};

// Follows one typed login through every place it leaves a trace: wait box, requests, session,
// configuration, skin files, defaults, remembered logins and the local user row. Later tests rely
// on this state after signInTyped().
TEST_F(LoginTest, TheFirstTypedLoginOfAClientEndToEnd)
{
    launch();
    // The welcome screen's version check is sent first; on a busy machine the typed login could
    // otherwise reach the server before it.
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         methodsSent().empty() && std::chrono::steady_clock::now() < deadline;)
        (void)core::RunLoop::main().runOnePass(0.002);
    // Taken right before the tap, so that the first wait text can be held to one clock step of 0.1
    // s.
    double start = m_clock->monotonicNow();
    typeLogin("rep1", "secret", "demo");
    ASSERT_TRUE(runUntilSignedIn());

    // The wait box: the login, then the configuration, which is asked for 1.5 s later.
    ASSERT_EQ(m_waitTexts.size(), 2u);
    EXPECT_EQ(m_waitTexts[0].second, text("LOGINWAITING"));
    EXPECT_LE(m_waitTexts[0].first - start, 0.1);
    EXPECT_EQ(m_waitTexts[1].second, text("SYNUSERCONFIG"));
    // The clock now stands at the end of the whole login, so the time since the second text must
    // cover the step delay: with 1.5 s and the 0.15 s allowance, at least 1.35 s.
    EXPECT_GE(m_clock->monotonicNow() - m_waitTexts[1].first, LoginMode::kStepDelay - kNotedLate);
    // A tag of 0 means that no wait box is up.
    EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    // The order is part of the contract: the configuration follows an accepted login, the skin
    // file follows the configuration, and the acknowledgement comes last, after the download.
    EXPECT_THAT(methodsSent(), ElementsAre("checkAppVersion", "login", "loadConfigurationData", "file:SkinImages.zip",
                                           "syncDataFinished"));
    EXPECT_EQ(m_server.requestLog().back().parameters.at("tableType"), "skin");

    auto session = LoginMode::sharedInstance();
    // Two forms of the id live side by side. The session keeps the server's "Demo", which also
    // prefixes the defaults' keys, while the folder on disk is the lower-case "demo".
    EXPECT_EQ(session->clientID(), "Demo") << "the server's form of the typed id";
    // The login type is 1 after a login the server accepted, 2 for an offline session and -1 after
    // a refusal.
    EXPECT_EQ(session->loginType(), 1);
    EXPECT_EQ(session->vendorId(), 7);
    EXPECT_EQ(CurrentSession::snapshot()->clientFolder, "demo");
    EXPECT_EQ(CurrentSession::snapshot()->vendorId, 7);
    EXPECT_TRUE(session->needUpdate());
    EXPECT_FALSE(session->needUpdateSkin());

    // One flag for each of seven modules, all on here. The second client's test switches the third
    // off and finds Customers hidden.
    EXPECT_EQ(ConfigManager::sharedInstance()->queryConfig()->desc, "1,1,1,1,1,1,1");
    EXPECT_TRUE(ConfigManager::sharedInstance()->isOnShow(ConfigManager::Catalogue));
    EXPECT_TRUE(fs::exists(documents() / "demo" / "SkinImages.zip"));
    EXPECT_TRUE(fs::exists(documents() / "demo" / "SkinImages" / "background.png"));
    // The skin's buttons are stretched between 5-point caps: their middle must be one column.
    for (const char* name : {"Button-default_H30.png", "Button-default_H34.png"}) {
        auto button = gfx::Image::load(documents() / "demo" / "SkinImages" / name);
        ASSERT_TRUE(button) << name;
        // Column 5 is the first one past the left cap and serves as the reference. In an image 12
        // pixels wide the caps are columns 0 to 4 and 7 to 11, so column 6 is compared with column
        // 5.
        for (int y = 0; y < button->pixelHeight(); ++y)
            for (int x = 6; x < button->pixelWidth() - 5; ++x)
                ASSERT_EQ(button->pixel(x, y), button->pixel(5, y)) << name << " at " << x << ", " << y;
    }
    EXPECT_EQ(defaults().string("Demo-App_version"), m_delegate->currentVersion());

    auto remembered = RememberedLogins::entries();
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_EQ(remembered[0].userID, "rep1");
    EXPECT_EQ(remembered[0].clientID, "Demo");
    EXPECT_EQ(remembered[0].deviceID, Formatting::getDeviceUDID());
    EXPECT_FALSE(remembered[0].autoLogin);
    // The entry itself carries no password; it is looked up separately by means of the entry.
    EXPECT_EQ(RememberedLogins::password(remembered[0]), "secret");
    // "200" is the local check's acceptance. The id is given as "DEMO" to show that the offline
    // check does not depend on its letter case.
    EXPECT_EQ(DataAccessManager::sharedDataModel()->checkLocalUserInfo(credentials("rep1", "secret", "DEMO")), "200");
    EXPECT_THAT(rows("select email || ':' || companyName as v from kalvoria_login_user"),
                ElementsAre("rep1@example.com:Sample Trading Co."));
}

TEST_F(LoginTest, NoLogLineHoldsThePasswordItsDigestOrTheSessionId)
{
    // Declared before the capture is set, because the capture holds a reference to it.
    std::vector<std::string> lines;
    // Set before launch so that start-up lines are searched too. The earlier capture is put back
    // before the checks, so nothing writes to the vector while it is read or after it is gone.
    auto previous = core::Log::setCapture([&lines](const std::string& line) { lines.push_back(line); });
    launch();
    signInTyped();
    (void)core::Log::setCapture(previous);
    // Made with the application's own digest function, so the search looks for the very text a
    // careless log line would hold.
    std::string digest = Formatting::encryptMD5("secret");
    // These are plain substring searches: a new log message that happens to contain one of the
    // three texts fails the test as well.
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find(digest), std::string::npos) << line;
        EXPECT_EQ(line.find("S1"), std::string::npos) << line;
    }
}

TEST_F(LoginTest, ASecondLoginOfTheClientKeepsItsSkinAndItsOneRememberedEntry)
{
    // Set before the first login, so both logins get the same flags. The third one asks for a full
    // resynchronisation and is off here.
    m_server.setLoginFlags(true, false, false);
    launch();
    signInTyped();
    signOut();
    auto box = panel();
    // The panel is filled from the remembered entry, which is why the client field shows "Demo"
    // although "demo" was typed.
    EXPECT_EQ(box->userNameInputText()->text(), "rep1");
    EXPECT_EQ(box->passWordInputText()->text(), "secret");
    EXPECT_EQ(box->clientIDInputText()->text(), "Demo");
    // Cleared before the tap, so the list below holds the second login's requests and not the
    // first one's.
    m_server.clearLog();
    ASSERT_TRUE(m_driver->tap(box->loginBut()));
    ASSERT_TRUE(runUntil([this] { return signedIn(); }));
    // No skin download (the fresh welcome screen's version check may come before or after).
    auto methods = methodsSent();
    std::erase(methods, "checkAppVersion");
    EXPECT_THAT(methods, ElementsAre("login", "loadConfigurationData"));
    // The same account, client and device replace their entry rather than add a second.
    EXPECT_EQ(RememberedLogins::entries().size(), 1u);
}

// Walks the offline login from the earliest failure to success: no local data, unknown account,
// wrong password, and finally a match.
TEST_F(LoginTest, EveryOfflineOutcome)
{
    launch();
    // Without the client's folder an offline login cannot be checked.
    stopServer();
    typeLogin("rep1", "secret", "demo");
    ASSERT_TRUE(runUntil([this] { return !alertMessages().empty(); }));
    EXPECT_THAT(alertMessages(), ElementsAre(text("FIRSTLOGINNETWORKERRO")));
    EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    EXPECT_FALSE(signedIn());
    dismissAlerts();

    // One online login is needed next, as it creates the folder, the user row and the
    // configuration that the offline cases are checked against.
    ASSERT_TRUE(m_server.start());
    launch();
    signInTyped();
    signOut();
    stopServer();
    struct Case {
        const char* account;
        const char* password;
        const char* client;
        const char* key;
    };
    // "202" answers an account the client's database does not know, "206" a known account with a
    // wrong password. Both come from the local check, as the server is stopped.
    for (const Case& c : {Case{"nobody", "secret", "demo", "202"}, Case{"rep1", "wrong", "demo", "206"}}) {
        SCOPED_TRACE(c.key);
        typeLogin(c.account, c.password, c.client);
        ASSERT_TRUE(runUntil([this] { return !alertMessages().empty(); }));
        EXPECT_THAT(alertMessages(), ElementsAre(text(c.key)));
        EXPECT_FALSE(signedIn());
        // Without this the next round's wait would end at once on the old alert and check the
        // wrong text.
        dismissAlerts();
    }
    // Another letter case of the client id is the same client.
    typeLogin("rep1", "secret", "DEMO");
    ASSERT_TRUE(runUntil([this] { return signedIn(); }));
    EXPECT_THAT(alertMessages(), ElementsAre(text("USINGOFFLINE")));
    // Type 2 marks the session as offline, and the stored configuration still decides which
    // modules show.
    EXPECT_EQ(LoginMode::sharedInstance()->loginType(), 2);
    EXPECT_TRUE(ConfigManager::sharedInstance()->isOnShow(ConfigManager::Customers));
}

TEST_F(LoginTest, AnOfflineLoginNeedsAStoredConfiguration)
{
    launch();
    signInTyped();
    // The user row stays, so the account check still passes and the login fails one step later, at
    // the configuration.
    execute("delete from Kalvoria_component_config");
    signOut();
    stopServer();
    typeLogin("rep1", "secret", "demo");
    // Waits for both alerts: the offline notice comes up first, before the missing configuration
    // stops the login. Waiting for one would check too early.
    ASSERT_TRUE(runUntil([this] { return alertMessages().size() == 2; }));
    EXPECT_THAT(alertMessages(), ElementsAre(text("USINGOFFLINE"), text("CONFIGRATIONINFOERROR")));
    EXPECT_FALSE(signedIn());
}

TEST_F(LoginTest, APresetClientLoginIsRememberedOnlyOffline)
{
    // The defaults name the account but hold a wrong password, while the secure store holds the
    // right one. The server refuses wrong passwords, so the sign-in below proves that the secure
    // store's is sent.
    defaults().set("UserID", "rep1");
    defaults().set("PassWord", "ignored");
    ASSERT_TRUE(core::SecureStore::shared()->store(LoginCheckBox::kPresetService, "rep1", "secret"));
    launch();
    ASSERT_FALSE(panel()->presetButtons().empty());
    ASSERT_TRUE(m_driver->tap(panel()->presetButtons().front()));
    ASSERT_TRUE(runUntil([this] { return signedIn(); }));
    // A login from a preset button does not count as typed input, and online it leaves no
    // remembered entry.
    EXPECT_FALSE(LoginMode::sharedInstance()->fromInput());
    EXPECT_TRUE(RememberedLogins::entries().empty());

    signOut();
    stopServer();
    ASSERT_TRUE(m_driver->tap(panel()->presetButtons().front()));
    ASSERT_TRUE(runUntil([this] { return signedIn(); }));
    // The same button without a server does leave an entry, under the server's form of the id kept
    // from the online login.
    ASSERT_EQ(RememberedLogins::entries().size(), 1u);
    EXPECT_EQ(RememberedLogins::entries()[0].clientID, "Demo");
}

TEST_F(LoginTest, ARefusedLoginWithTheDelegateShowsTheServersMessage)
{
    launch();
    typeLogin("rep1", "wrong", "demo");
    ASSERT_TRUE(runUntil([this] { return !alertMessages().empty(); }));
    EXPECT_THAT(alertMessages(), ElementsAre(text("206")));
    // After a refusal the session must let go of everything the attempt set up: the type falls
    // back to -1, the delegate is cleared and the wait box closed.
    EXPECT_EQ(LoginMode::sharedInstance()->loginType(), -1);
    EXPECT_EQ(LoginMode::sharedInstance()->delegate(), nullptr);
    EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
    EXPECT_FALSE(signedIn());
}

// The four cases fail at two different steps. In the last two the login itself is accepted and the
// configuration breaks afterwards, yet the user must still end up on the welcome screen with the
// same message.
TEST_F(LoginTest, ALoginOrConfigurationReplyThatCannotBeReadSaysItWasUnexpected)
{
    struct Case {
        const char* what;
        const char* command;
        sample::Fault fault;
    };
    const Case cases[] = {
        {"a proxy's page for the login", "login", sample::Fault::httpError(502, "<html><body>502 Bad Gateway</body></html>")},
        {"a login reply cut short", "login", sample::Fault::truncated()},
        {"a configuration that is no JSON", "loadConfigurationData", sample::Fault::nonJson()},
        {"a configuration cut short", "loadConfigurationData", sample::Fault::truncated()},
    };
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fault hits one request and is then spent, so a login fault cannot leak into the next
        // case, which needs its login to succeed.
        m_server.setCommandFault(c.command, c.fault.firstTimes(1));
        typeLogin("rep1", "secret", "demo");
        ASSERT_TRUE(runUntil([this] { return !alertMessages().empty(); }));
        EXPECT_THAT(alertMessages(), ElementsAre(text("115")));
        EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), 0);
        EXPECT_FALSE(signedIn());
        dismissAlerts();
    }
}

TEST_F(LoginTest, AnEmptyDatabaseFileGivesWayToAFreshOne)
{
    launch();
    signInTyped();
    signOut();
    // Lets go of the database before the file is changed underneath it, so that the next sign-in
    // opens the file anew.
    DataAccessManager::releaseDataModel();
    fs::path file = documents() / "demo" / "kalvoria_lite.sqlite";
    // Opening with trunc and closing at once leaves the file in place with a length of 0, which is
    // a different case from a missing file.
    std::ofstream(file, std::ios::trunc).close();
    ASSERT_EQ(fs::file_size(file), 0u);
    typeLogin("rep1", "secret", "demo");
    ASSERT_TRUE(runUntilSignedIn());
    // An empty file holds nothing to recover, so it is replaced without telling the user, unlike
    // the damaged one in the next test. The configuration then comes from the server again.
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(ConfigManager::sharedInstance()->queryConfig()->desc, "1,1,1,1,1,1,1");
}

// A client's file whose end was lost, holding an unsent order and a customer made on the device:
// at the next sign-in both are back in a fresh file, and the user is told so once, when the shell
// shows, with the name under which the damaged file is kept beside it.
TEST_F(LoginTest, ADamagedDatabaseFileGivesTheDevicesWorkBackAndSaysSoOnce)
{
    launch();
    signInTyped();
    // Written before the catalogue, so that these rows lie ahead of the pages that are cut off.
    addDeviceWork();
    // The catalogue after them, on the pages that are lost.
    execute("with recursive n(i) as (select 100 union all select i + 1 from n where i < 399) "
            "insert into kalvoria_product (product_id, product_name, product_l_desc) select i, 'P' || i, hex(zeroblob(2000)) from n");
    signOut();
    fs::path file = documents() / "demo" / "kalvoria_lite.sqlite";
    // Cuts 131072 bytes off the end. The catalogue has 300 products, 100 to 399, each with a
    // description of 4000 characters, about 1.2 million in all, so the loss falls well inside it.
    fs::resize_file(file, fs::file_size(file) - 32 * 4096);

    typeLogin("rep1", "secret", "demo");
    ASSERT_TRUE(runUntilSignedIn());
    // The end of the kept file's name varies, so it is found by its prefix, and the name found is
    // then put into the expected message.
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with("kalvoria_lite.sqlite.unreadable-"))
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    // One order, since order 4 was already sent, and one customer, since customer 7 is the
    // server's. The counts match what expectDeviceWork() finds in the new file.
    EXPECT_THAT(alertMessages(), ElementsAre("The data file of this client was damaged and has been replaced.\nUnsent orders recovered: 1\n"
                                             "Device customers recovered: 1\nThe rest of the damaged file is kept beside the new "
                                             "one as:\n" + aside[0].filename().string()));
    dismissAlerts();
    expectDeviceWork();

    // The second round shows that the replacement opens normally: no message appears, and the file
    // set aside is not removed.
    signOut();
    typeLogin("rep1", "secret", "demo");
    ASSERT_TRUE(runUntilSignedIn());
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_TRUE(fs::exists(aside[0]));
}

TEST_F(LoginTest, ARefusedBackgroundLoginAsksWhetherToStayOffline)
{
    launch();
    signInTyped();
    // Set without a limit on its uses, because both background logins below must be refused.
    m_server.setCommandFault("login", sample::Fault::withStatus("206"));
    auto session = LoginMode::sharedInstance();
    std::string asked = text("206") + text("STAYOFFLINEORLOGIN");

    // Stands for the network coming back: a signed-in session answers this notification with a
    // login of its own, without the panel.
    core::NotificationCenter::defaultCenter().post("netconnect");
    ASSERT_TRUE(runUntil([this] { return !alertMessages().empty(); }));
    EXPECT_THAT(alertMessages(), ElementsAre(asked));
    auto alert = ui::AlertView::visibleAlerts().back();
    EXPECT_EQ(alert->tag(), LoginMode::kStayOfflineAlertTag);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), text("CANCEL"));
    EXPECT_EQ(alert->buttonTitleAtIndex(1), text("OK"));
    // The first button keeps the user in the shell, and the refusal does not touch the session's
    // type.
    answerAlert(0);
    m_driver->settle();
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(session->loginType(), 1);

    core::NotificationCenter::defaultCenter().post("netconnect");
    ASSERT_TRUE(runUntil([this] { return !alertMessages().empty(); }));
    // The second button leads back to the welcome screen and thus to a new session.
    answerAlert(1);
    m_driver->settle();
    EXPECT_FALSE(signedIn());
    // The old session is still held here, so the new one cannot sit at the same address and
    // comparing the pointers is meaningful.
    EXPECT_NE(LoginMode::sharedInstance(), session);
}

TEST_F(LoginTest, TheBackgroundLoginRunsOnlyFromTheShellOfASession)
{
    launch();
    core::NotificationCenter::defaultCenter().post("netconnect");
    // False is the expected result: the loop runs for the full second of the clock without a
    // request beyond the version check.
    EXPECT_FALSE(runUntil([this] { return m_server.requestLog().size() > 1; }, 1));
    EXPECT_THAT(methodsSent(), ElementsAre("checkAppVersion")) << "nothing from the welcome screen";
    signInTyped();

    auto session = LoginMode::sharedInstance();
    // With type -1 the session counts as not logged in, so the notification must be ignored even
    // though the shell is showing.
    session->setLoginType(-1);
    m_server.clearLog();
    core::NotificationCenter::defaultCenter().post("netconnect");
    EXPECT_FALSE(runUntil([this] { return !m_server.requestLog().empty(); }, 1));

    // From the shell: a new login and the configuration step under its own wait box, while
    // another screen's box is left as it is.
    session->setLoginType(2);
    m_waitTexts.clear();
    core::NotificationCenter::defaultCenter().post("netconnect");
    ASSERT_TRUE(runUntil([this] { return m_server.requestLog().size() >= 2; }));
    auto sent = methodsSent();
    sent.resize(2); // the skin download may follow at once on a loaded machine
    EXPECT_THAT(sent, ElementsAre("login", "loadConfigurationData"));
    EXPECT_EQ(session->loginType(), 1);
    // The configuration text alone appears: a background login does not show the LOGINWAITING text
    // that a typed one does.
    EXPECT_THAT(m_waitTexts, ElementsAre(testing::Pair(testing::_, text("SYNUSERCONFIG"))));
    EXPECT_TRUE(runUntil([] { return MessageBox::sharedInstance()->waitMsgBoxtag() == 0; }));

    MessageBox::sharedInstance()->BeginBlockWait("Uploading the order", 300);
    // The tag identifies the box, so comparing it later shows that this very box stayed up and was
    // not closed and replaced.
    int orderBox = MessageBox::sharedInstance()->waitMsgBoxtag();
    m_server.clearLog();
    core::NotificationCenter::defaultCenter().post("netconnect");
    // The whole step, to the skin's acknowledgement.
    ASSERT_TRUE(runUntil([this] { return !m_server.requestLog().empty() && m_server.requestLog().back().methodName == "syncDataFinished"; }));
    // Neither the tag nor the text may change, otherwise the background step would unblock a
    // screen that is still waiting for its own work.
    EXPECT_EQ(MessageBox::sharedInstance()->waitMsgBoxtag(), orderBox);
    EXPECT_EQ(waitText(), "Uploading the order");
    EXPECT_TRUE(signedIn());
}

TEST_F(LoginTest, NetUnconnectMakesTheSessionOfflineWithoutARequest)
{
    launch();
    signInTyped();
    m_server.clearLog();
    core::NotificationCenter::defaultCenter().post("netUnconnect");
    // Checked without running the loop first, so the change must happen while the notification is
    // being posted. The published snapshot has to follow the session at once.
    EXPECT_EQ(LoginMode::sharedInstance()->loginType(), 2);
    EXPECT_EQ(CurrentSession::snapshot()->loginType, 2);
    EXPECT_FALSE(runUntil([this] { return !m_server.requestLog().empty(); }, 1));
}

TEST_F(LoginTest, ReturningToTheForegroundAsksForTheDeviceStatusOnlyOnline)
{
    // Added before launch, so that the server knows the account when it logs in. The login is
    // accepted; the later status check answers "11411" for it.
    m_server.data().client().accounts.push_back({"gone", "pw", true});
    launch();
    typeLogin("gone", "pw", "demo");
    ASSERT_TRUE(runUntilSignedIn());
    m_server.clearLog();
    // Notices left from the login would otherwise end the wait below too early.
    m_notices.clear();
    m_delegate->applicationWillEnterForeground();
    ASSERT_TRUE(runUntil([this] { return !m_notices.empty() && m_server.requestLog().size() >= 2; }));
    // Both go out at once, so the server may take either first.
    EXPECT_THAT(methodsSent(), UnorderedElementsAre("checkDeviceStatus", "checkAppVersion"));
    EXPECT_EQ(m_notices.back().tag, 8000);
    EXPECT_EQ(m_delegate->deviceStatus(), "11411");

    // Offline, neither the status request nor the version check may go out, hence the wait for an
    // empty log.
    LoginMode::sharedInstance()->setLoginType(2);
    m_server.clearLog();
    m_delegate->applicationWillEnterForeground();
    EXPECT_FALSE(runUntil([this] { return !m_server.requestLog().empty(); }, 1)) << testing::PrintToString(methodsSent());
}

// The server orders the client's folder to be built afresh. Work that exists nowhere else has to
// be carried over, while everything the server can send again is dropped.
TEST_F(LoginTest, AFullResynchronisationKeepsTheUnsentWork)
{
    launch();
    signInTyped();
    addDeviceWork();
    // A file the application does not know shows whether the folder was really renewed or just
    // updated in place.
    std::ofstream(documents() / "demo" / "stale.txt") << "stale";
    // The mark says that products were synchronised. It must go with the old database, or it would
    // describe a catalogue that is no longer there.
    defaults().set("Demo-ProductSynced", true);
    signOut();

    // The third flag asks for the full resynchronisation at the next login. It is set after the
    // first sign-in, so that there is something to renew.
    m_server.setLoginFlags(true, false, true);
    m_waitTexts.clear();
    ASSERT_TRUE(m_driver->tap(panel()->loginBut()));
    ASSERT_TRUE(runUntil([this] { return signedIn(); }));

    EXPECT_FALSE(fs::exists(documents() / "demo" / "stale.txt"));
    expectDeviceWork();
    EXPECT_FALSE(defaults().contains("Demo-ProductSynced"));
    EXPECT_EQ(RememberedLogins::entries().size(), 1u) << "the typed login is remembered again";
    EXPECT_TRUE(fs::exists(documents() / "demo" / "SkinImages")) << "the skin is fetched into the fresh folder";
    // The reply may come while the tap still runs the loop, before the first text is seen.
    auto bound = std::find_if(m_waitTexts.begin(), m_waitTexts.end(),
                              [&](const auto& shown) { return shown.second == text("LOGINSUCCESSANDBOUND"); });
    ASSERT_NE(bound, m_waitTexts.end());
    // Makes sure that a text follows before bound[1] is read below; the bound notice could
    // otherwise be the last one.
    ASSERT_NE(bound + 1, m_waitTexts.end());
    EXPECT_EQ(bound[1].second, text("SYNUSERCONFIG"));
    // The two texts are one step apart: at least 1.35 s, which is the 1.5 s delay less the 0.15 s
    // by which the first may be noted late.
    EXPECT_GE(bound[1].first - bound->first, LoginMode::kStepDelay - kNotedLate);
}

TEST_F(LoginTest, AFullResynchronisationThatFailsKeepsTheOldFolder)
{
    launch();
    signInTyped();
    signOut();
    DataAccessManager::releaseDataModel();
    // 4096 bytes of "x" are no SQLite database, so the unsent work cannot be read out of the file.
    std::ofstream(documents() / "demo" / "kalvoria_lite.sqlite", std::ios::trunc) << std::string(4096, 'x');
    std::ofstream(documents() / "demo" / "unsent.txt") << "kept";

    m_server.setLoginFlags(true, false, true);
    ASSERT_TRUE(m_driver->tap(panel()->loginBut()));
    // The sign-in still goes through. The old folder stays whole, shown by the extra file, because
    // deleting it could lose work that was never carried over.
    ASSERT_TRUE(runUntil([this] { return signedIn(); }));
    EXPECT_TRUE(fs::exists(documents() / "demo" / "unsent.txt"));
}

TEST_F(LoginTest, ARefusedServerFormOfTheClientIdKeepsTheTypedOne)
{
    launch();
    // The stand-in answers its own id only, so the session hears the reply directly.
    auto session = LoginMode::sharedInstance();
    session->setClientID("demo");
    LoginRst reply;
    reply.status = "200";
    // The client id also names a folder, and a slash in it would point to another path. The reply
    // is otherwise a success, so the id alone is turned down.
    reply.clientId = "De/mo";
    reply.vendor_id = "7";
    session->loginRespond(reply);
    EXPECT_EQ(session->clientID(), "demo");
    EXPECT_EQ(CurrentSession::snapshot()->clientFolder, "demo");
}

TEST_F(LoginTest, TheUserDetailsReplyKeepsTheDigestTheLoginStored)
{
    launch();
    signInTyped();
    auto session = LoginMode::sharedInstance();
    // Kept for comparison: the user details reply must not overwrite the stored digest, or the
    // next offline login would fail.
    auto digest = rows("select password as v from kalvoria_login_user");
    ASSERT_EQ(digest.size(), 1u);
    auto details = [] { return rows("select email || ':' || companyName as v from kalvoria_login_user"); };
    // The login has already written the right values, so they are spoiled first; otherwise nothing
    // would show that the reply was stored.
    execute("update kalvoria_login_user set email = 'old', companyName = 'old'");
    session->getUserinfo();
    ASSERT_TRUE(runUntil([&] { return details() != std::vector<std::string> {"old:old"}; }));
    EXPECT_THAT(details(), ElementsAre("rep1@example.com:Sample Trading Co."));
    EXPECT_EQ(rows("select password as v from kalvoria_login_user"), digest);

    // A row gone since the login (a renewed folder) is stored whole again.
    execute("delete from kalvoria_login_user");
    session->getUserinfo();
    ASSERT_TRUE(runUntil([&] { return !details().empty(); }));
    EXPECT_THAT(details(), ElementsAre("rep1@example.com:Sample Trading Co."));
    // A row with the right details but no usable password would pass the check above, so the local
    // login is tried as well.
    EXPECT_EQ(DataAccessManager::sharedDataModel()->checkLocalUserInfo(credentials("rep1", "secret", "DEMO")), "200");
}

TEST_F(LoginTest, LogoutForgetsThePasswordAndTheCookies)
{
    launch();
    signInTyped();
    // A weak pointer, because a shared one would keep the session alive and the check for its end
    // could not hold.
    std::weak_ptr<LoginMode> session = LoginMode::sharedInstance();
    EXPECT_EQ(session.lock()->password(), "secret");
    // A file's acknowledgement is taken only with the cookie of a login.
    auto acknowledge = [this] {
        // Keeps the reply's status as text. An empty one means that nothing has arrived yet, so a
        // reply without a status would let the wait run to its limit.
        struct Receiver : NetworkRecDelegate {
            void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override { status = reply->status.value_or(""); }
            std::string status;
        };
        auto receiver = std::make_shared<Receiver>();
        auto request = std::make_shared<RequestDownloadFinish>();
        request->fileId = 1;
        request->setReceiveDelegete(receiver);
        (void)NetworkModel::sharedInstance()->sendRequest(request);
        EXPECT_TRUE(runUntil([&] { return !receiver->status.empty(); }));
        return receiver->status;
    };
    EXPECT_EQ(acknowledge(), "200");
    m_delegate->showLoginPage();
    EXPECT_TRUE(session.expired());
    EXPECT_EQ(LoginMode::sharedInstance()->password(), "");
    // Gives the request an account, client and device again after the logout, so that the missing
    // cookie is what the server refuses.
    CurrentSession::publish({.accountID = "rep1", .clientID = "Demo", .deviceID = Formatting::getDeviceUDID()});
    // Signed out, the refusal for want of a session is not renewed: the server's answer stands.
    EXPECT_EQ(acknowledge(), "401");
}

TEST_F(LoginTest, RemovingABlockedAccountMatchesItsAccountAndClient)
{
    // Three entries, each differing from the blocked one in a telling way: the first shares the
    // account, the third the client, and the second is the same pair with the id in capitals.
    RememberedLogins::remember({"rep", "Beta", "d", false}, "b");
    RememberedLogins::remember({"rep", "ACME", "d", false}, "a");
    RememberedLogins::remember({"other", "acme", "d", false}, "o");
    defaults().set("acme-App_version", "1.0.0");
    defaults().set("acme-FileSynced", true);
    launch();
    auto session = LoginMode::sharedInstance();
    session->setClientID("acme");
    session->setAcountID("rep");
    fs::create_directories(documents() / "acme");
    // Works from the ids set on the session, so both must be in place before the call.
    session->removeBlockAccount();

    auto left = RememberedLogins::entries();
    // "ACME" matches "acme" without regard to letter case, while the other account of that client
    // and the same account of another client stay, in their old order.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].clientID, "Beta");
    EXPECT_EQ(left[1].userID, "other");
    // The secure store's key is client, account and device joined by slashes, in the letter case
    // in which the entry was remembered.
    EXPECT_FALSE(core::SecureStore::shared()->lookup(RememberedLogins::kSecureService, "ACME/rep/d"));
    EXPECT_TRUE(core::SecureStore::shared()->lookup(RememberedLogins::kSecureService, "Beta/rep/d"));
    EXPECT_FALSE(defaults().contains("acme-App_version"));
    EXPECT_FALSE(defaults().contains("acme-FileSynced"));
    EXPECT_FALSE(fs::exists(documents() / "acme"));
}

TEST_F(LoginTest, AnUpdateSnoozeLastsSevenDaysOfTheClock)
{
    launch();
    auto session = LoginMode::sharedInstance();
    // The snooze is stored as the moment it began, on the same clock that the test moves forward.
    defaults().set("UpdateVersionSign", core::RunLoop::main().wallNow());
    session->setCheckLocalVersion(true);
    EXPECT_FALSE(session->isNeedCheckVersionAlert(1));
    EXPECT_TRUE(session->isNeedCheckVersionAlert(2)) << "a suggested update has its own snooze";
    // Kind 0 gives no alert and kind 3 gives one whatever the snooze says.
    EXPECT_FALSE(session->isNeedCheckVersionAlert(0));
    EXPECT_TRUE(session->isNeedCheckVersionAlert(3));
    // 604800 s is 7 times 86400. At exactly that age the snooze still holds; one second more ends
    // it.
    m_clock->advance(604800);
    EXPECT_FALSE(session->isNeedCheckVersionAlert(1));
    m_clock->advance(1);
    EXPECT_TRUE(session->isNeedCheckVersionAlert(1));
    // The question itself clears the expired mark, so asking has a side effect and the next snooze
    // starts from nothing.
    EXPECT_FALSE(defaults().contains("UpdateVersionSign"));
    // With the local check off the snooze is passed over: a fresh mark does not silence kind 1,
    // and even kind 0 gives an alert.
    session->setCheckLocalVersion(false);
    defaults().set("UpdateVersionSign", core::RunLoop::main().wallNow());
    EXPECT_TRUE(session->isNeedCheckVersionAlert(1)) << "asked for in the settings";
    EXPECT_TRUE(session->isNeedCheckVersionAlert(0));
}

}

// One device, two clients signed in one after the other in one process: the second session
// starts from fresh objects and meets nothing of the first.
TEST_F(LoginTest, ASecondClientSignedInAfterTheFirstMeetsNothingOfIt)
{
    launch();
    signInTyped();
    // Held until the end of the test, like the shell below, so that a new object cannot reuse the
    // address and be taken for the old one.
    auto firstSession = LoginMode::sharedInstance();
    auto firstShell = m_delegate->tabBarController();
    ASSERT_TRUE(firstShell);
    // Leaves the first shell away from its first tab; a new shell on the home tab is then a real
    // difference and not a coincidence.
    firstShell->selectTab(UITabBarControllerExt::kTabSync);
    ASSERT_TRUE(ConfigManager::sharedInstance()->isOnShow(ConfigManager::Customers));
    signOut();

    sample::SampleServer other;
    other.data().client().clientId = "Acme";
    // The 0 in third place hides Customers, which the first client shows. A configuration left
    // over from the first session would therefore be noticed.
    other.data().client().modules = {1, 1, 0, 1, 1, 1, 1};
    ASSERT_TRUE(other.start());
    auto& defaults = core::UserDefaults::standard();
    // Points the application at the second server. This has to come before typeLogin(), whose
    // request must already go there.
    defaults.set("Port", core::Value(other.messagePort()));
    defaults.set("ImagePort", core::Value(other.filePort()));
    typeLogin("rep1", "secret", "acme");
    ASSERT_TRUE(runUntilSignedIn()) << "wait box: " << waitText();

    // The session and its models are new ones, of the second client.
    EXPECT_NE(LoginMode::sharedInstance(), firstSession);
    EXPECT_EQ(LoginMode::sharedInstance()->clientID(), "Acme");
    EXPECT_EQ(CurrentSession::snapshot()->clientID, "Acme");
    // Its store, files and skin are the second client's.
    ASSERT_TRUE(DataBaseConnection::sharedDataBase());
    EXPECT_EQ(DataBaseConnection::sharedDataBase()->databasePath().parent_path(), documents() / "acme");
    EXPECT_EQ(PublicFunction::clientFolder(), documents() / "acme");
    EXPECT_TRUE(fs::exists(documents() / "acme" / "SkinImages"));
    EXPECT_FALSE(ConfigManager::sharedInstance()->isOnShow(ConfigManager::Customers)) << "the second client's modules";
    // No cookie of the first session went to the second client's server before its login.
    auto log = other.requestLog();
    auto login = std::find_if(log.begin(), log.end(), [](const auto& entry) { return entry.methodName == "login"; });
    ASSERT_NE(login, log.end());
    // Goes up to and including the login. The check that a login was found comes first, since
    // std::next of the end would be invalid. Later requests rightly carry the second session's
    // cookie.
    for (auto entry = log.begin(); entry != std::next(login); ++entry)
        EXPECT_EQ(entry->cookie, "") << entry->methodName;
    // The shell is a new one, on its first tab.
    ASSERT_TRUE(m_delegate->tabBarController());
    EXPECT_NE(m_delegate->tabBarController(), firstShell);
    EXPECT_EQ(m_delegate->tabBarController()->selectedIndex(), UITabBarControllerExt::kTabHome);
}

}
