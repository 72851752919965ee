#pragma once

#include "Core/LanguageManagerDelegate.h"
#include "Core/LanguageObserverToken.h"

#include "Platform/Foundation/Notification.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The interface language: 0 not yet chosen, 1 English, 2 Chinese, kept in the user default
// "language". One instance per process (sharedInstance), kept until the process ends; only a
// test frees it (freeInstance), so that the next one starts at language 0 as a new process does.
//
// Rules:
// - Observers are held weakly, in registration order, each at most once. A change of language
//   drops the cached text table and then tells every live observer once, in order; an observer
//   may unregister itself (or others) during the call.
// - Registering returns a token that unregisters the observer when it goes (and does nothing once
//   the manager is gone); an observer that is destroyed while still registered is skipped and
//   dropped.
// - Every change of any user default re-applies the stored language (defaultsDidChanged), except
//   the change that the manager makes itself when it stores an automatic choice. An automatic
//   choice (after the defaults were cleared) that differs from the language in use drops the
//   table and tells the observers like any other change; the first choice at launch tells nobody.
// - Main thread only.
class LanguageManager : public std::enable_shared_from_this<LanguageManager> {
public:
    static std::shared_ptr<LanguageManager> sharedInstance();
    static void freeInstance();

    int currentLanguage() const { return m_currentLanguage; }
    // "zh" for Chinese, "en" for anything else.
    std::string curStringLanguage() const;
    // 0 chooses from the device's preferred language; 1 and 2 switch to that language.
    void setCurrentLanguage(int language);

    [[nodiscard]] LanguageObserverToken registerLanugageNotification(const std::weak_ptr<LanguageManagerDelegate>& observer);
    void unRegisterLanugageNotification(const LanguageManagerDelegate* observer);
    void removeAllLanugageNotification();
    size_t observerCount() const;

    void defaultsDidChanged();

    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

private:
    LanguageManager() = default;
    friend class LanguageObserverToken;

    struct Observer {
        std::uint64_t id;
        const LanguageManagerDelegate* address;
        std::weak_ptr<LanguageManagerDelegate> object;
    };

    void unregisterToken(std::uint64_t id);
    void notifyObservers();
    void storeLanguage(int language);
    void startWatchingDefaults(const std::shared_ptr<LanguageManager>& self);
    void defaultsChanged(const core::Notification& notification);

    int m_currentLanguage = 0;
    bool m_isSettingByCode = false;
    std::vector<Observer> m_languageNotifications;
    std::uint64_t m_nextId = 1;
};
