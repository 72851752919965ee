/*
 * Carries the user's session from sign-in to sign-out. login() stores the credentials and sends
 * the request; ReciveHttpRespondInfo() takes the replies and starts the next step: upgrade of the
 * local data, configuration, skin when needed, then loginSuccess() on the delegate. A sign-in
 * reply with status 999 leads to a check against local data instead. m_loginType holds the state
 * (1 signed in, 2 offline, -1 refused), and publishSession() copies it with the ids to
 * CurrentSession. The same credentials sign in again when the network returns or a session must be
 * renewed.
 */
#include "Classes/Login/LoginMode.h"

#include "Classes/Common/MessageBox.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/SkinUnpacker.h"
#include "Config/ConfigManager.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Core/ClientFiles.h"
#include "Core/CurrentSession.h"
#include "Core/Formatting.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DatabaseFileKeeper.h"
#include "Network/CheckAppVersionRst.h"
#include "Network/ConfigRst.h"
#include "Network/DownloadRst.h"
#include "Network/GetUserinfoRst.h"
#include "Network/LoginRst.h"
#include "Network/NetworkModel.h"
#include "Network/NetworkSession.h"
#include "Network/ReplyValue.h"
#include "Network/RequestCheckDeviceStatus.h"
#include "Network/RequestCheckVersion.h"
#include "Network/RequestConfig.h"
#include "Network/RequestDownload.h"
#include "Network/RequestGetUserinfo.h"
#include "Network/RequestLogin.h"
#include "Network/RequestSyncDataFinish.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/ValueConversion.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

constinit core::SharedInstance<LoginMode> g_shared;

// 7 x 24 x 3600 seconds, one week.
constexpr double kSnoozeSeconds = 604800;
constexpr const char* kSyncFlagSuffixes[] = {"FileSynced", "ProductSynced", "CustomerSynced", "IconSynced"};

std::string text(const std::optional<std::string>& value)
{
    return value.value_or(std::string());
}

// Missing or non-numeric text gives 0, which namesThisSession() reads as no known vendor.
int integerOf(const std::optional<std::string>& value)
{
    auto number = value ? ReplyValue::finiteNumber(*value) : std::nullopt;
    return number ? core::ValueConversion::intFromDouble(*number) : 0;
}

// No value means that the id names no folder, and callers must stop there. An empty id joined to
// the path would name the documents folder itself, and removeBlockAccount() deletes what this
// returns.
std::optional<std::filesystem::path> clientFolderOf(const std::string& clientID)
{
    auto folder = CurrentSession::clientFolderName(clientID);
    if (!folder)
        return std::nullopt;
    return core::Locations::documentsFolder() / *folder;
}

// The error_code form logs a failure instead of throwing it; a folder that does not exist is no
// error.
void removeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error)
        core::Log::printf("LoginMode: %s could not be removed: %s", folder.filename().c_str(), error.message().c_str());
}

}

// Observers and renewer hold the session weakly, since they are registered with objects that can
// outlive it. The renewer answers done(false) when the session is gone, so its caller is not left
// waiting.
std::shared_ptr<LoginMode> LoginMode::sharedInstance()
{
    return g_shared.get([] {
        auto session = std::make_shared<LoginMode>(Key {});
        std::weak_ptr<LoginMode> weak = session;
        auto& center = core::NotificationCenter::defaultCenter();
        center.addObserver(weak, "netconnect", [weak](const core::Notification&) {
            if (auto self = weak.lock())
                self->netConnected();
        });
        center.addObserver(weak, "netUnconnect", [weak](const core::Notification&) {
            if (auto self = weak.lock())
                self->netUnconnect();
        });
        NetworkModel::setSessionRenewer([weak](std::function<void(bool)> done) {
            if (auto self = weak.lock())
                self->renewSession(std::move(done));
            else
                done(false);
        });
        return session;
    });
}

