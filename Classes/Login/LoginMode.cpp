#include "Classes/Login/LoginMode.h"

#include "Classes/Services/CurrentSession.h"
#include "Classes/Services/Formatting.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/UserDefaults.h"

#include <filesystem>

namespace {

constinit core::SharedInstance<LoginMode> g_shared;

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
    return g_shared.get([] { return std::make_shared<LoginMode>(Key{}); });
}

void LoginMode::freeInstance()
{
    g_shared.set(nullptr);
    CurrentSession::clear();
}

void LoginMode::setAcountID(std::string value)
{
    m_acountID = std::move(value);
    publishSession();
}

void LoginMode::setClientID(std::string value)
{
    m_clientID = std::move(value);
    publishSession();
}

void LoginMode::setLoginType(int value)
{
    m_loginType = value;
    publishSession();
}

void LoginMode::publishSession() const
{
    CurrentSession::publish({.accountID = m_acountID, .clientID = m_clientID,
                             .deviceID = Formatting::getDeviceUDID(), .loginType = m_loginType});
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
    if (auto folder = CurrentSession::clientFolderName(m_clientID)) {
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
    (void)defaults.synchronize();
}

void LoginMode::removeRememberedPassword(const core::Value::Dictionary& entry)
{
    std::string account = entryText(entry, "Input_ClientID") + "/" + entryText(entry, "Input_UserID") + "/"
        + entryText(entry, "Input_DeviceID");
    // A password that cannot be removed is logged by the store; the entry goes all the same.
    (void)core::SecureStore::shared()->remove("kalvoria-login", account);
}
