#pragma once

#include "Platform/Foundation/Notification.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace core {

// Named notifications, delivered synchronously on the posting thread (the main thread) to every
// observer registered for the name, in registration order.
// Observers are held weakly: an observer that is gone is skipped and forgotten, never called.
// Handlers must not capture their observer strongly (that would keep it alive forever); the
// member-function form locks the observer for the call. An observer removed during a delivery
// gets nothing more; one added during a delivery gets the next notification.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    void addObserver(std::weak_ptr<const void> observer, std::string name, Handler handler);
    template<class T>
    void addObserver(const std::shared_ptr<T>& observer, std::string name, void (T::*method)(const Notification&))
    {
        std::weak_ptr<T> weak = observer;
        addObserver(weak, std::move(name), [weak, method](const Notification& notification) {
            if (auto strong = weak.lock())
                ((*strong).*method)(notification);
        });
    }
    // Removes every registration of the observer, or only those for one name.
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);

    void post(const std::string& name, std::any object = {});

private:
    struct Registration {
        std::weak_ptr<const void> observer;
        const void* identity = nullptr;
        std::string name;
        Handler handler;
        std::shared_ptr<std::atomic<bool>> active;
    };

    std::mutex m_mutex;
    std::vector<Registration> m_registrations;
};

}
