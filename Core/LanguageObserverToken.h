/*
 * Ties a registration's lifetime to a move-only handle: it holds the manager weakly beside a
 * registration id, and id 0 marks a handle with nothing to unregister.
 */
#pragma once

#include <cstdint>
#include <memory>

class LanguageManager;

// A registration with the LanguageManager; destroying (or resetting) it unregisters the observer.
class LanguageObserverToken {
public:
    LanguageObserverToken() = default;
    LanguageObserverToken(std::weak_ptr<LanguageManager> manager, std::uint64_t id)
        : m_manager(std::move(manager)), m_id(id) { }
    ~LanguageObserverToken() { reset(); }
    // The source's id is zeroed because its destructor still calls reset(), which must not end the
    // registration that moved here.
    LanguageObserverToken(LanguageObserverToken&& other) noexcept
        : m_manager(std::move(other.m_manager)), m_id(other.m_id) { other.m_id = 0; }
    LanguageObserverToken& operator=(LanguageObserverToken&& other) noexcept;
    LanguageObserverToken(const LanguageObserverToken&) = delete;
    LanguageObserverToken& operator=(const LanguageObserverToken&) = delete;

    bool isRegistered() const { return m_id != 0; }
    void reset();

private:
    std::weak_ptr<LanguageManager> m_manager;
    std::uint64_t m_id = 0;
};
