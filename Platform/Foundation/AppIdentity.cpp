/*
 * Publishes the identity as an immutable shared object that is replaced whole under a mutex, so a
 * caller keeps a consistent identity even when set() runs later.
 */
#include "Platform/Foundation/AppIdentity.h"

#include <mutex>

namespace core {

namespace {

std::mutex g_mutex;
std::shared_ptr<const AppIdentity> g_identity;

}

void AppIdentity::set(AppIdentity identity)
{
    auto published = std::make_shared<const AppIdentity>(std::move(identity));
    std::lock_guard lock(g_mutex);
    g_identity = std::move(published);
}

std::shared_ptr<const AppIdentity> AppIdentity::current()
{
    std::lock_guard lock(g_mutex);
    if (!g_identity)
        g_identity = std::make_shared<const AppIdentity>();
    return g_identity;
}

}
