#include "Classes/Login/LoginMode.h"

#include "Classes/Common/CurrentSession.h"
#include "Database/DataManager/StoreSession.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/UserDefaults.h"

#include <filesystem>

namespace {

std::shared_ptr<LoginMode>& instance()
{
    static std::shared_ptr<LoginMode> session;
    return session;
}

constexpr double kSnoozeSeconds = 604800;

std::string entryText(const core::Value::Dictionary& entry, const char* key)
{
    auto found = entry.find(key);
    if (found == entry.end() || !found->second.text())
        return {};
    return *found->second.text();
}

}

std::shared_ptr<LoginMode> LoginMode::sharedInstance()
{
    auto& session = instance();
    if (!session) {
        session = std::make_shared<LoginMode>(Key{});
        std::weak_ptr<LoginMode> weak = session;
        CurrentSession::setProviders(
            [weak] { auto s = weak.lock(); return s ? s->clientID() : std::string(); },
            [weak] { auto s = weak.lock(); return s ? s->acountID() : std::string(); });
        StoreSession::setProvider([weak] {
            StoreSession::Values values;
            if (auto s = weak.lock()) {
                values.clientID = s->clientID();
                values.accountID = s->acountID();
            }
            return values;
        });
    }
    return session;
}

void LoginMode::freeInstance()
{
    instance().reset();
}

LoginMode::LoginMode(Key) { }

LoginMode::~LoginMode() = default;

void LoginMode::checkAppVersion(bool startedByApplication)
{
    m_checkLocalVersion = startedByApplication;
}

bool LoginMode::isNeedCheckVersionAlert(int updateType)
{
    if (!m_checkLocalVersion)
        return true;
    if (updateType == 0)
        return false;
    if (updateType != 1 && updateType != 2)
        return true;
    auto& defaults = core::UserDefaults::standard();
    const char* key = updateType == 1 ? "UpdateVersionSign" : "UpdateVersionSuggest";
    auto snoozed = defaults.date(key);
    if (!snoozed)
        return true;
    if (core::RunLoop::main().wallNow().secondsSince(*snoozed) > kSnoozeSeconds) {
        defaults.remove(key);
        return true;
    }
    return false;
}

void LoginMode::checkDeviceStatus() { }

void LoginMode::removeBlockAccount()
{
    if (auto folder = core::clientFolderName(m_clientID)) {
        std::error_code error;
        std::filesystem::remove_all(core::Locations::documentsFolder() / *folder, error);
    }
    auto& defaults = core::UserDefaults::standard();
    if (auto logins = defaults.array("Login_Info_Array")) {
        for (auto it = logins->begin(); it != logins->end(); ++it) {
            auto entry = it->dictionary();
            if (entry && !m_acountID.empty() && entryText(*entry, "Input_UserID") == m_acountID) {
                removeRememberedPassword(*entry);
                logins->erase(it);
                defaults.set("Login_Info_Array", *logins);
                break;
            }
        }
    }
    for (const char* suffix : {"FileSynced", "ProductSynced", "CustomerSynced", "IconSynced"})
        defaults.remove(m_clientID + "-" + suffix);
    defaults.synchronize();
}

void LoginMode::removeRememberedPassword(const core::Value::Dictionary& entry)
{
    std::string account = entryText(entry, "Input_ClientID") + "/" + entryText(entry, "Input_UserID") + "/"
        + entryText(entry, "Input_DeviceID");
    core::SecureStore::shared()->remove("kalvoria-login", account);
}
