#include "Classes/Shell/KalvoriaAppDelegate.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Platform/Foundation/HostReachability.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UrlOpener.h"
#include "Platform/Foundation/UserDefaults.h"

#include <charconv>
#include <filesystem>

namespace {

std::shared_ptr<KalvoriaAppDelegate>& sharedDelegate()
{
    static std::shared_ptr<KalvoriaAppDelegate> delegate;
    return delegate;
}

constexpr int kBlockedAccountTag = 8000;
constexpr int kUpdateOptionalTag = 8001;
constexpr int kUpdateSuggestedTag = 8002;
constexpr int kUpdateForcedTag = 8003;

// "HOST:PORT" with a host and a port of 1-65535.
bool splitHostPort(const std::string& text, std::string& host, int& port)
{
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = text.substr(0, colon);
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, port);
    return error == std::errc() && end == last && port > 0 && port < 65536;
}

std::string entryText(const core::Value::Dictionary& entry, const char* key)
{
    auto found = entry.find(key);
    if (found == entry.end() || !found->second.text())
        return {};
    return *found->second.text();
}

}

std::shared_ptr<KalvoriaAppDelegate> KalvoriaAppDelegate::shared()
{
    return sharedDelegate();
}

void KalvoriaAppDelegate::setShared(std::shared_ptr<KalvoriaAppDelegate> delegate)
{
    sharedDelegate() = std::move(delegate);
}

KalvoriaAppDelegate::KalvoriaAppDelegate()
{
    m_reachabilityMaker = [](const std::string& host) -> std::shared_ptr<core::Reachability> {
        return std::make_shared<core::HostReachability>(host);
    };
    // Each session's configuration starts the shared grid flags afresh.
    ConfigManager::setCreationHook([] {
        if (auto delegate = KalvoriaAppDelegate::shared()) {
            delegate->setIsDisplayFiveColum(true);
            delegate->setIsFileDisPlayTwoColumn(false);
        }
    });
}

