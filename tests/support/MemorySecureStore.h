/*
 * Keeps secrets in a map behind a mutex, so they go when the object does.
 */
#pragma once

#include "Platform/Foundation/SecureStore.h"

#include <map>
#include <mutex>
#include <utility>

namespace core {

// A secure store that keeps its items in memory only, for tests.
class MemorySecureStore final : public SecureStore {
public:
    bool isAvailable() const override { return true; }
    bool store(const std::string& service, const std::string& account, const std::string& secret) override;
    std::optional<std::string> lookup(const std::string& service, const std::string& account) const override;
    bool remove(const std::string& service, const std::string& account) override;

    size_t count() const;

private:
    // Mutable so that the const methods lookup and count can lock it.
    mutable std::mutex m_mutex;
    // The key is service and account together, so the same account may have a different secret
    // under another service.
    std::map<std::pair<std::string, std::string>, std::string> m_items;
};

}
