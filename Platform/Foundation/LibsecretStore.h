#pragma once

#include "Platform/Foundation/SecureStore.h"

#include <mutex>

namespace core {

// The desktop's secret service (GNOME Keyring, KWallet, ...) through libsecret. Whether a service
// answers is asked once per store, at first use (a service left from a session bus that has gone
// since is dropped first); when none does, the store is unavailable and keeps nothing.
class LibsecretStore final : public SecureStore {
public:
    bool isAvailable() const override;
    bool store(const std::string& service, const std::string& account, const std::string& secret) override;
    std::optional<std::string> lookup(const std::string& service, const std::string& account) const override;
    bool remove(const std::string& service, const std::string& account) override;

private:
    mutable std::once_flag m_probed;
    mutable bool m_available = false;
};

}
