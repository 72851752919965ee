/*
 * Keeps the registrations in one list under a mutex and delivers from a copy of the matching ones
 * with the mutex released, so a handler may add, remove or post in turn. Each copy shares its
 * active flag with the list entry, which is how a removal reaches a delivery already under way.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include <algorithm>

namespace core {

namespace {

// Marks the matching registrations inactive, for a delivery that holds copies of them, and
// forgets them.
template<class Registrations, class Match>
void dropWhere(Registrations& registrations, Match match)
{
    std::erase_if(registrations, [&](const auto& registration) {
        if (!match(registration))
            return false;
        *registration.active = false;
        return true;
    });
}

}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: observers may unregister from destructors that run during exit.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(std::weak_ptr<const void> observer, std::string name, Handler handler)
{
    // Locking shows that the observer still exists and yields the address that removeObserver()
    // compares. Duplicates are not filtered: registering twice for a name gives two calls.
    auto strong = observer.lock();
    if (!strong || !handler)
        return;
    std::lock_guard lock(m_mutex);
    m_registrations.push_back(
        Registration{std::move(observer), strong.get(), std::move(name), std::move(handler), std::make_shared<std::atomic<bool>>(true)});
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard lock(m_mutex);
    dropWhere(m_registrations, [&](const Registration& registration) { return registration.identity == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    dropWhere(m_registrations, [&](const Registration& registration) {
        return registration.identity == observer && registration.name == name;
    });
}

void NotificationCenter::post(const std::string& name, std::any object)
{
    std::vector<Registration> receivers;
    {
        std::lock_guard lock(m_mutex);
        // Every post sweeps out expired observers, whatever name they registered for.
        dropWhere(m_registrations, [](const Registration& registration) { return registration.observer.expired(); });
        for (const auto& registration : m_registrations) {
            if (registration.name == name)
                receivers.push_back(registration);
        }
    }
    Notification notification{name, std::move(object)};
    for (const auto& registration : receivers) {
        // The flag is read just before the call because an earlier handler in this loop may have
        // removed this observer.
        if (!*registration.active)
            continue;
        // Holding the observer until the handler returns keeps it from being destroyed in the
        // middle of the call.
        auto alive = registration.observer.lock();
        if (!alive)
            continue;
        registration.handler(notification);
    }
}

}
