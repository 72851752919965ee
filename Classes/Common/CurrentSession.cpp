/*
 * Keeps two callbacks and asks them for the ids on each call, so no id is stored here.
 */
#include "Classes/Common/CurrentSession.h"

#include <mutex>

namespace {

// Thumbnail threads read the client id too.
std::mutex g_mutex;
CurrentSession::Provider g_clientID;
CurrentSession::Provider g_accountID;

std::string ask(const CurrentSession::Provider& slot)
{
    CurrentSession::Provider provider;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock but called outside it, so a provider may itself use this class
        // without a deadlock. A call already begun can still run the old provider after
        // clearProviders returns.
        provider = slot;
    }
    return provider ? provider() : std::string();
}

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
    return ask(g_clientID);
}

std::string CurrentSession::accountID()
{
    return ask(g_accountID);
}
