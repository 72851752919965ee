#include "Classes/Common/CurrentSession.h"

#include <mutex>

namespace {

// Thumbnail threads read the client id too.
std::mutex g_mutex;
CurrentSession::Provider g_clientID;
CurrentSession::Provider g_accountID;

}

void CurrentSession::setProviders(Provider clientID, Provider accountID)
{
    std::lock_guard lock(g_mutex);
    g_clientID = std::move(clientID);
    g_accountID = std::move(accountID);
}

void CurrentSession::clearProviders()
{
    setProviders({}, {});
}

std::string CurrentSession::clientID()
{
    Provider provider;
    {
        std::lock_guard lock(g_mutex);
        provider = g_clientID;
    }
    return provider ? provider() : std::string();
}

std::string CurrentSession::accountID()
{
    Provider provider;
    {
        std::lock_guard lock(g_mutex);
        provider = g_accountID;
    }
    return provider ? provider() : std::string();
}
