#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace core {

// The slot behind a process-wide instance: made by the given factory on first use, replaced by
// set() (tests install their own) or emptied by set(nullptr), so that the next use makes a fresh
// one. Safe from any thread. Needs no dynamic initialisation, so it can be a namespace-scope
// constinit variable that is ready before any other static's constructor asks for it.
template<class T>
class SharedInstance {
public:
    template<class Make>
    std::shared_ptr<T> get(Make make)
    {
        std::lock_guard lock(m_mutex);
        if (!m_instance)
            m_instance = make();
        return m_instance;
    }

    // The instance when there is one; never makes one.
    std::shared_ptr<T> existing()
    {
        std::lock_guard lock(m_mutex);
        return m_instance;
    }

    // The instance replaced is released after the lock, so its destructor may use the slot.
    void set(std::shared_ptr<T> instance)
    {
        {
            std::lock_guard lock(m_mutex);
            m_instance.swap(instance);
        }
    }

    // Empties the slot and hands over what it held, so that the caller can close it outside the
    // lock.
    std::shared_ptr<T> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_instance, nullptr);
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<T> m_instance;
};

}
