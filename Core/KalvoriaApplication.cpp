/*
 * Keeps the running application in one shared slot: setShared() replaces what it holds, and
 * shared() hands that out without ever creating an application itself.
 */
#include "Core/KalvoriaApplication.h"

#include "Platform/Foundation/SharedInstance.h"

namespace {
constinit core::SharedInstance<KalvoriaApplication> g_shared;
}

std::shared_ptr<KalvoriaApplication> KalvoriaApplication::shared()
{
    // Never made here: only a running application installs itself.
    return g_shared.get([] { return std::shared_ptr<KalvoriaApplication>(); });
}

void KalvoriaApplication::setShared(std::shared_ptr<KalvoriaApplication> application)
{
    g_shared.set(std::move(application));
}