// Wipes the password here because another holder of the shared_ptr can put off the destructor.
// Cookies and the published session are cleared even when there was no instance.
void LoginMode::freeInstance()
{
    if (auto session = g_shared.take()) {
        session->wipePassword();
        core::NotificationCenter::defaultCenter().removeObserver(session.get());
    }
    NetworkModel::sharedInstance()->clearCookies();
    CurrentSession::clear();
}

LoginMode::LoginMode(Key)
    : m_deviceID(Formatting::getDeviceUDID())
{
}

LoginMode::~LoginMode()
{
    wipePassword();
}

// Overwrites the characters first, because clear() alone only sets the length and leaves them in
// the buffer.
void LoginMode::wipePassword()
{
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password.clear();
    m_password.shrink_to_fit();
}

void LoginMode::setAcountID(std::string value)
{
    m_acountID = std::move(value);
    // The stored row belongs to the old account, so the next user details must write a full row
    // again.
    m_userRowStored = false;
    publishSession();
}

void LoginMode::setPassword(std::string value)
{
    wipePassword();
    m_password = std::move(value);
    m_userRowStored = false;
}

void LoginMode::setClientID(std::string value)
{
    m_clientID = std::move(value);
    publishSession();
}

void LoginMode::setDeviceID(std::string value)
{
    m_deviceID = std::move(value);
    publishSession();
}

void LoginMode::setVendorId(int value)
{
    m_vendorId = value;
    publishSession();
}

// 1 comes from an accepted sign-in, 2 from an offline login or a lost network, -1 from a refusal.
// checkDeviceStatus() and getUserinfo() work only with 1.
void LoginMode::setLoginType(int value)
{
    m_loginType = value;
    publishSession();
}

// Replaces all five values together. login() and loginRespond() set several members directly and
// call this once afterwards, so that readers do not see a mix of two sessions.
void LoginMode::publishSession() const
{
    CurrentSession::publish({.accountID = m_acountID, .clientID = m_clientID, .deviceID = m_deviceID,
                             .vendorId = m_vendorId, .loginType = m_loginType});
}

std::shared_ptr<LoginInfo> LoginMode::loginInfo() const
{
    auto info = std::make_shared<LoginInfo>();
    info->accountId = m_acountID;
    info->passWord = m_password;
    info->clientId = m_clientID;
    info->deviceId = m_deviceID;
    info->email = m_email;
    info->companyName = m_companyName;
    info->companyLink = m_companyLink;
    info->userAccess = m_userAccess;
    return info;
}

// Keeps settings apart by client: "acme" and "App_version" give "acme-App_version". The id goes in
// as spelled, so another case gives another key.
std::string LoginMode::clientKey(const std::string& suffix) const
{
    return m_clientID + "-" + suffix;
}

void LoginMode::send(const std::shared_ptr<RequestInterfaceBase>& request)
{
    request->setReceiveDelegete(shared_from_this());
    (void)NetworkModel::sharedInstance()->sendRequest(request);
}

// Sets every credential before the request is built, because sessionLoginRequest() reads the
// members and not info.
void LoginMode::login(const std::shared_ptr<LoginInfo>& info, bool isFromInput, bool isAutoLogin)
{
    if (!info)
        return;
    m_fromInput = isFromInput;
    m_acountID = text(info->accountId);
    m_clientID = text(info->clientId);
    setPassword(text(info->passWord));
    m_deviceID = text(info->deviceId);
    m_autoLogin = isAutoLogin;
    publishSession();
    // The box the caller opened for this login is the one this login may close.
    m_waitBoxTag = MessageBox::sharedInstance()->waitMsgBoxtag();
    send(sessionLoginRequest());
}

