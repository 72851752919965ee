/*
 * Checks the shared language manager: how it picks a language, stores it in the user defaults and
 * tells its observers. A switch stores the number under "language", makes the new table current
 * and then calls the observers in the order of their registration. The manager also reacts to
 * changes in the defaults made elsewhere. As manager, defaults and the LANGUAGE variable belong to
 * the whole process, the fixture frees the manager around each test and puts the variable back.
 */
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Adds its name to a log shared by several observers, which shows both the order and the number of
// calls. The log is held by reference, so a test declares it before its recorders. onChange runs
// inside the notification, letting a test look at or alter the manager's state at that moment.
struct Recorder : LanguageManagerDelegate {
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) { }
    void notifiChangelanguage() override
    {
        log.push_back(name);
        if (onChange)
            onChange();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> onChange;
};

// The preferred languages are a list in order of preference, so a single language is stored as an
// array of one.
void preferLanguage(const std::string& language)
{
    core::UserDefaults::standard().set("AppleLanguages", core::Value(core::Value::Array{core::Value(language)}));
}

// Every test starts from a manager at language 0, as in a new process, and leaves the desktop's
// language as it found it.
class LanguageService : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* language = std::getenv("LANGUAGE"))
            m_language = language;
        LanguageManager::freeInstance();
    }
    void TearDown() override
    {
        LanguageManager::freeInstance();
        if (m_language)
            setenv("LANGUAGE", m_language->c_str(), 1);
        else
            unsetenv("LANGUAGE");
    }

    // Has no value when LANGUAGE was not set, so that TearDown removes the variable instead of
    // leaving it set to an empty text.
    std::optional<std::string> m_language;
};

}

TEST_F(LanguageService, FirstLaunchOnAChineseDeviceChoosesChineseWithoutTellingObservers)
{
    preferLanguage("zh-Hans");
    auto manager = LanguageManager::sharedInstance();
    std::vector<std::string> log;
    auto observer = std::make_shared<Recorder>(log, "a");
    auto token = manager->registerLanugageNotification(observer);
    // Language 0 means that none has been chosen: the manager works one out from the preferred
    // languages, here 2 for "zh-Hans", and stores it. This first choice is not a switch, so the
    // observer hears nothing.
    manager->setCurrentLanguage(0);
    EXPECT_EQ(manager->currentLanguage(), 2);
    EXPECT_EQ(core::UserDefaults::standard().integer("language"), 2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Language::stringWithName("CANCEL"), "取消");
    EXPECT_EQ(manager->curStringLanguage(), "zh");
}

