/*
 * Drives the login panel with simulated typing, taps and key presses, and checks its fields,
 * completion candidates, alerts, scrolling and the logins it hands over. Tests that need
 * remembered logins store them before launch(), because the panel fills its fields from them when
 * it comes up. A recording delegate, where used, is put in after the launch, so a login ends in a
 * list the test can read. The tests run through one panel's states in sequence, so most steps
 * depend on the text, focus or alerts left by the step before.
 */
#include "tests/Login/LoginFixture.h"

#include "Classes/Login/AutoInputTextField.h"
#include "Classes/Common/LinkLabel.h"
#include "Classes/Login/LoginItem.h"
#include "Classes/Login/RememberedLogins.h"
#include "Core/Language.h"
#include "Core/ServerSettings.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextDrawing.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace login_testing {

namespace {

class LoginPanelTest : public LoginFixture {
protected:
    // Types into a field of the panel one character at a time, as the keyboard does.
    void typeInto(ui::TextField& field, const std::string& typed)
    {
        // The keyboard may cover the field: focus it as the return key would.
        field.becomeFirstResponder();
        // typeText() names no field and goes to whichever one has the focus, so the focus change
        // has to be finished before the first character.
        m_driver->settle();
        m_driver->typeText(typed);
    }
    std::shared_ptr<LoginInfo> m_sent;
    bool m_sentTyped = false;
    bool m_sentAuto = false;
};

// Records the logins the panel hands over instead of signing in.
class RecordingDelegate : public LoginDelegate {
public:
    // Keeps the call and does nothing else, so the panel stays on screen and a test can go on
    // using it after a login.
    void login(const std::shared_ptr<LoginInfo>& info, bool isFromInput, bool isAutoLogin) override
    {
        sent.push_back({info, isFromInput, isAutoLogin});
    }
    // The arguments of one login() call. The info is shared with the panel and not copied.
    struct Sent {
        std::shared_ptr<LoginInfo> info;
        bool typed;
        bool autoLogin;
    };
    std::vector<Sent> sent;
};

TEST_F(LoginPanelTest, WithoutARememberedLoginTheFieldsStartEmpty)
{
    launch();
    EXPECT_EQ(panel()->userNameInputText()->text(), "");
    EXPECT_EQ(panel()->passWordInputText()->text(), "");
    EXPECT_EQ(panel()->clientIDInputText()->text(), "");
    EXPECT_FALSE(panel()->btnAutologin()->isSelected());
}

// The two logins differ in account, password, client and automatic login, so a field filled from
// the older entry would show.
TEST_F(LoginPanelTest, TheMostRecentRememberedLoginFillsTheFields)
{
    RememberedLogins::remember({"abc", "Old", "d", false}, "one");
    RememberedLogins::remember({"abd", "New", "d", true}, "two");
    launch();
    EXPECT_EQ(panel()->userNameInputText()->text(), "abd");
    EXPECT_EQ(panel()->passWordInputText()->text(), "two");
    EXPECT_EQ(panel()->clientIDInputText()->text(), "New");
    EXPECT_TRUE(panel()->btnAutologin()->isSelected());
}

TEST_F(LoginPanelTest, ALegacyPasswordMovesToTheSecureStoreAtItsFirstRead)
{
    // Written straight into the defaults, because this older layout holds the password inside the
    // entry itself.
    core::UserDefaults::standard().set(RememberedLogins::kDefaultsKey, core::Value::Array{core::Value::Dictionary{
        {"Input_UserID", "rep1"}, {"Input_ClientID", "Demo"}, {"Input_DeviceID", "d"}, {"Input_AutoLogin", "NO"},
        {"Input_PassWord", "secret"}}});
    launch();
    EXPECT_EQ(panel()->passWordInputText()->text(), "secret");
    // The key in the secure store is client, account and device joined by slashes, here
    // "Demo/rep1/d".
    EXPECT_EQ(core::SecureStore::shared()->lookup(RememberedLogins::kSecureService, "Demo/rep1/d"), "secret");
    auto stored = core::UserDefaults::standard().array(RememberedLogins::kDefaultsKey);
    // Stops the test when the list is absent or empty, since front() below needs an element.
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_FALSE(stored->front().dictionary()->count("Input_PassWord"));
}

// A store that no secret service answers: nothing is remembered of a password.
class NoSecretService final : public core::SecureStore {
public:
    bool isAvailable() const override { return false; }
    bool store(const std::string&, const std::string&, const std::string&) override { return false; }
    std::optional<std::string> lookup(const std::string&, const std::string&) const override { return std::nullopt; }
    // Reports success although there is nothing to delete, so a caller does not take the removal
    // for a failure.
    bool remove(const std::string&, const std::string&) override { return true; }
};

TEST_F(LoginPanelTest, WithoutASecretServiceTheLoginIsRememberedWithoutItsPassword)
{
    // Has to be in place before the sign-in, which is when the password would be stored.
    core::SecureStore::setShared(std::make_shared<NoSecretService>());
    launch();
    signInTyped();
    ASSERT_EQ(RememberedLogins::entries().size(), 1u);
    EXPECT_THAT(alertMessages(), IsEmpty()) << "nothing is wrong";
    // Brings the login page back after the sign-in, so that the fields show what was remembered:
    // the account, but an empty password.
    m_delegate->showLoginPage();
    m_driver->settle();
    EXPECT_EQ(panel()->userNameInputText()->text(), "rep1");
    EXPECT_EQ(panel()->passWordInputText()->text(), "");
}

// The completion while typing: what is typed into which field, with the remembered logins
// (oldest first), gives which candidates and which drawn suffix.
TEST_F(LoginPanelTest, CompletionFollowsTheRememberedLogins)
{
    // One row: the field, the text typed into it, the expected candidates in order, and the rest
    // of the first candidate that is drawn behind the typed text.
    struct Case {
        const char* field;
        const char* typed;
        std::vector<std::string> candidates;
        const char* suffix;
    };
    // Accounts match by case and clients do not: "AB" finds no account, while "ac" finds "ACME"
    // and draws "ME" in the candidate's own spelling. A text that already equals a remembered
    // value, such as "abd" or "acme", offers nothing, and neither does the password field.
    const Case cases[] = {
        {"account", "ab", {"abc", "abd"}, "c"},
        {"account", "abd", {}, ""},
        {"account", "AB", {}, ""},
        {"account", "x", {}, ""},
        {"client", "ac", {"ACME", "Acorn"}, "ME"},
        {"client", "ACO", {"Acorn"}, "rn"},
        {"client", "acme", {}, ""},
        {"password", "ab", {}, ""},
    };
    RememberedLogins::remember({"abc", "ACME", "d", false}, "one");
    RememberedLogins::remember({"abd", "Acorn", "d", false}, "two");
    // Repeats account and client of the first entry with another device. The candidates must still
    // list "abc" and "ACME" once.
    RememberedLogins::remember({"abc", "ACME", "e", false}, "three");
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        auto box = panel();
        // All rows share one panel, so the text of the row before, or of the remembered login at
        // the start, has to go first.
        box->resetLoginInput();
        // The cast gives the branches a common base type, so the reference binds to the panel's
        // own field.
        ui::TextField& field = std::string(c.field) == "account" ? *box->userNameInputText()
            : std::string(c.field) == "client"                 ? static_cast<ui::TextField&>(*box->clientIDInputText())
                                                                : *box->passWordInputText();
        typeInto(field, c.typed);
        EXPECT_EQ(box->loginData(), c.candidates);
        // A field of another type has no suffix to compare; for it the candidates are the whole
        // check.
        if (auto completing = dynamic_cast<AutoInputTextField*>(&field)) {
            EXPECT_EQ(completing->autoTextStr(), c.suffix);
            // The suffix starts where the typed text ends, so its x is the width of that text in
            // the field's font. The huge width limit keeps the text on one line. With an empty
            // suffix, x is expected to be 0.
            double width = ui::measureText(c.typed, {field.font()}, 1e9, 20).width;
            EXPECT_DOUBLE_EQ(completing->x(), *c.suffix ? width : 0.0);
        }
    }
}

