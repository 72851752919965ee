/*
 * Gives each session value as a text, or nullopt where it is empty. The ids are read from
 * CurrentSession at each call; the version comes from the installed provider, or from
 * KV_APP_VERSION without one.
 */
#include "Network/NetworkSession.h"

#include "Core/CurrentSession.h"

#include <mutex>

namespace {

std::mutex g_mutex;
NetworkSession::Provider g_appVersion;

std::optional<std::string> present(std::string text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

}

void NetworkSession::setAppVersionProvider(Provider provider)
{
    std::lock_guard lock(g_mutex);
    g_appVersion = std::move(provider);
}

std::optional<std::string> NetworkSession::accountID()
{
    return present(CurrentSession::accountID());
}

std::optional<std::string> NetworkSession::clientID()
{
    return present(CurrentSession::clientID());
}

std::optional<std::string> NetworkSession::deviceID()
{
    return present(CurrentSession::snapshot()->deviceID);
}

std::optional<std::string> NetworkSession::appVersion()
{
    // The provider is copied under the lock and called after its release, so one that itself calls
    // setAppVersionProvider does not deadlock.
    Provider provider;
    {
        std::lock_guard lock(g_mutex);
        provider = g_appVersion;
    }
    return present(provider ? provider() : std::string(KV_APP_VERSION));
}