void LoginMode::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply)
        return;
    switch (reply->cmdCode) {
    case 258:
        // Renewals and ordinary logins share code 258, and only the tag kept by renewSession()
        // tells them apart; without it a renewal would run the whole login sequence. Tag 0 means
        // that no renewal is under way.
        if (m_renewalTag != 0 && reply->requestCode == m_renewalTag)
            renewalRespond(*reply);
        else if (auto login = std::dynamic_pointer_cast<LoginRst>(reply))
            loginRespond(*login);
        break;
    case 260:
        if (auto config = std::dynamic_pointer_cast<ConfigRst>(reply))
            configRespond(*config);
        break;
    case 261:
        if (auto application = KalvoriaApplication::shared())
            application->logoutWithLockedUser(text(reply->status), reply->message);
        break;
    case 262:
        if (auto version = std::dynamic_pointer_cast<CheckAppVersionRst>(reply)) {
            if (auto application = KalvoriaApplication::shared())
                application->CheckAppVersionReturn({text(version->status), text(version->message), version->updateType,
                                                    text(version->appVersion), text(version->updateMessage())});
        }
        break;
    case 263:
        if (auto user = std::dynamic_pointer_cast<GetUserinfoRst>(reply); user && user->isSuccess()) {
            m_email = text(user->email);
            m_companyName = text(user->companyName);
            m_companyLink = text(user->companyLink);
            m_userAccess = user->userAccess;
            // The row this login stored holds the password's digest already; the details alone
            // are renewed, sparing the main loop a new digest at the start of each sync. Beside
            // the sync's slices, the row leaves the log's sync to a worker.
            auto store = DataAccessManager::sharedDataModel();
            store->writeSyncedAside(
                [this, &store] {
                    // The short update is tried only when a full row is known to exist. If there
                    // is none, or the update fails, the full row is written; the result becomes
                    // the new flag.
                    m_userRowStored = (m_userRowStored && store->saveUserDetails(loginInfo())) || store->saveUserInfo(loginInfo());
                    return m_userRowStored;
                },
                [](bool written) {
                    if (!written)
                        core::Log::write("LoginMode: the user's details could not be stored");
                });
        }
        break;
    case 769:
        if (auto download = std::dynamic_pointer_cast<DownloadRst>(reply))
            downloadSkinRespond(*download);
        break;
    default:
        break;
    }
}

void LoginMode::ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply)
{
    // The locked-user notice has told the user; a login waiting for this reply is over.
    if (!reply || (reply->cmdCode != 258 && reply->cmdCode != 260 && reply->cmdCode != 769))
        return;
    if (reply->cmdCode == 258 && m_renewalTag != 0 && reply->requestCode == m_renewalTag) {
        m_renewalTag = 0;
        // exchange empties the member before the call, so a callback that starts another renewal
        // does not have its new entry wiped.
        if (auto done = std::exchange(m_renewalDone, {}))
            done(false);
        return;
    }
    closeOwnWaitBox();
    if (auto delegate = m_delegate.lock())
        delegate->changeLoginButState();
}

// Only status 200 goes on; 999 tries the local data, and the rest is a refusal. The ids are
// settled before any folder or setting is touched, because those names are made from m_clientID.
void LoginMode::loginRespond(const LoginRst& reply)
{
    std::string status = text(reply.status);
    if (status == "999") {
        offlineLogin();
        return;
    }
    if (status != "200") {
        refusedLogin(reply);
        return;
    }
    m_needUpdate = reply.needUpdate;
    m_needUpdateSkin = reply.needUpdateSkin;
    m_loginType = 1;
    m_sessionId = text(reply.sessionId);
    m_vendorId = integerOf(reply.vendor_id);
    // A server form that names no folder is treated as absent: the typed id stays.
    if (reply.clientId && !reply.clientId->empty()) {
        if (CurrentSession::clientFolderName(*reply.clientId))
            m_clientID = *reply.clientId;
        else
            core::Log::write("LoginMode: the server's form of the client id names no folder; the typed one is kept");
    }
    m_email = text(reply.email);
    m_companyName = text(reply.companyName);
    m_companyLink = text(reply.companyLink);
    m_userAccess = reply.userAccess;
    publishSession();

    ConfigManager::sharedInstance()->resetUserData();
    if (reply.needSyncAll) {
        // The device's unsent orders and customers go over into the fresh folder; when that cannot
        // be done the old folder stays, and the next synchronisation is a full one all the same.
        if (!DatabaseFileKeeper::renewClientFolderKeepingDeviceWork())
            core::Log::write("LoginMode: the full resynchronisation keeps the client's current folder");
        // Must come before refreshLastLogininfo(), or it would delete the login just remembered.
        // It also removes the stored App_version, so versionCompare() below runs the upgrade.
        forgetAccount();
    }
    if (m_fromInput)
        refreshLastLogininfo();
    // The upgrade comes first, so that the local user table exists when the row is written.
    versionCompare();
    m_userRowStored = DataAccessManager::sharedDataModel()->saveUserInfo(loginInfo());
    if (!m_userRowStored)
        core::Log::write("LoginMode: the user row could not be stored");

    std::weak_ptr<LoginMode> weak = weak_from_this();
    if (reply.needSyncAll) {
        showOwnWaitBox("LOGINSUCCESSANDBOUND");
        // The message stays up for kStepDelay before the next step replaces it. Without a full
        // synchronisation that step starts at once.
        m_configTitleTimer = core::RunLoop::main().after(kStepDelay, weak, &LoginMode::showRequestConfigTittle);
    } else {
        showRequestConfigTittle();
    }
}