TEST_F(LoginPanelTest, ADeletionClearsTheCompletionAndATapTakesTheFirstCandidate)
{
    RememberedLogins::remember({"abc", "Demo", "d", false}, "one");
    launch();
    auto box = panel();
    box->resetLoginInput();
    typeInto(*box->userNameInputText(), "ab");
    EXPECT_EQ(box->userNameInputText()->autoTextStr(), "c");
    // Leaves "a", which is still the start of "abc". The completion must vanish all the same, or
    // deleting would keep bringing back what the user removes.
    m_driver->pressKey(ui::Key::Backspace);
    EXPECT_EQ(box->userNameInputText()->autoTextStr(), "");
    EXPECT_THAT(box->loginData(), IsEmpty());

    // Makes the text "ab" again, and typing forward brings the completion back.
    m_driver->typeText("b");
    EXPECT_EQ(box->userNameInputText()->autoTextStr(), "c");
    // A tap on the panel outside its controls takes the whole candidate.
    m_driver->tap({200, 150});
    EXPECT_EQ(box->userNameInputText()->text(), "abc");
    EXPECT_EQ(box->userNameInputText()->autoTextStr(), "");
}

TEST_F(LoginPanelTest, NextInThePasswordFieldFillsTheClientOfTheTypedCredentials)
{
    // Two clients share the account and password "rep" and "pw". The third entry has the same
    // account but another password, so it must stay out of the first search.
    RememberedLogins::remember({"rep", "Older", "d", false}, "pw");
    RememberedLogins::remember({"rep", "Newer", "d", false}, "pw");
    RememberedLogins::remember({"rep", "Other", "d", false}, "different");
    launch();
    auto box = panel();
    box->resetLoginInput();
    typeInto(*box->userNameInputText(), "rep");
    // Return moves the focus on to the password field, which is why the next text is typed without
    // focusing anything.
    m_driver->pressReturn();
    m_driver->typeText("pw");
    m_driver->pressReturn();
    EXPECT_EQ(box->clientIDInputText()->text(), "") << "two clients wait for a tap";
    EXPECT_THAT(box->loginData(), ElementsAre("Older", "Newer"));
    EXPECT_FALSE(box->candidateListHidden());
    // The tap takes the first candidate, the oldest entry, then hides and empties the list.
    m_driver->tap({200, 150});
    EXPECT_EQ(box->clientIDInputText()->text(), "Older");
    EXPECT_TRUE(box->candidateListHidden());
    EXPECT_THAT(box->loginData(), IsEmpty());

    // The account is still "rep", so with this password only "Other" matches, and it replaces the
    // "Older" left in the client field.
    box->passWordInputText()->setText("different");
    box->autoLoadCompanyId();
    EXPECT_EQ(box->clientIDInputText()->text(), "Other") << "one client fills the field at once";
}

