/*
 * Keeps the interface language in memory and in the user defaults, and tells registered observers
 * when it changes. Changes come through setCurrentLanguage(), called directly or after the
 * defaults report a change. The setter drops the cached text table before observers are told, so
 * the texts they fetch are in the new language. Observers are held weakly, and the token returned
 * at registration can end that registration by its id.
 */
#include "Core/LanguageManager.h"

#include "Core/Formatting.h"
#include "Core/Language.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/ValueConversion.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr const char* kLanguageKey = "language";

// Languages 0 and 1 share the English table, so a step from 0 to 1 needs no reload.
int tableLanguage(int language)
{
    return language == 2 ? 2 : 1;
}

}

namespace {
constinit core::SharedInstance<LanguageManager> g_shared;
}

std::shared_ptr<LanguageManager> LanguageManager::sharedInstance()
{
    return g_shared.get([] {
        std::shared_ptr<LanguageManager> manager(new LanguageManager());
        // Registration needs the finished shared_ptr, so it can't be done in the constructor.
        manager->startWatchingDefaults(manager);
        return manager;
    });
}

void LanguageManager::freeInstance()
{
    g_shared.set(nullptr);
    // The table of the language freed must not outlive it.
    Language::resetLanguageCache();
}

void LanguageManager::startWatchingDefaults(const std::shared_ptr<LanguageManager>& self)
{
    core::NotificationCenter::defaultCenter().addObserver(self, core::UserDefaults::kDidChangeNotification,
                                                          &LanguageManager::defaultsChanged);
}

void LanguageManager::defaultsChanged(const core::Notification&)
{
    defaultsDidChanged();
}

std::string LanguageManager::curStringLanguage() const
{
    return m_currentLanguage == 2 ? "zh" : "en";
}

void LanguageManager::setCurrentLanguage(int language)
{
    // 0 asks for the automatic choice, which is stored as 1 or 2.
    if (language == 0) {
        int choice = Formatting::getPreferredLanguage() == "zh-Hans" ? 2 : 1;
        int previous = m_currentLanguage;
        // m_currentLanguage still holds the old value during the store, so the flag keeps
        // defaultsDidChanged() from entering the setter a second time.
        m_isSettingByCode = true;
        storeLanguage(choice);
        m_isSettingByCode = false;
        m_currentLanguage = choice;
        // After the defaults were cleared the automatic choice may differ from the language in
        // use: the cached table and the screens must follow it.
        if (tableLanguage(previous) != choice)
            Language::resetLanguageCache();
        // A previous 0 means that no language had been chosen yet, so only a step such as 1 to 2
        // is announced.
        if (previous != 0 && previous != choice)
            notifyObservers();
        return;
    }
    if (language == m_currentLanguage)
        return;
    // Set before the store below, so a change notification for that store finds the same value and
    // ends at the test above.
    m_currentLanguage = language;
    Language::resetLanguageCache();
    notifyObservers();
    storeLanguage(language);
}

void LanguageManager::notifyObservers()
{
    // Observers may unregister themselves or others while being told, so the list is searched
    // again after each call for the first entry not yet told.
    std::vector<std::uint64_t> told;
    while (true) {
        auto next = std::find_if(m_languageNotifications.begin(), m_languageNotifications.end(), [&](const Observer& entry) {
            return std::find(told.begin(), told.end(), entry.id) == told.end();
        });
        if (next == m_languageNotifications.end())
            break;
        // Noted before the call, because the call may change the list and leave next invalid.
        told.push_back(next->id);
        if (auto observer = next->object.lock())
            observer->notifiChangelanguage();
    }
    std::erase_if(m_languageNotifications, [](const Observer& entry) { return entry.object.expired(); });
}

void LanguageManager::storeLanguage(int language)
{
    auto& defaults = core::UserDefaults::standard();
    defaults.set(kLanguageKey, core::Value(language));
    (void)defaults.synchronize();
}

LanguageObserverToken LanguageManager::registerLanugageNotification(const std::weak_ptr<LanguageManagerDelegate>& observer)
{
    auto strong = observer.lock();
    if (!strong)
        return {};
    auto address = strong.get();
    for (const auto& entry : m_languageNotifications) {
        // A second registration of a live observer gets an empty token; the first token stays in
        // charge.
        if (entry.address == address && !entry.object.expired())
            return {};
    }
    // A new object can lie at the address of a dead one, whose leftover entry would then match it
    // too.
    std::erase_if(m_languageNotifications, [address](const Observer& entry) { return entry.address == address; });
    auto id = m_nextId++;
    m_languageNotifications.push_back({id, address, observer});
    return LanguageObserverToken(weak_from_this(), id);
}

void LanguageManager::unRegisterLanugageNotification(const LanguageManagerDelegate* observer)
{
    if (!observer)
        return;
    // The address is only compared, never followed, so this works even while the observer is being
    // destroyed.
    std::erase_if(m_languageNotifications, [observer](const Observer& entry) { return entry.address == observer; });
}

void LanguageManager::unregisterToken(std::uint64_t id)
{
    std::erase_if(m_languageNotifications, [id](const Observer& entry) { return entry.id == id; });
}

void LanguageManager::removeAllLanugageNotification()
{
    m_languageNotifications.clear();
}

size_t LanguageManager::observerCount() const
{
    return static_cast<size_t>(std::count_if(m_languageNotifications.begin(), m_languageNotifications.end(),
                                             [](const Observer& entry) { return !entry.object.expired(); }));
}

void LanguageManager::defaultsDidChanged()
{
    if (m_isSettingByCode)
        return;
    int stored = core::ValueConversion::intValueOf(core::UserDefaults::standard().object(kLanguageKey));
    setCurrentLanguage(stored);
}

LanguageObserverToken& LanguageObserverToken::operator=(LanguageObserverToken&& other) noexcept
{
    // Moving a token onto itself would otherwise end its own registration.
    if (this != &other) {
        reset();
        m_manager = std::move(other.m_manager);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void LanguageObserverToken::reset()
{
    auto manager = m_manager.lock();
    auto id = m_id;
    // Cleared before the manager is called, so a repeated reset() does nothing.
    m_id = 0;
    m_manager.reset();
    if (manager && id != 0)
        manager->unregisterToken(id);
}