// Signs in against data that an earlier login left on this device: the client's folder must exist
// and the user must match. Otherwise the code from checkLocalUserInfo() is also the key of the
// message shown. A match is remembered whatever m_fromInput says.
void LoginMode::offlineLogin()
{
    auto delegate = m_delegate.lock();
    if (delegate)
        delegate->changeLoginButState();
    DataAccessManager::releaseDataModel();
    closeOwnWaitBox();
    auto folder = clientFolderOf(m_clientID);
    if (!folder || !core::FileManager::isDirectory(*folder)) {
        if (delegate)
            delegate->loginErroWithMessage(Language::stringWithName("FIRSTLOGINNETWORKERRO"));
        return;
    }
    std::string code = DataAccessManager::sharedDataModel()->checkLocalUserInfo(loginInfo());
    if (code != "200") {
        if (delegate)
            delegate->loginErroWithMessage(Language::stringWithName(code));
        return;
    }
    refreshLastLogininfo();
    if (delegate)
        delegate->loginErroWithMessage(Language::stringWithName("USINGOFFLINE"));
    if (!checkStoredConfiguration())
        return;
    ConfigManager::sharedInstance()->setModelDescArray(
        ConfigManager::splitModules(text(ConfigManager::sharedInstance()->queryConfig()->desc)));
    if (delegate) {
        setLoginType(2);
        // Forgotten before the call because an empty m_delegate means that no screen waits for a
        // login. The local strong pointer keeps the delegate alive during loginSuccess().
        m_delegate.reset();
        delegate->loginSuccess();
    }
}

// A live delegate means that a screen waits for this login: it gets the message, and -1 stops
// automatic sign-ins. Without one, as when netConnected() signed in by itself, the user chooses
// between staying offline and the login page, and the state is left as it was.
void LoginMode::refusedLogin(const NetBaseRst& reply)
{
    if (auto delegate = m_delegate.lock()) {
        setLoginType(-1);
        delegate->changeLoginButState();
        DataAccessManager::releaseDataModel();
        closeOwnWaitBox();
        m_delegate.reset();
        delegate->loginErroWithMessage(text(reply.message));
        return;
    }
    auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"),
        text(reply.message) + Language::stringWithName("STAYOFFLINEORLOGIN"), weak_from_this(),
        Language::stringWithName("CANCEL"), std::vector<std::string>{Language::stringWithName("OK")});
    alert->setTag(kStayOfflineAlertTag);
    alert->show();
}

void LoginMode::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex)
{
    // Index 0 is the cancel button, which leaves the user on the current screen; 1 is OK.
    if (alert.tag() != kStayOfflineAlertTag || buttonIndex != 1)
        return;
    if (auto application = KalvoriaApplication::shared())
        application->showLoginPage();
}

