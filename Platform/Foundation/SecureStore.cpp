#include "Platform/Foundation/SecureStore.h"

#include "Platform/Foundation/LibsecretStore.h"

#include <mutex>

namespace core {

namespace {

std::mutex& sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<SecureStore>& sharedStore()
{
    static std::shared_ptr<SecureStore> store;
    return store;
}

}

std::shared_ptr<SecureStore> SecureStore::shared()
{
    std::lock_guard lock(sharedMutex());
    auto& store = sharedStore();
    if (!store)
        store = std::make_shared<LibsecretStore>();
    return store;
}

void SecureStore::setShared(std::shared_ptr<SecureStore> store)
{
    std::lock_guard lock(sharedMutex());
    sharedStore() = std::move(store);
}

}
