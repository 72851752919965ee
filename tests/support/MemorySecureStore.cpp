/*
 * Each method holds the one mutex for its whole body, so calls from several threads reach the map
 * one at a time.
 */
#include "tests/support/MemorySecureStore.h"

namespace core {

bool MemorySecureStore::store(const std::string& service, const std::string& account, const std::string& secret)
{
    std::lock_guard lock(m_mutex);
    // A pair that is already present gets the new secret in place of its old one.
    m_items[{service, account}] = secret;
    return true;
}

std::optional<std::string> MemorySecureStore::lookup(const std::string& service, const std::string& account) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_items.find({service, account});
    if (it == m_items.end())
        return std::nullopt;
    return it->second;
}

bool MemorySecureStore::remove(const std::string& service, const std::string& account)
{
    std::lock_guard lock(m_mutex);
    // Erasing an absent pair changes nothing and still counts as success.
    m_items.erase({service, account});
    return true;
}

size_t MemorySecureStore::count() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

}