void LoginMode::showRequestConfigTittle()
{
    showOwnWaitBox("SYNUSERCONFIG");
    m_configTimer = core::RunLoop::main().after(kStepDelay, weak_from_this(), &LoginMode::requestConfig);
}

void LoginMode::requestConfig()
{
    auto request = std::make_shared<RequestConfig>();
    request->clientId = m_clientID;
    send(request);
}

// The configuration is stored first, because checkStoredConfiguration() and finishLogin() read it
// back. The skin is fetched when its folder is missing or the sign-in reply asked for it;
// versionCompare() removes that folder on a version change and so brings about a download here.
void LoginMode::configRespond(const ConfigRst& reply)
{
    if (!reply.isSuccess()) {
        closeOwnWaitBox();
        if (auto delegate = m_delegate.lock())
            delegate->loginErroWithMessage(text(reply.message));
        return;
    }
    ConfigManager::sharedInstance()->syncConfigData(reply.configTable);
    auto folder = ClientFiles::clientFolder();
    if (folder && core::FileManager::isDirectory(*folder / SkinUnpacker::kFolderName) && !m_needUpdateSkin) {
        if (!checkStoredConfiguration())
            return;
        finishLogin();
        return;
    }
    auto request = std::make_shared<RequestDownload>();
    request->imgType = ClientFiles::SkinArchive;
    request->progressType = 1;
    request->fileNameList = std::vector<std::string>{ClientFiles::kSkinArchiveName};
    send(request);
}

// A failed download does not stop the login: the steps after the first if run either way.
// m_needUpdateSkin then stays set, and no "skin" message goes to the server.
void LoginMode::downloadSkinRespond(const DownloadRst& reply)
{
    auto archive = ClientFiles::filePathWithName(ClientFiles::kSkinArchiveName, ClientFiles::SkinArchive);
    // Only an archive that arrived replaces the skin; a failed download keeps the current one.
    if (reply.isSuccess() && archive && core::FileManager::exists(*archive)) {
        m_needUpdateSkin = false;
        syncFinishedtype("skin");
        if (auto folder = ClientFiles::clientFolder())
            removeFolder(*folder / SkinUnpacker::kFolderName);
    }
    (void)SkinManager::sharedInstance()->initializeSkinImage();
    if (!checkStoredConfiguration())
        return;
    finishLogin();
}

// Closes the box and tells the delegate by itself, so callers only have to return. An empty desc
// counts as missing, since the module list is split from it.
bool LoginMode::checkStoredConfiguration()
{
    auto row = ConfigManager::sharedInstance()->queryConfig();
    if (row && row->desc && !row->desc->empty())
        return true;
    closeOwnWaitBox();
    if (auto delegate = m_delegate.lock())
        delegate->loginErroWithMessage(Language::stringWithName("CONFIGRATIONINFOERROR"));
    return false;
}

// The module list is set before loginSuccess() lets the delegate go on. With no delegate, as after
// an automatic sign-in, the login ends by closing its own box.
void LoginMode::finishLogin()
{
    auto config = ConfigManager::sharedInstance();
    config->setModelDescArray(ConfigManager::splitModules(text(config->queryConfig()->desc)));
    auto delegate = m_delegate.lock();
    if (!delegate) {
        closeOwnWaitBox();
        return;
    }
    m_delegate.reset();
    delegate->loginSuccess();
    // Gives up the box without closing it: from here on closeOwnWaitBox() leaves it alone.
    m_waitBoxTag = 0;
}

void LoginMode::refreshLastLogininfo()
{
    RememberedLogins::remember({m_acountID, m_clientID, m_deviceID, m_autoLogin}, m_password);
}

// The data model is released before the folder goes, so that the database is not deleted while in
// use.
void LoginMode::removeBlockAccount()
{
    DataAccessManager::releaseDataModel();
    if (auto folder = clientFolderOf(m_clientID))
        removeFolder(*folder);
    forgetAccount();
}