KalvoriaAppDelegate::~KalvoriaAppDelegate()
{
    if (m_hostReach)
        m_hostReach->stop();
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string KalvoriaAppDelegate::runningVersion()
{
    return KV_APP_VERSION;
}

std::string KalvoriaAppDelegate::networkProbeHost()
{
    return KV_NETWORK_PROBE_HOST;
}

std::string KalvoriaAppDelegate::supportMailAddress()
{
    return KV_SUPPORT_MAIL_ADDRESS;
}

std::string KalvoriaAppDelegate::updateManifestURL()
{
    return KV_UPDATE_MANIFEST_URL;
}

void KalvoriaAppDelegate::step(const char* name)
{
    if (m_stepObserver)
        m_stepObserver(name);
}

bool KalvoriaAppDelegate::didFinishLaunchingWithOptions(const LaunchOptions& options)
{
    auto& defaults = core::UserDefaults::standard();

    step("changeAllClientFolderToLower");
    PublicFunction::changeAllClientFolderToLower();

    step("setCurrentLanguage");
    LanguageManager::sharedInstance()->setCurrentLanguage(static_cast<int>(defaults.integer("language")));

    step("App_version");
    std::string version = runningVersion();
    auto stored = defaults.string("App_version");
    if (!stored || stored->empty() || *stored != version) {
        defaults.set("App_version", version);
        PublicFunction::resetUserSetting();
        defaults.synchronize();
    }
    applyLaunchOptions(options);

    step("GetServer");
    PublicFunction::GetServer();

    m_currentVersion = version;

    step("reachability");
    std::weak_ptr<KalvoriaAppDelegate> weak = weak_from_this();
    core::NotificationCenter::defaultCenter().addObserver(weak, core::Reachability::kChangedNotification,
        [weak](const core::Notification& notification) {
            if (auto self = weak.lock())
                self->reachabilityChanged(notification);
        });
    m_hostReach = m_reachabilityMaker(networkProbeHost());
    if (m_hostReach)
        m_hostReach->start();

    step("uncaughtExceptionHandler");
    core::CrashHandler::install(&KalvoriaAppDelegate::uncaughtExceptionHandler);

    step("WeclomeViewController");
    showWelcomeScreen();
    return true;
}

void KalvoriaAppDelegate::applyLaunchOptions(const LaunchOptions& options)
{
    auto& defaults = core::UserDefaults::standard();
    auto apply = [&defaults](const std::optional<std::string>& text, const char* hostKey, const char* portKey) {
        if (!text)
            return;
        std::string host;
        int port = 0;
        if (!splitHostPort(*text, host, port)) {
            core::Log::printf("kalvoria: ignored the server address \"%s\" (expected HOST:PORT)", text->c_str());
            return;
        }
        defaults.set(hostKey, host);
        defaults.set(portKey, port);
    };
    apply(options.server, "IP", "Port");
    apply(options.fileServer, "ImageIP", "ImagePort");
    defaults.synchronize();
}

void KalvoriaAppDelegate::reachabilityChanged(const core::Notification&)
{
    if (!m_hostReach)
        return;
    auto status = m_hostReach->currentStatus();
    core::NotificationCenter::defaultCenter().post(
        status == core::Reachability::Status::NotReachable ? "netUnconnect" : "netconnect");
}

void KalvoriaAppDelegate::showWelcomeScreen()
{
    m_signedIn = false;
}

void KalvoriaAppDelegate::showMainController()
{
    m_signedIn = true;
}

void KalvoriaAppDelegate::showLoginPage()
{
    step("LoginMode");
    LoginMode::freeInstance();
    step("SaleslibraryModel");
    SaleslibraryModel::freeInstance();
    step("NetworkModel");
    step("SyncModel");
    SyncModel::freeInstance();
    step("DataAccessManager");
    DataAccessManager::releaseDataModel();
    step("ConfigManager");
    ConfigManager::freeInstance();
    step("QuoteOrderStore");
    QuoteOrderStore::freeInstance();
    step("CustomerDataModel");
    CustomerDataModel::freeInstance();
    step("removeAllLanugageNotification");
    LanguageManager::sharedInstance()->removeAllLanugageNotification();
    step("WeclomeViewController");
    showWelcomeScreen();
}

void KalvoriaAppDelegate::showSyncController()
{
    m_syncTimer = core::RunLoop::main().after(0.1, weak_from_this(), &KalvoriaAppDelegate::startSync);
}

void KalvoriaAppDelegate::startSync()
{
    SyncModel::sharedInstance()->startSyncData();
}

void KalvoriaAppDelegate::logoutWithLockedUser(const std::string& status, const std::optional<std::string>& message)
{
    m_deviceStatus = status;
    if (status == "114" && m_blockedNoticeUp)
        m_statusChangedTo114 = true;
    if (!message || status != "11411" || m_blockedNoticeUp)
        return;
    m_blockedNoticeUp = true;
    m_statusChangedTo114 = false;
    presentAlert({kBlockedAccountTag, Language::stringWithName("NOTIFICATION"), *message,
                  {Language::stringWithName("OK")}, true});
}

void KalvoriaAppDelegate::answerBlockedAccount()
{
    m_blockedNoticeUp = false;
    if (m_statusChangedTo114)
        removeAllRememberedAccounts();
    else
        LoginMode::sharedInstance()->removeBlockAccount();
    m_statusChangedTo114 = false;
    if (!m_signedIn) {
        // The notice came during a login: the welcome screen stays and its wait box closes.
        return;
    }
    showLoginPage();
}

void KalvoriaAppDelegate::removeAllRememberedAccounts()
{
    auto& defaults = core::UserDefaults::standard();
    if (auto logins = defaults.array("Login_Info_Array")) {
        for (const auto& value : *logins) {
            auto entry = value.dictionary();
            if (!entry)
                continue;
            if (auto folder = core::clientFolderName(entryText(*entry, "Input_ClientID"))) {
                std::error_code error;
                std::filesystem::remove_all(core::Locations::documentsFolder() / *folder, error);
            }
            LoginMode::removeRememberedPassword(*entry);
        }
    }
    PublicFunction::clearUserDefault();
}

void KalvoriaAppDelegate::CheckAppVersionReturn(const VersionCheckReply& reply)
{
    auto login = LoginMode::sharedInstance();
    if (reply.status == "999" && !login->checkLocalVersion()) {
        presentAlert({0, Language::stringWithName("NOTIFICATION"), reply.message, {Language::stringWithName("OK")}, false});
        return;
    }
    if (!login->isNeedCheckVersionAlert(reply.updateType))
        return;
    std::string title = Language::stringWithName("NEWVERSIONFOUND") + " " + reply.appVersion;
    std::string later = Language::stringWithName("LATER");
    std::string now = Language::stringWithName("UPDATENOW");
    switch (reply.updateType) {
    case 3:
        presentAlert({kUpdateForcedTag, title, reply.updateMessage, {now}, true});
        break;
    case 2:
        presentAlert({kUpdateSuggestedTag, title, reply.updateMessage, {later, now}, true});
        break;
    case 1:
        presentAlert({kUpdateOptionalTag, title, reply.updateMessage, {later, now}, true});
        break;
    default:
        if (!login->checkLocalVersion())
            presentAlert({0, Language::stringWithName("NOTIFICATION"), Language::stringWithName("LATESTVERSIONMSG"),
                          {Language::stringWithName("OK")}, false});
        break;
    }
}

std::string KalvoriaAppDelegate::installationLink()
{
    return "itms-services:///?action=download-manifest&url=" + updateManifestURL();
}

void KalvoriaAppDelegate::alertViewClicked(int tag, int buttonIndex)
{
    switch (tag) {
    case kBlockedAccountTag:
        answerBlockedAccount();
        break;
    case kUpdateForcedTag:
        core::UrlOpener::shared()->open(installationLink());
        break;
    case kUpdateOptionalTag:
    case kUpdateSuggestedTag:
        if (buttonIndex == 1) {
            core::UrlOpener::shared()->open(installationLink());
        } else if (buttonIndex == 0) {
            auto& defaults = core::UserDefaults::standard();
            defaults.set(tag == kUpdateOptionalTag ? "UpdateVersionSign" : "UpdateVersionSuggest",
                         core::RunLoop::main().wallNow());
            defaults.synchronize();
            presentAlert({0, Language::stringWithName("NOTIFICATION"), Language::stringWithName("CANCELUPDATEMSG"),
                          {Language::stringWithName("OK")}, false});
        }
        break;
    default:
        break;
    }
}

void KalvoriaAppDelegate::applicationWillEnterForeground()
{
    LoginMode::sharedInstance()->checkDeviceStatus();
}

void KalvoriaAppDelegate::presentAlert(const AlertRequest& alert)
{
    if (m_alertPresenter)
        m_alertPresenter(alert);
}

std::string KalvoriaAppDelegate::crashReportLink(const core::CrashReport& report)
{
    std::string stack;
    for (size_t i = 0; i < report.callStack.size(); ++i)
        stack += (i ? "<br>" : "") + report.callStack[i];
    std::string body = "Thanks to your help!<br><br><br>error detail:<br>" + report.name
        + "<br>--------------------------<br>" + report.reason + "<br>---------------------<br>" + stack;
    return "mailto:" + supportMailAddress() + "?subject=" + PublicFunction::percentEncode("bug report")
        + "&body=" + PublicFunction::percentEncode(body);
}

void KalvoriaAppDelegate::uncaughtExceptionHandler(const core::CrashReport& report)
{
    std::string stack;
    for (size_t i = 0; i < report.callStack.size(); ++i)
        stack += (i ? "<br>" : "") + report.callStack[i];
    core::Log::printf("the name is %s,the reason is %s,the arr is %s", report.name.c_str(), report.reason.c_str(),
                      stack.c_str());
    core::UrlOpener::shared()->open(crashReportLink(report));
}
