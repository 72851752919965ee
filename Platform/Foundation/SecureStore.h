#pragma once

#include <memory>
#include <optional>
#include <string>

namespace core {

// Where secrets (the passwords of remembered logins) are kept; one item per service and account.
// A store that is not available remembers nothing: store() fails and lookups find nothing. There
// is never a clear-text fallback.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    virtual bool isAvailable() const = 0;
    [[nodiscard]] virtual bool store(const std::string& service, const std::string& account, const std::string& secret) = 0;
    [[nodiscard]] virtual std::optional<std::string> lookup(const std::string& service, const std::string& account) const = 0;
    // True when no such item is left.
    [[nodiscard]] virtual bool remove(const std::string& service, const std::string& account) = 0;

    // The process's store: the desktop's secret service by default; tests install a memory store.
    static std::shared_ptr<SecureStore> shared();
    static void setShared(std::shared_ptr<SecureStore> store);
};

}