// The account must match exactly, the client id without regard to case: "ACME" and "acme" are the
// same client here. An entry without an account matches nothing.
void LoginMode::forgetAccount()
{
    std::string account = m_acountID;
    std::string client = core::lowerCased(m_clientID);
    (void)RememberedLogins::removeFirst([&](const RememberedLogins::Entry& entry) {
        return !entry.userID.empty() && entry.userID == account && core::lowerCased(entry.clientID) == client;
    });
    // A recreated database is upgraded at the next login.
    core::UserDefaults::standard().remove(clientKey("App_version"));
    removeAllSyncFlag();
}

void LoginMode::removeAllSyncFlag()
{
    auto& defaults = core::UserDefaults::standard();
    for (const char* suffix : kSyncFlagSuffixes)
        defaults.remove(clientKey(suffix));
    (void)defaults.synchronize();
}

// With "2.1" stored for this client and "2.2" running, it removes the unpacked skin, upgrades the
// database and stores "2.2". Equal versions change nothing; a missing or empty entry counts as
// different.
void LoginMode::versionCompare()
{
    if (m_clientID.empty())
        return;
    auto application = KalvoriaApplication::shared();
    std::string running = application ? application->currentVersion() : NetworkSession::appVersion().value_or("");
    auto& defaults = core::UserDefaults::standard();
    std::string key = clientKey("App_version");
    auto stored = defaults.string(key);
    if (stored && !stored->empty() && *stored == running)
        return;
    if (auto folder = clientFolderOf(m_clientID))
        removeFolder(*folder / SkinUnpacker::kFolderName);
    DataAccessManager::sharedDataModel()->updateVersion();
    // Stored last, so that an upgrade cut short is done again at the next login.
    defaults.set(key, running);
    (void)defaults.synchronize();
}

void LoginMode::checkAppVersion(bool startedByApplication)
{
    // Kept until the reply is handled, because isNeedCheckVersionAlert() depends on who started
    // the check.
    m_checkLocalVersion = startedByApplication;
    send(std::make_shared<RequestCheckVersion>());
}

// A check not started by the application always alerts. Otherwise type 0 stays silent, types 1 and
// 2 each follow their own snooze date, and other types alert. A date 3 days old (259200 s) keeps
// quiet; one 8 days old (691200 s) exceeds the limit, is removed and lets the alert through.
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

// Needs an online session. The version check that goes with it is marked as started by the
// application, so snooze dates apply.
void LoginMode::checkDeviceStatus()
{
    if (m_loginType != 1)
        return;
    auto request = std::make_shared<RequestCheckDeviceStatus>();
    request->userName = m_acountID;
    request->clientID = m_clientID;
    request->deviceID = m_deviceID;
    send(request);
    checkAppVersion(true);
}

void LoginMode::getUserinfo()
{
    if (m_loginType != 1)
        return;
    auto request = std::make_shared<RequestGetUserinfo>();
    request->userName = m_acountID;
    request->clientID = m_clientID;
    send(request);
}

void LoginMode::syncFinishedtype(const std::string& tableType)
{
    auto request = std::make_shared<RequestSyncDataFinish>();
    request->tableType = tableType;
    send(request);
}

// Signs in again with the kept credentials. It holds back while the welcome screen is up, where
// the user signs in, and after a refusal, which would only be repeated.
void LoginMode::netConnected()
{
    auto application = KalvoriaApplication::shared();
    if (!application || !application->window() || m_loginType == -1)
        return;
    if (std::dynamic_pointer_cast<WeclomeViewController>(application->window()->rootViewController()))
        return;
    // No screen opened a box for this sign-in, so it must not close one under an old tag.
    m_waitBoxTag = 0;
    send(sessionLoginRequest());
}

std::shared_ptr<RequestLogin> LoginMode::sessionLoginRequest() const
{
    auto request = std::make_shared<RequestLogin>();
    request->userName = m_acountID;
    request->passWord = m_password;
    request->clientID = m_clientID;
    request->deviceID = m_deviceID;
    return request;
}

void LoginMode::netUnconnect()
{
    setLoginType(2);
}

