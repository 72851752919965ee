/*
 * Keeps one process-wide provider and asks it anew on each call, caching no values.
 */
#include "Database/DataManager/StoreSession.h"

namespace {

StoreSession::Provider& provider()
{
    static StoreSession::Provider installed;
    return installed;
}

}

void StoreSession::setProvider(Provider newProvider)
{
    provider() = std::move(newProvider);
}

StoreSession::Values StoreSession::current()
{
    // Calling an empty std::function throws, hence the test.
    return provider() ? provider()() : Values {};
}