TEST_F(LoginPanelTest, ALoginLeavesOnlyWithThreeFieldsAndAClientIdThatNamesAFolder)
{
    launch();
    auto recorder = std::make_shared<RecordingDelegate>();
    panel()->setDelegate(recorder);
    struct Case {
        const char* account;
        const char* password;
        const char* client;
        const char* key;
    };
    // The first three rows each leave one field empty. The others fill all three, but with a
    // client id that contains a slash or is "..", which as a folder name would lead elsewhere.
    for (const Case& c : {Case{"", "pw", "Demo", "INPUTCANTNOTNULL"}, Case{"rep", "", "Demo", "INPUTCANTNOTNULL"},
                          Case{"rep", "pw", "", "INPUTCANTNOTNULL"}, Case{"rep", "pw", "../x", "INVALIDCLIENTID"},
                          Case{"rep", "pw", "a/b", "INVALIDCLIENTID"}, Case{"rep", "pw", "..", "INVALIDCLIENTID"}}) {
        SCOPED_TRACE(c.client);
        panel()->userNameInputText()->setText(c.account);
        panel()->passWordInputText()->setText(c.password);
        panel()->clientIDInputText()->setText(c.client);
        panel()->loginFromOther();
        EXPECT_THAT(alertMessages(), ElementsAre(Language::stringWithName(c.key)));
        // Without this the next row would find two alerts, where ElementsAre accepts exactly one.
        dismissAlerts();
    }
    EXPECT_THAT(recorder->sent, IsEmpty());
    EXPECT_TRUE(m_server.requestLog().size() <= 1) << "only the version check went out";

    // Selected so that the automatic login flag must arrive as true, which tells it apart from a
    // flag that is never passed on.
    panel()->btnAutologin()->setSelected(true);
    panel()->userNameInputText()->setText("rep");
    panel()->passWordInputText()->setText("pw");
    panel()->clientIDInputText()->setText(" Demo");
    panel()->loginFromOther();
    // An assertion that ends the test, because the lines below index the first element.
    ASSERT_EQ(recorder->sent.size(), 1u);
    EXPECT_EQ(recorder->sent[0].info->clientId, " Demo") << "no trimming";
    EXPECT_TRUE(recorder->sent[0].typed);
    EXPECT_TRUE(recorder->sent[0].autoLogin);
}