void LoginMode::renewSession(std::function<void(bool renewed)> done)
{
    // Signed out, or without the password that a sign-in took: only the user can sign in.
    if (m_loginType == -1 || m_acountID.empty() || m_password.empty()) {
        done(false);
        return;
    }
    // Does not go through send(), because the returned tag is needed to recognise the reply.
    auto request = sessionLoginRequest();
    request->setReceiveDelegete(shared_from_this());
    m_renewalDone = std::move(done);
    m_renewalTag = NetworkModel::sharedInstance()->sendRequest(request);
}

// Missing details do not count against the reply. A given client id must lead to the same folder;
// vendors are compared only when both sides have one. With m_vendorId 12, "12" or no vendor passes
// and "15" fails.
bool LoginMode::namesThisSession(const LoginRst& reply) const
{
    // Client ids compare as their folders do: the server's form may differ in case only.
    if (reply.clientId && !reply.clientId->empty()) {
        auto theirs = CurrentSession::clientFolderName(*reply.clientId);
        if (!theirs || theirs != CurrentSession::clientFolderName(m_clientID))
            return false;
    }
    auto vendor = reply.vendor_id ? ReplyValue::finiteNumber(*reply.vendor_id) : std::nullopt;
    return !vendor || m_vendorId == 0 || core::ValueConversion::intFromDouble(*vendor) == m_vendorId;
}

// Settles a renewal without the steps of a login: no wait box, no configuration request and no
// delegate call.
void LoginMode::renewalRespond(const NetBaseRst& reply)
{
    m_renewalTag = 0;
    bool renewed = reply.isSuccess();
    auto login = dynamic_cast<const LoginRst*>(&reply);
    if (renewed && login && !namesThisSession(*login)) {
        // The parked requests would go out under someone else's session: they are refused, and
        // the cookie of that session goes, so that nothing later rides on it.
        core::Log::write("LoginMode: the renewed sign-in names another client or user; the session stays as it was");
        NetworkModel::sharedInstance()->clearCookies();
        if (auto done = std::exchange(m_renewalDone, {}))
            done(false);
        return;
    }
    if (renewed) {
        setLoginType(1);
        // namesThisSession() has already compared the folders, so this can change the spelling of
        // the id but not the client.
        if (login && login->clientId && !login->clientId->empty())
            setClientID(*login->clientId);
    } else {
        // 999 leaves the session offline, so netConnected() may try again; any other failure gives
        // -1, and then the user has to sign in.
        setLoginType(reply.status == "999" ? 2 : -1);
    }
    // Called last, so that the callback finds the new state already published.
    if (auto done = std::exchange(m_renewalDone, {}))
        done(renewed);
}

void LoginMode::ReciveDownloadPercent(const DownLoadRequestInfo& info)
{
    core::Log::printf("the filename is %s,the percent is %f", text(info.fileName).c_str(), double(info.downloadPercent));
}

// Another screen may have opened its own box since, so the remembered tag must still be the
// current one.
bool LoginMode::ownsWaitBox() const
{
    return m_waitBoxTag != 0 && MessageBox::sharedInstance()->waitMsgBoxtag() == m_waitBoxTag;
}

void LoginMode::closeOwnWaitBox()
{
    if (ownsWaitBox())
        MessageBox::sharedInstance()->EndBlockWait();
    m_waitBoxTag = 0;
}

// Reuses the login's own box when it is up, so a full synchronisation shows LOGINSUCCESSANDBOUND
// and then SYNUSERCONFIG in one box.
void LoginMode::showOwnWaitBox(const std::string& key)
{
    auto box = MessageBox::sharedInstance();
    if (ownsWaitBox()) {
        box->ChangeWaitMessage(Language::stringWithName(key));
        return;
    }
    // Another screen's box stays as it is: this step then runs without one.
    if (box->waitMsgBoxtag() != 0)
        return;
    box->BeginBlockWait(Language::stringWithName(key), kWaitTimeout);
    m_waitBoxTag = box->waitMsgBoxtag();
}
