/*
 * Holds the process-wide secret store in a shared slot, creating a LibsecretStore on first use
 * unless setShared() has installed another.
 */
#include "Platform/Foundation/SecureStore.h"

#include "Platform/Foundation/LibsecretStore.h"
#include "Platform/Foundation/SharedInstance.h"

namespace core {

namespace {

constinit SharedInstance<SecureStore> g_shared;

}

std::shared_ptr<SecureStore> SecureStore::shared()
{
    return g_shared.get([] { return std::make_shared<LibsecretStore>(); });
}

void SecureStore::setShared(std::shared_ptr<SecureStore> store)
{
    g_shared.set(std::move(store));
}

}
