#include "Platform/Foundation/LibsecretStore.h"

#include "Platform/Foundation/AppIdentity.h"

#include "Platform/Foundation/Log.h"

#include <libsecret/secret.h>

namespace core {

namespace {

const SecretSchema* passwordSchema()
{
    // The schema keeps the pointer to its name, so the name lives as long as the process.
    static const std::string name = AppIdentity::current()->secretSchema;
    static const SecretSchema schema = {
        name.c_str(),
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Logs the failure without any attribute or secret and clears it.
void logFailure(const char* action, GError*& error)
{
    if (!error)
        return;
    Log::printf("SecureStore: %s failed: %s", action, error->message);
    g_clear_error(&error);
}

}

bool LibsecretStore::isAvailable() const
{
    std::call_once(m_probed, [this] {
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        // libsecret keeps one service per process; when the session bus it spoke to has gone
        // since, that one only fails, so it is dropped and the bus there now is asked (which
        // fails as well while anything still holds the closed connection: nothing answers).
        if (service && g_dbus_connection_is_closed(g_dbus_proxy_get_connection(G_DBUS_PROXY(service)))) {
            g_object_unref(service);
            secret_service_disconnect();
            service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        }
        m_available = service != nullptr && error == nullptr;
        if (service)
            g_object_unref(service);
        if (!m_available) {
            Log::write("SecureStore: no secret service answers; passwords will not be remembered");
            g_clear_error(&error);
        }
    });
    return m_available;
}

bool LibsecretStore::store(const std::string& service, const std::string& account, const std::string& secret)
{
    if (!isAvailable())
        return false;
    GError* error = nullptr;
    std::string label = AppIdentity::current()->displayName + " login " + account;
    gboolean ok = secret_password_store_sync(passwordSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                             nullptr, &error, "service", service.c_str(), "account", account.c_str(),
                                             nullptr);
    logFailure("store", error);
    return ok;
}

std::optional<std::string> LibsecretStore::lookup(const std::string& service, const std::string& account) const
{
    if (!isAvailable())
        return std::nullopt;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(passwordSchema(), nullptr, &error, "service", service.c_str(), "account",
                                                account.c_str(), nullptr);
    logFailure("lookup", error);
    if (!secret)
        return std::nullopt;
    std::string result(secret);
    secret_password_free(secret);
    return result;
}

bool LibsecretStore::remove(const std::string& service, const std::string& account)
{
    if (!isAvailable())
        return true;
    GError* error = nullptr;
    secret_password_clear_sync(passwordSchema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(),
                               nullptr);
    bool ok = error == nullptr;
    logFailure("remove", error);
    return ok;
}

}