TEST_F(LanguageService, SwitchingTellsEveryObserverOnceInOrderAndReadsTheNewTable)
{
    auto manager = LanguageManager::sharedInstance();
    manager->setCurrentLanguage(1);
    EXPECT_EQ(Language::stringWithName("CANCEL"), "Cancel");
    std::vector<std::string> log;
    auto first = std::make_shared<Recorder>(log, "first");
    auto second = std::make_shared<Recorder>(log, "second");
    auto firstToken = manager->registerLanugageNotification(first);
    // The same observer registered again gets a token that holds no registration, and the log
    // below shows "first" only once.
    auto again = manager->registerLanugageNotification(first);
    auto secondToken = manager->registerLanugageNotification(second);
    EXPECT_FALSE(again.isRegistered());
    // An observer refreshes its texts inside the callback, so the new table must already be in use
    // when the first one is called.
    first->onChange = [&] { EXPECT_EQ(Language::stringWithName("CANCEL"), "取消"); };

    manager->setCurrentLanguage(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(core::UserDefaults::standard().integer("language"), 2);

    log.clear();
    // Choosing the language that is already current is not a change and tells nobody.
    manager->setCurrentLanguage(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(LanguageService, UnregisteredReleasedAndSelfRemovingObserversAreHandled)
{
    auto manager = LanguageManager::sharedInstance();
    manager->setCurrentLanguage(1);
    std::vector<std::string> log;
    auto leaving = std::make_shared<Recorder>(log, "leaving");
    auto gone = std::make_shared<Recorder>(log, "gone");
    auto removed = std::make_shared<Recorder>(log, "removed");
    auto staying = std::make_shared<Recorder>(log, "staying");
    auto leavingToken = manager->registerLanugageNotification(leaving);
    auto goneToken = manager->registerLanugageNotification(gone);
    auto removedToken = manager->registerLanugageNotification(removed);
    auto stayingToken = manager->registerLanugageNotification(staying);
    // This observer ends its own registration while the manager is still going through its
    // observers. Those after it must still be called, which is why "staying" appears in the log.
    leaving->onChange = [&] { leavingToken.reset(); };
    // The token lives on but its observer does not: the manager must not keep observers alive, and
    // has to pass over one that is gone.
    gone.reset();
    manager->unRegisterLanugageNotification(removed.get());

    manager->setCurrentLanguage(2);
    EXPECT_EQ(log, (std::vector<std::string>{"leaving", "staying"}));
    log.clear();
    manager->setCurrentLanguage(1);
    // "leaving" was called during the first switch and is absent from this one, so its reset took
    // effect.
    EXPECT_EQ(log, (std::vector<std::string>{"staying"}));

    {
        // Observer and token both end with this block, leaving nothing of them to be called later.
        auto scoped = std::make_shared<Recorder>(log, "scoped");
        auto token = manager->registerLanugageNotification(scoped);
    }
    log.clear();
    // This removes "staying" although its token is still held, so a token alone does not guarantee
    // further calls.
    manager->removeAllLanugageNotification();
    manager->setCurrentLanguage(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(LanguageService, AnotherDefaultReappliesTheStoredLanguageWithoutTellingObservers)
{
    auto manager = LanguageManager::sharedInstance();
    manager->setCurrentLanguage(2);
    std::vector<std::string> log;
    auto observer = std::make_shared<Recorder>(log, "a");
    auto token = manager->registerLanugageNotification(observer);
    // Writing any default may wake the manager. It finds 2 still stored, equal to its current
    // language, so no observer is called.
    core::UserDefaults::standard().set("something", core::Value(5));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->currentLanguage(), 2);

    // A language stored by someone else is applied as if chosen.
    core::UserDefaults::standard().set("language", core::Value(1));
    EXPECT_EQ(manager->currentLanguage(), 1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(LanguageService, ClearedDefaultsChooseAgainAndFollowADifferentChoice)
{
    auto manager = LanguageManager::sharedInstance();
    manager->setCurrentLanguage(2);
    // Looking up a text here has the Chinese table in use before the defaults are cleared. The
    // lookup at the end then shows that the table was exchanged along with the number.
    EXPECT_EQ(Language::stringWithName("OK"), "确定");
    std::vector<std::string> log;
    auto observer = std::make_shared<Recorder>(log, "a");
    auto token = manager->registerLanugageNotification(observer);

    // Clearing the defaults removes "language" and the preferred languages: the desktop's
    // language, English here, is chosen.
    setenv("LANGUAGE", "en_GB", 1);
    // The new choice is made during this call, so LANGUAGE has to be set before it. Going from 2
    // to 1 is a real change: it is stored again and told once.
    core::UserDefaults::standard().removeAll();
    EXPECT_EQ(manager->currentLanguage(), 1);
    EXPECT_EQ(core::UserDefaults::standard().integer("language"), 1);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(Language::stringWithName("CANCEL"), "Cancel");
}

TEST_F(LanguageService, MissingKeysAreEmpty)
{
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    // A missing key gives an empty text rather than the key itself. hasString is the way to tell
    // that a key is absent.
    EXPECT_EQ(Language::stringWithName("NO SUCH KEY"), "");
    EXPECT_FALSE(Language::hasString("NO SUCH KEY"));
    EXPECT_TRUE(Language::hasString("115"));
}
