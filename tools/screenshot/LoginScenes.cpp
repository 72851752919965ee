// Scenes of the welcome screen and its login panel, in English and Chinese ("-cn"): empty,
// prefilled from a remembered login, with a completion showing, with each message it shows, and
// with keys typed while one shows.
#include "Classes/Login/AutoInputTextField.h"
#include "Classes/Login/LoginCheckBox.h"
#include "Classes/Login/LoginItem.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Network/NetworkModel.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tools/screenshot/Scenes.h"

#include <functional>
#include <map>

namespace screenshot {

namespace {

// The scenes' remembered passwords, kept in memory only.
class SceneSecureStore final : public core::SecureStore {
public:
    // The store always offers itself as usable, so no scene depends on whether the machine has a
    // keyring running.
    bool isAvailable() const override { return true; }
    bool store(const std::string& service, const std::string& account, const std::string& secret) override
    {
        // Storing again under the same service and account replaces the earlier secret.
        m_items[{service, account}] = secret;
        return true;
    }
    std::optional<std::string> lookup(const std::string& service, const std::string& account) const override
    {
        // A pair that was never stored gives nullopt, while a stored empty secret comes back as an
        // empty string, so callers can tell the two apart.
        auto found = m_items.find({service, account});
        return found == m_items.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    bool remove(const std::string& service, const std::string& account) override
    {
        m_items.erase({service, account});
        return true;
    }

private:
    std::map<std::pair<std::string, std::string>, std::string> m_items;
};

// Fills the remembered logins that the prefilled scenes start from. Other scenes lean on these
// values: both user names begin with "re", which the completion scene types, and the client id
// "Demo" is what the keys-alert scene compares with.
void rememberSampleLogins()
{
    RememberedLogins::remember({"rep2", "Demo", "device", false}, "pa ss");
    RememberedLogins::remember({"rep1", "Demo", "device", true}, "secret");
}

using Step = std::function<void(WeclomeViewController&, LoginCheckBox&, ui::TestDriver&)>;

// Registers one scene for each language under the given name plus its suffix, so "welcome" becomes
// "welcome-en" and "welcome-cn". The lambda runs long after this function has returned, hence the
// capture by value of the step, the flag and the language. An empty step leaves the screen as it
// first appears.
void add(const std::string& name, bool remembered, Step step)
{
    for (int language : {1, 2}) {
        registerScene(name + (language == 1 ? "-en" : "-cn"), [=](ui::Window& window, ui::TestDriver& driver) {
            useSceneFolders();
            // Each run gets a fresh store, so passwords do not carry over from one scene to the
            // next. It has to be in place before rememberSampleLogins, or the sample passwords
            // would go to whichever store was shared before.
            core::SecureStore::setShared(std::make_shared<SceneSecureStore>());
            LanguageManager::sharedInstance()->setCurrentLanguage(language);
            if (remembered)
                rememberSampleLogins();
            // The screen is built only once the language and the remembered logins are set, so
            // that it can start from both.
            auto welcome = std::make_shared<WeclomeViewController>();
            window.setRootViewController(welcome);
            window.makeKeyAndVisible();
            driver.settle();
            // No server answers the scenes: the version check the screen starts is dropped.
            NetworkModel::sharedInstance()->cancelAllRequests();
            if (step)
                step(*welcome, *welcome->loginCheckBox(), driver);
            // Gives whatever the step started, such as a message or a completion list, time to
            // appear before the picture is taken.
            driver.advance(1);
        });
    }
}

// Hands the message straight to the screen's own error entry point, so no login has to fail first.
// The key is looked up in the string table here, when the scene runs, and so follows the language
// that add has set.
void showMessage(WeclomeViewController& welcome, const std::string& key)
{
    welcome.loginErroWithMessage(Language::stringWithName(key));
}

// Registration happens as a side effect of initialising this constant during static
// initialisation. The returned value only gives the initialiser something to yield.
const bool registered = [] {
    add("welcome", false, {});
    add("welcome-prefilled", true, {});
    add("welcome-completion", true, [](WeclomeViewController&, LoginCheckBox& panel, ui::TestDriver& driver) {
        // The panel starts out prefilled, so its input is reset before typing. The two letters
        // then match both rep1 and rep2.
        panel.resetLoginInput();
        driver.tap(panel.userNameInputText());
        driver.typeText("re");
    });
    add("welcome-error-empty", false, [](WeclomeViewController&, LoginCheckBox& panel, ui::TestDriver&) {
        // Nothing is remembered in this scene, so the login is attempted with the fields as an
        // unfilled panel has them.
        panel.loginFromOther();
    });
    add("welcome-error-clientid", true, [](WeclomeViewController&, LoginCheckBox& panel, ui::TestDriver&) {
        // The remembered login supplies the other fields, which leaves the client id, with its
        // path characters, as the one thing to object to.
        panel.clientIDInputText()->setText("../demo");
        panel.loginFromOther();
    });
    add("welcome-error-settings", false, [](WeclomeViewController&, LoginCheckBox& panel, ui::TestDriver&) {
        // Calling front() on an empty vector is undefined, so without preset buttons the scene
        // simply shows the plain welcome screen.
        if (!panel.presetButtons().empty())
            panel.login(*panel.presetButtons().front());
    });
    add("welcome-error-firstlogin", true, [](WeclomeViewController& welcome, LoginCheckBox&, ui::TestDriver&) {
        showMessage(welcome, "FIRSTLOGINNETWORKERRO");
    });
    add("welcome-error-offline", true, [](WeclomeViewController& welcome, LoginCheckBox&, ui::TestDriver&) {
        showMessage(welcome, "USINGOFFLINE");
    });
    add("welcome-error-local", true, [](WeclomeViewController& welcome, LoginCheckBox&, ui::TestDriver&) {
        showMessage(welcome, "202");
    });
    add("welcome-error-password", true, [](WeclomeViewController& welcome, LoginCheckBox&, ui::TestDriver&) {
        showMessage(welcome, "206");
    });
    add("welcome-error-config", true, [](WeclomeViewController& welcome, LoginCheckBox&, ui::TestDriver&) {
        showMessage(welcome, "CONFIGRATIONINFOERROR");
    });
    // A login or configuration reply that could not be read (a proxy's page, a reply cut short).
    add("welcome-error-unexpected", true, [](WeclomeViewController& welcome, LoginCheckBox&, ui::TestDriver&) {
        showMessage(welcome, "115");
    });
    // Keys typed while the refusal is up go to it, not to the focused client id under it.
    add("welcome-keys-alert", true, [](WeclomeViewController& welcome, LoginCheckBox& panel, ui::TestDriver& driver) {
        // The tap gives the field the focus and End puts the caret after its text. Keys that
        // leaked through would therefore be appended and leave "Demoxyz", which the comparison
        // below detects.
        driver.tap(panel.clientIDInputText());
        (void)driver.typeOnPhysicalKeyboard("<End>");
        showMessage(welcome, "206");
        // The alert needs time to come up before the keys are sent, or they would test the wrong
        // moment.
        driver.advance(0.5);
        (void)driver.typeOnPhysicalKeyboard("xyz");
        if (panel.clientIDInputText()->text() != "Demo")
            sceneFailed("the keys reached the field under the alert: \"" + panel.clientIDInputText()->text() + "\"");
    });
    return true;
}();

}

}
