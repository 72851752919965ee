/*
 * Owns one registration id, where 0 means none. Copying is barred, so two tokens cannot come to
 * share an id that way.
 */
#pragma once

#include <cstdint>

// A registration with the LanguageManager; destroying (or resetting) it unregisters the observer.
class LanguageObserverToken {
public:
    LanguageObserverToken() = default;
    explicit LanguageObserverToken(std::uint64_t id) : m_id(id) { }
    ~LanguageObserverToken() { reset(); }
    // Clearing the source's id marks it as unregistered; otherwise its destructor would reset the
    // registration that has just moved here.
    LanguageObserverToken(LanguageObserverToken&& other) noexcept : m_id(other.m_id) { other.m_id = 0; }
    LanguageObserverToken& operator=(LanguageObserverToken&& other) noexcept;
    LanguageObserverToken(const LanguageObserverToken&) = delete;
    LanguageObserverToken& operator=(const LanguageObserverToken&) = delete;

    bool isRegistered() const { return m_id != 0; }
    void reset();

private:
    std::uint64_t m_id = 0;
};