TEST_F(LoginPanelTest, PresetClientButtonsTakeTheSettingsAccountAndTheSecureStoresPassword)
{
    launch();
    auto recorder = std::make_shared<RecordingDelegate>();
    panel()->setDelegate(recorder);
    ASSERT_EQ(LoginCheckBox::presetClients(), std::vector<std::string>{"Demo"});
    ASSERT_EQ(panel()->presetButtons().size(), 1u);
    // front() relies on the size check above.
    auto item = panel()->presetButtons().front();
    EXPECT_EQ(item->frame(), (gfx::Rect{52, 157, 278, 120}));

    // The "PassWord" setting is not a password source.
    core::UserDefaults::standard().set("UserID", "rep1");
    core::UserDefaults::standard().set("PassWord", "secret");
    m_driver->tap(item);
    EXPECT_THAT(alertMessages(), ElementsAre(Language::stringWithName("PLEASEGOTOSETTINGS")));
    // A tap that leads to no login must not leave the button looking chosen.
    EXPECT_FALSE(item->isSelected());
    dismissAlerts();

    // The password is looked up by the account in the "UserID" setting, under a service name of
    // its own for preset clients. With it in place the same tap succeeds.
    ASSERT_TRUE(core::SecureStore::shared()->store(LoginCheckBox::kPresetService, "rep1", "secret"));
    m_driver->tap(item);
    ASSERT_EQ(recorder->sent.size(), 1u);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(recorder->sent[0].info->accountId, "rep1");
    EXPECT_EQ(recorder->sent[0].info->passWord, "secret");
    EXPECT_EQ(recorder->sent[0].info->clientId, "Demo");
    EXPECT_FALSE(recorder->sent[0].typed);
    EXPECT_FALSE(recorder->sent[0].autoLogin);
    // Takes the selection back from the preset button after the login has been handed over.
    panel()->changeButState();
    EXPECT_FALSE(item->isSelected());
}

TEST_F(LoginPanelTest, TheResetButtonEmptiesTheFieldsAndTheLinksOpenTheirPages)
{
    RememberedLogins::remember({"rep", "Demo", "d", false}, "pw");
    launch();
    m_driver->tap(panel()->resetBut());
    EXPECT_EQ(panel()->userNameInputText()->text(), "");
    EXPECT_EQ(panel()->passWordInputText()->text(), "");
    EXPECT_EQ(panel()->clientIDInputText()->text(), "");

    // Taps every link found on screen. The order of the search does not matter, but exactly these
    // two addresses must have been opened.
    auto links = m_driver->findAll<LinkLabel>();
    for (const auto& link : links)
        m_driver->tap(link);
    EXPECT_THAT(m_opener->opened(), testing::UnorderedElementsAre("http://" + Language::stringWithName("COMPANYSTATION"),
                                                ServerSettings::forgetPassWordUrl()));
}

TEST_F(LoginPanelTest, TheKeyboardGrowsTheScrollViewUntilItHides)
{
    launch();
    auto scroll = panel()->scrollView();
    m_driver->tap(panel()->passWordInputText());
    m_driver->advance(1);
    // While the keyboard is shown the content is 210 higher, 583 in all. Once the field gives up
    // the focus it returns to 373.
    EXPECT_EQ(scroll->contentSize().height, 373 + 210);
    panel()->passWordInputText()->resignFirstResponder();
    m_driver->advance(1);
    EXPECT_EQ(scroll->contentSize().height, 373);

    // A physical keyboard covers nothing: neither a click nor Return grows the panel.
    m_driver->tap(panel()->userNameInputText());
    // Return moves the focus to the next field, a second chance for the panel to grow by mistake.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("rep1<Return>"));
    m_driver->advance(1);
    EXPECT_EQ(scroll->contentSize().height, 373);
    m_driver->tap(panel()->clientIDInputText());
    m_driver->advance(1);
    EXPECT_EQ(scroll->contentSize().height, 373);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
}

TEST_F(LoginPanelTest, APhysicalKeyRightAfterTheOnScreenKeyboardCameLeavesThePanelAtItsTop)
{
    launch();
    auto scroll = panel()->scrollView();
    // The on-screen keyboard comes for the click and goes for the first key, while the panel
    // still scrolls the client id above it.
    m_driver->tap(panel()->clientIDInputText());
    // No time is advanced between the tap and this key. A pause here would let the scrolling
    // finish first, and the overlap under test would not occur.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<End>"));
    m_driver->advance(1);
    EXPECT_EQ(scroll->contentSize().height, 373);
    // The height alone is not enough: a scroll still under way could leave the content shifted
    // after the keyboard has gone.
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
}

}

}
