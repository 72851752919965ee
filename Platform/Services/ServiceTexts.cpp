/*
 * Hands out panel texts through a provider shared by all callers behind a mutex, using the given
 * English when no provider is set or it returns an empty string.
 */
#include "Platform/Services/ServiceTexts.h"

#include <mutex>

namespace services {

namespace {

std::mutex g_mutex;
ServiceTexts::Provider g_provider;

}

void ServiceTexts::setProvider(Provider provider)
{
    std::lock_guard lock(g_mutex);
    g_provider = std::move(provider);
}

std::string ServiceTexts::text(std::string_view key, std::string_view english)
{
    Provider provider;
    {
        // Only the copy is made under the lock; the call runs outside it, so a provider may call
        // back into this class.
        std::lock_guard lock(g_mutex);
        provider = g_provider;
    }
    std::string translated = provider ? provider(key) : std::string();
    return translated.empty() ? std::string(english) : translated;
}

}
