/*
 * Runs the application around a single window whose root controller doubles as the session state:
 * a welcome screen means signed out. Launch prepares folders, settings and language, stores any
 * server addresses it was given, then wires up the network handlers and shows the first screen.
 * Statuses and version replies that call for a notice become AlertRequests; presentAlert() shows
 * them, and the touched button returns by tag to alertViewClicked(), which can end the session
 * through showLoginPage(). The data lock functions are static and need no delegate, so they can
 * run before one exists.
 */
#include "Classes/Shell/KalvoriaAppDelegate.h"

#include "Classes/Common/MessageBox.h"
#include "Classes/Common/PublicFunction.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Classes/QuoteOrders/QuoteOrderEndQuestion.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Classes/QuoteOrders/QuoteOrderViewController.h"
#include "Core/UpdatedProducts.h"
#include "Core/CurrentSession.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Classes/Shell/KalvoriaNavigationController.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DatabaseFileKeeper.h"
#include "Network/CheckAppVersionRst.h"
#include "Network/NetworkModel.h"
#include "Platform/Foundation/AppIdentity.h"
#include "Platform/Foundation/HostReachability.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UrlOpener.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Media/PagedPDFDocument.h"
#include "Platform/Media/PagedPDFThumbCache.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/Services/ServiceTexts.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace {

// Answers one shown alert for whoever asked for it; lives as long as its alert is up.
class AlertAnswer final : public ui::AlertViewDelegate {
public:
    explicit AlertAnswer(std::function<void(int)> onAnswer) : m_onAnswer(std::move(onAnswer)) { }

    void clickedButtonAtIndex(ui::AlertView&, int buttonIndex) override
    {
        if (m_onAnswer)
            m_onAnswer(buttonIndex);
    }
    void didDismissWithButtonIndex(ui::AlertView&, int) override
    {
        // The callback is moved to a local before it runs because it erases the m_alertAnswers
        // entry that owns this object. Called in place, the function object could be destroyed
        // while still executing.
        if (auto dismissed = std::move(onDismissed))
            dismissed();
    }

    // Set after construction, not through the constructor, because the closure needs the address
    // of the finished object to find its own entry.
    std::function<void()> onDismissed;

private:
    std::function<void(int)> m_onAnswer;
};

// These tags link ownAlert() to the switch in alertViewClicked(); a new notice with an answer
// needs both a tag and a case there. Plain notices carry tag 0 and have no answer.
constexpr int kBlockedAccountTag = 8000;
constexpr int kUpdateOptionalTag = 8001;
constexpr int kUpdateSuggestedTag = 8002;
constexpr int kUpdateForcedTag = 8003;

// A server address: "HOST:PORT", or "SCHEME://HOST:PORT/PATH/" (http or https) as the sample
// server prints it. A host may not hold "/", "?", "#", "@" or blanks.
struct ServerAddress {
    // An absent scheme or path is not a default: applyLaunchOptions() then leaves the stored
    // setting as it is.
    std::optional<std::string> scheme;
    std::string host;
    int port = 0;
    std::optional<std::string> path;
};

std::optional<ServerAddress> parseServerAddress(std::string text)
{
    ServerAddress address;
    auto separator = text.find("://");
    if (separator != std::string::npos) {
        std::string scheme = text.substr(0, separator);
        if (scheme != "http" && scheme != "https")
            return std::nullopt;
        address.scheme = scheme;
        text = text.substr(separator + 3);
    }
    auto slash = text.find('/');
    if (slash != std::string::npos) {
        std::string path = text.substr(slash + 1);
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        if (!path.empty())
            address.path = path;
        text = text.substr(0, slash);
    }
    // The last colon separates the port, so a bracketed "[::1]:80" gives the host "[::1]" and port
    // 80. A colon at position 0 would mean an empty host and is refused.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    address.host = text.substr(0, colon);
    if (address.host.find_first_of("/?#@ \t") != std::string::npos)
        return std::nullopt;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    // The number must use up the whole rest of the text: "80x" stops before the end, an empty port
    // or one too large for an int sets the error, and "-1" or "70000" parse but fall outside 1 to
    // 65535.
    auto [end, error] = std::from_chars(first, last, address.port);
    if (error != std::errc() || end != last || address.port <= 0 || address.port >= 65536)
        return std::nullopt;
    return address;
}

// Joins the frames with "<br>" between them, none before the first: frames "a" and "b" give
// "a<br>b", an empty stack gives an empty string. The mail body and the log line both use this
// text.
std::string callStackText(const core::CrashReport& report)
{
    std::string stack;
    for (size_t i = 0; i < report.callStack.size(); ++i)
        stack += (i ? "<br>" : "") + report.callStack[i];
    return stack;
}

// A notice that nobody answers, with one "OK" button.
KalvoriaAppDelegate::AlertRequest notice(std::string message)
{
    return {0, Language::stringWithName("NOTIFICATION"), std::move(message), {Language::stringWithName("OK")}, {}};
}


}

// Null when no application is set or when the one set is of another class, so callers must test
// the result.
std::shared_ptr<KalvoriaAppDelegate> KalvoriaAppDelegate::shared()
{
    return std::dynamic_pointer_cast<KalvoriaAppDelegate>(KalvoriaApplication::shared());
}

void KalvoriaAppDelegate::setShared(std::shared_ptr<KalvoriaAppDelegate> delegate)
{
    KalvoriaApplication::setShared(std::move(delegate));
}

// weak_from_this() yields nothing until a shared_ptr owns the object, so handlers that need it are
// registered at launch, not here. The creation hook instead looks the delegate up each time it
// runs and does nothing when there is none.
KalvoriaAppDelegate::KalvoriaAppDelegate()
    : m_window(std::make_shared<ui::Window>())
{
    m_reachabilityMaker = [](const std::string& host) -> std::shared_ptr<core::Reachability> {
        return std::make_shared<core::HostReachability>(host);
    };
    // Each session's configuration starts the shared grid flags afresh.
    ConfigManager::setCreationHook([] {
        if (auto delegate = KalvoriaAppDelegate::shared()) {
            // The member itself starts as false; the five-column layout comes from this hook, not
            // from construction.
            delegate->setIsDisplayFiveColum(true);
            delegate->setIsFileDisPlayTwoColumn(false);
        }
    });
}

// hostReach() hands out shared ownership, so dropping the member might not end the watching; it is
// stopped explicitly. It is null if launch never got that far or the maker returned nothing.
KalvoriaAppDelegate::~KalvoriaAppDelegate()
{
    if (m_hostReach)
        m_hostReach->stop();
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

// The Documents entry is first in the result, and both dataLockFile() and takeDataLocks() rely on
// that. For example, "/d/Documents" is guarded by "/d/Documents.lock" beside it, while a defaults
// folder "/d/prefs" gets a lock file named after the application inside it.
std::vector<KalvoriaAppDelegate::DataLock> KalvoriaAppDelegate::dataLocks()
{
    // The folders exist by now (Locations makes them), so their real paths can be read.
    auto realPath = [](const std::filesystem::path& folder) {
        std::error_code error;
        // canonical() fails on a path that does not exist; the fallback resolves the part that
        // does and normalises the rest. The error_code overloads report such failures without
        // throwing filesystem errors.
        auto real = std::filesystem::canonical(folder, error);
        return error ? std::filesystem::weakly_canonical(folder, error).lexically_normal() : real;
    };
    auto documents = realPath(core::Locations::documentsFolder());
    // A path ending in a slash, such as "/d/Documents/", has an empty file name. Left so, the lock
    // would become "/d/Documents/.lock", inside the folder instead of beside it.
    if (!documents.has_filename())
        documents = documents.parent_path();
    std::vector<DataLock> locks {{documents, documents.parent_path() / (documents.filename().string() + ".lock")}};
    std::string inside = core::AppIdentity::current()->name + ".lock";
    for (const auto& folder : {core::Locations::defaultsFolder(), core::Locations::cacheFolder()}) {
        auto real = realPath(folder);
        auto file = real / inside;
        // Compared after links are resolved, so two spellings of one folder give a single entry.
        bool named = std::any_of(locks.begin(), locks.end(), [&](const DataLock& lock) { return lock.file == file; });
        if (!named)
            locks.push_back({real, file});
    }
    return locks;
}

// All or nothing: an early return destroys the locks gathered so far, and the empty vector means
// refusal. On success the vector holds at least the lock on the Documents folder. The refusal
// pointer may be null when the caller does not need the reason.
std::vector<std::unique_ptr<core::FileLock>> KalvoriaAppDelegate::takeDataLocks(DataLockRefusal* refusal)
{
    auto refuse = [refusal](const std::filesystem::path& folder, core::FileLock::Refusal why) {
        if (refusal)
            *refusal = {folder, std::move(why)};
    };
    auto locks = dataLocks();
    // The folders themselves first, so that nothing is made in another application's data:
    // Documents is held exclusively, every folder above it and the defaults and cache folders
    // shared. Documents inside or above a running one's, or one's Documents as another's defaults
    // or cache folder, then meet an exclusive hold.
    using Mode = core::FileLock::Mode;
    const auto& documents = locks.front().folder;
    std::vector<std::pair<std::filesystem::path, Mode>> folders {{documents, Mode::Exclusive}};
    // The first mode listed for a folder wins. If the defaults folder is Documents itself, it
    // stays exclusive and no shared lock is requested on top of this process's own exclusive one.
    auto listed = [&](const std::filesystem::path& folder) {
        return std::any_of(folders.begin(), folders.end(), [&](const auto& entry) { return entry.first == folder; });
    };
    for (auto lock = locks.begin() + 1; lock != locks.end(); ++lock) {
        if (!listed(lock->folder))
            folders.emplace_back(lock->folder, Mode::Shared);
    }
    // Entries before this index are the application's own folders, later ones are the folders
    // above Documents. Failure on an own folder always refuses the start; on one above, only when
    // another holder is the cause.
    size_t own = folders.size();
    // For "/d/app/Documents" this visits "/d/app" and "/d" and stops at "/", which has no relative
    // part and is not locked.
    for (auto above = documents.parent_path(); above.has_relative_path(); above = above.parent_path()) {
        if (!listed(above))
            folders.emplace_back(above, Mode::Shared);
    }
    std::vector<std::unique_ptr<core::FileLock>> held;
    for (size_t i = 0; i < folders.size(); ++i) {
        core::FileLock::Refusal why;
        auto taken = core::FileLock::tryLockFolder(folders[i].first, folders[i].second, &why);
        // A folder above that cannot be opened cannot be another application's Documents either.
        if (!taken && (why.heldElsewhere || i < own)) {
            refuse(folders[i].first, std::move(why));
            return {};
        }
        // A folder above that could not be opened adds no lock, and the loop goes on.
        if (taken)
            held.push_back(std::move(taken));
    }
    for (const auto& lock : locks) {
        core::FileLock::Refusal why;
        auto taken = core::FileLock::tryLock(lock.file, &why);
        if (!taken) {
            refuse(lock.folder, std::move(why));
            return {};
        }
        held.push_back(std::move(taken));
    }
    return held;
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

// The name is reported before the work it stands for, so the last one an observer received is the
// stage in progress.
void KalvoriaAppDelegate::step(const char* name)
{
    if (m_stepObserver)
        m_stepObserver(name);
}

// Needs a delegate already owned by a shared_ptr, since the handlers registered here hold it
// through weak_from_this(). The order matters: language and service texts are set before the first
// screen is made, and the server settings before the reachability check starts.
bool KalvoriaAppDelegate::didFinishLaunchingWithOptions(const LaunchOptions& options)
{
    auto& defaults = core::UserDefaults::standard();

    step("changeAllClientFolderToLower");
    PublicFunction::changeAllClientFolderToLower();

    // A full resynchronisation killed during its folder swap left a folder aside.
    step("resolveRenewalLeftovers");
    DatabaseFileKeeper::resolveRenewalLeftovers();

    step("setCurrentLanguage");
    LanguageManager::sharedInstance()->setCurrentLanguage(static_cast<int>(defaults.integer("language")));
    // Unknown keys give an empty string, so the services can tell a missing text from a real one.
    services::ServiceTexts::setProvider([](std::string_view key) {
        return Language::hasString(key) ? Language::stringWithName(key) : std::string();
    });
    // The mail client has read the attachments of the last run by now.
    services::MailComposer::removeAttachmentFolders();

    step("App_version");
    std::string version = runningVersion();
    auto stored = defaults.string("App_version");
    // Any difference counts, whether the version went up or down, and so does a first run with
    // nothing stored. The new version is written along with the reset, so the next launch of the
    // same version skips it.
    if (!stored || stored->empty() || *stored != version) {
        defaults.set("App_version", version);
        PublicFunction::resetUserSetting();
        (void)defaults.synchronize();
    }
    // Comes after the reset and before GetServer(), so an address given at launch is written over
    // whatever the reset left and is already stored when GetServer() runs.
    applyLaunchOptions(options);

    step("GetServer");
    PublicFunction::GetServer();
    // The handler holds the delegate weakly, so the network layer does not keep it alive. A
    // message that arrives this way is always present, though perhaps empty; the absent case in
    // logoutWithLockedUser() is for its other callers.
    NetworkModel::setLockedUserHandler([weakSelf = weak_from_this()](const std::string& status, const std::string& message) {
        if (auto self = weakSelf.lock())
            self->logoutWithLockedUser(status, message);
    });

    m_currentVersion = version;

    step("reachability");
    std::weak_ptr<KalvoriaAppDelegate> weak = weak_from_this();
    core::NotificationCenter::defaultCenter().addObserver(weak, core::Reachability::kChangedNotification,
        [weak](const core::Notification& notification) {
            if (auto self = weak.lock())
                self->reachabilityChanged(notification);
        });
    // The observer is registered and the member assigned before start(), because
    // reachabilityChanged() ignores notifications while m_hostReach is null. A maker may return
    // null; launch then goes on without reachability.
    m_hostReach = m_reachabilityMaker(networkProbeHost());
    if (m_hostReach)
        m_hostReach->start();

    step("uncaughtExceptionHandler");
    core::CrashHandler::install(&KalvoriaAppDelegate::uncaughtExceptionHandler);

    step("WeclomeViewController");
    showWelcomeScreen();
    return true;
}

// Each server is handled separately, so a malformed address is logged and skipped while the other
// is still stored. "HOST:8080" replaces the host and port but keeps the stored path and scheme.
void KalvoriaAppDelegate::applyLaunchOptions(const LaunchOptions& options)
{
    auto& defaults = core::UserDefaults::standard();
    auto apply = [&defaults](const std::optional<std::string>& text, const char* hostKey, const char* portKey,
                             const char* pathKey, const char* schemeKey) {
        if (!text)
            return;
        auto address = parseServerAddress(*text);
        if (!address) {
            core::Log::printf("kalvoria: ignored the server address \"%s\" (expected HOST:PORT)", text->c_str());
            return;
        }
        defaults.set(hostKey, address->host);
        defaults.set(portKey, address->port);
        if (address->path)
            defaults.set(pathKey, *address->path);
        if (address->scheme)
            defaults.set(schemeKey, *address->scheme);
    };
    apply(options.server, "IP", "Port", "Path", "Scheme");
    apply(options.fileServer, "ImageIP", "ImagePort", "ImagePath", "ImageScheme");
    (void)defaults.synchronize();
}

// Reads the current status from the watcher and ignores the notification's content. Every status
// other than NotReachable is announced as connected.
void KalvoriaAppDelegate::reachabilityChanged(const core::Notification&)
{
    if (!m_hostReach)
        return;
    auto status = m_hostReach->currentStatus();
    core::NotificationCenter::defaultCenter().post(
        status == core::Reachability::Status::NotReachable ? "netUnconnect" : "netconnect");
}

// Tests only for the welcome screen, so the answer means something only after launch has set a
// root controller.
bool KalvoriaAppDelegate::isSignedIn() const
{
    return !std::dynamic_pointer_cast<WeclomeViewController>(m_window->rootViewController());
}

void KalvoriaAppDelegate::showWelcomeScreen()
{
    m_window->setRootViewController(std::make_shared<WeclomeViewController>());
    m_window->makeKeyAndVisible();
}

void KalvoriaAppDelegate::applicationWillResignActive()
{
    core::NotificationCenter::defaultCenter().post(kWillResignActiveNotification);
}

void KalvoriaAppDelegate::applicationWillTerminate()
{
    core::NotificationCenter::defaultCenter().post(kWillTerminateNotification);
    // What the observers and everything before them set is on disk before the process ends.
    (void)core::UserDefaults::standard().flush(core::UserDefaults::kEndWait);
}

// Searches the controllers depth first from the window's root, following navigation stacks,
// children and presented screens. The first loaded order screen with work to lose takes over the
// ending and the search stops, so one request raises at most one question.
void KalvoriaAppDelegate::quitRequested(std::function<void()> end)
{
    std::vector<std::shared_ptr<ui::ViewController>> pending;
    if (auto root = m_window->rootViewController())
        pending.push_back(root);
    while (!pending.empty()) {
        auto controller = pending.back();
        pending.pop_back();
        if (auto order = std::dynamic_pointer_cast<QuoteOrderViewController>(controller);
            order && order->isViewLoaded() && order->wouldLoseWorkOnEnd()) {
            // The screen now owns the callback, which is moved from here; the method must return
            // without touching it again.
            order->askBeforeEnding(std::move(end));
            return;
        }
        // A navigation stack not yet on screen has not taken its screens as children.
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller);
        for (const auto& child : navigation ? navigation->viewControllers() : controller->childViewControllers())
            pending.push_back(child);
        if (auto presented = controller->presentedViewController())
            pending.push_back(presented);
    }
    // Lines added from the catalogue to an order that no screen shows.
    if (!m_endQuestion)
        m_endQuestion = std::make_shared<QuoteOrderEndQuestion>();
    // The callback is passed as a copy because it is still needed here when there is nothing to
    // ask. A true result means the question decides whether the application ends.
    if (!m_endQuestion->askAboutCurrentOrder(end))
        end();
}

// Without a client folder the PDF storage setting stays as it was, which after a logout is empty.
void KalvoriaAppDelegate::showMainController()
{
    // The paged PDF viewer keeps its records and thumbnails in the signed-in client's folder.
    if (auto folder = PublicFunction::clientFolder())
        media::PagedPDFDocument::setStorageFolder(*folder / "PDFthumbimages");
    auto shell = UITabBarControllerExt::create();
    auto navigation = std::make_shared<KalvoriaNavigationController>(shell);
    navigation->setNavigationBarHidden(true);
    m_tabBarController = shell;
    m_window->setRootViewController(navigation);
}

// The old shell remains the window's root while the models are released; the welcome screen
// replaces it last, and only then does isSignedIn() turn false. Network requests are cancelled
// before the sync model and the database go.
void KalvoriaAppDelegate::showLoginPage()
{
    step("LoginMode");
    LoginMode::freeInstance();
    step("SaleslibraryModel");
    SaleslibraryModel::freeInstance();
    step("NetworkModel");
    NetworkModel::sharedInstance()->cancelAllRequests();
    step("SyncModel");
    SyncModel::freeInstance();
    UpdatedProducts::freeInstance();
    step("DataAccessManager");
    DataAccessManager::releaseDataModel();
    step("ConfigManager");
    ConfigManager::freeInstance();
    step("QuoteOrderStore");
    QuoteOrderStore::freeInstance();
    step("CustomerDataModel");
    CustomerDataModel::freeInstance();
    // Undoes the client folder set in showMainController(), so the PDF viewer does not stay tied
    // to the previous client's data.
    media::PagedPDFDocument::setStorageFolder({});
    media::PagedPDFThumbCache::freeInstance();
    // Mail attachments handed to the mail client go with the session.
    services::MailComposer::removeAttachmentFolders();
    step("removeAllLanugageNotification");
    LanguageManager::sharedInstance()->removeAllLanugageNotification();
    step("WeclomeViewController");
    showWelcomeScreen();
}

// The sync is started from the run loop, so this method returns with the tab selected before any
// syncing begins. Without a shell the tab selection is skipped, but the sync is still scheduled.
void KalvoriaAppDelegate::showSyncController()
{
    if (m_tabBarController)
        m_tabBarController->selectTab(UITabBarControllerExt::kTabSync);
    m_syncTimer = core::RunLoop::main().after(0.1, weak_from_this(), &KalvoriaAppDelegate::startSync);
}

void KalvoriaAppDelegate::startSync()
{
    SyncModel::sharedInstance()->startSyncData();
}

// Every status is recorded, but only "11411" with a message raises the notice. If "114" arrives
// while that notice is up, no second one appears; the flag is set and the pending answer then
// removes all remembered accounts instead of one. A "114" with no notice up is only recorded.
void KalvoriaAppDelegate::logoutWithLockedUser(const std::string& status, const std::optional<std::string>& message)
{
    m_deviceStatus = status;
    if (status == "114" && m_blockedNoticeUp)
        m_statusChangedTo114 = true;
    if (!message || status != "11411" || m_blockedNoticeUp)
        return;
    // Set before the alert is presented because an installed presenter may answer at once. Set
    // afterwards, it would stay true and suppress later notices.
    m_blockedNoticeUp = true;
    m_statusChangedTo114 = false;
    presentAlert(ownAlert(kBlockedAccountTag, Language::stringWithName("NOTIFICATION"), *message,
                          {Language::stringWithName("OK")}));
}

// The account data is removed before showLoginPage(), which frees the LoginMode instance used
// here. The raised flag is cleared first, so a status arriving from now on can raise a new notice.
void KalvoriaAppDelegate::answerBlockedAccount()
{
    m_blockedNoticeUp = false;
    if (m_statusChangedTo114)
        removeAllRememberedAccounts();
    else
        LoginMode::sharedInstance()->removeBlockAccount();
    m_statusChangedTo114 = false;
    if (!isSignedIn()) {
        // The notice came during a login: the welcome screen stays and its wait box closes.
        MessageBox::sharedInstance()->EndBlockWait();
        return;
    }
    showLoginPage();
}

void KalvoriaAppDelegate::removeAllRememberedAccounts()
{
    // The workers' reads end and the store closes before the signed-in client's folder goes,
    // as for a single blocked account: a read still open would fail on the removed files, and
    // its connection could write into the folder as it went.
    DataAccessManager::releaseDataModel();
    // The entries are read before the passwords and user defaults are cleared below, since they
    // supply the client ids whose folders must go.
    for (const auto& entry : RememberedLogins::entries()) {
        if (auto folder = CurrentSession::clientFolderName(entry.clientID)) {
            // With the error code, a folder that cannot be deleted does not throw: the loop
            // continues and the stored passwords are still removed.
            std::error_code error;
            std::filesystem::remove_all(core::Locations::documentsFolder() / *folder, error);
        }
    }
    RememberedLogins::removeAllPasswords();
    PublicFunction::clearUserDefault();
}

// Status "999" shows the server's message and ends here unless checkLocalVersion() is true.
// Otherwise isNeedCheckVersionAlert() decides whether anything is shown, and the update type picks
// the buttons. Types 1 and 2 offer later (index 0) and now (index 1); type 3 offers only now, at
// index 0. Other types report the latest version, unless checkLocalVersion() is true.
void KalvoriaAppDelegate::CheckAppVersionReturn(const VersionCheckReply& reply)
{
    auto login = LoginMode::sharedInstance();
    if (reply.status == "999" && !login->checkLocalVersion()) {
        presentAlert(notice(reply.message));
        return;
    }
    if (!login->isNeedCheckVersionAlert(reply.updateType))
        return;
    std::string title = Language::stringWithName("NEWVERSIONFOUND") + " " + reply.appVersion;
    std::string later = Language::stringWithName("LATER");
    std::string now = Language::stringWithName("UPDATENOW");
    switch (reply.updateType) {
    case 3:
        presentAlert(ownAlert(kUpdateForcedTag, title, reply.updateMessage, {now}));
        break;
    case 2:
        presentAlert(ownAlert(kUpdateSuggestedTag, title, reply.updateMessage, {later, now}));
        break;
    case 1:
        presentAlert(ownAlert(kUpdateOptionalTag, title, reply.updateMessage, {later, now}));
        break;
    default:
        if (!login->checkLocalVersion())
            presentAlert(notice(Language::stringWithName("LATESTVERSIONMSG")));
        break;
    }
}

// Missing fields become empty strings, so a reply without a status is not taken for "999" and is
// judged by its update type.
void KalvoriaAppDelegate::CheckAppVersionReturn(const CheckAppVersionRst& reply)
{
    CheckAppVersionReturn(VersionCheckReply{reply.status.value_or(""), reply.message.value_or(""), reply.updateType,
                                            reply.appVersion.value_or(""), reply.updateMessage().value_or("")});
}

// The "itms-services" scheme asks iOS to install from a manifest. The manifest URL is appended
// unencoded, so the build setting must already be fit for use as a query value.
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
    // The index is not checked, because the forced notice has a single button.
    case kUpdateForcedTag:
        (void)core::UrlOpener::shared()->open(installationLink());
        break;
    case kUpdateOptionalTag:
    case kUpdateSuggestedTag:
        if (buttonIndex == 1) {
            (void)core::UrlOpener::shared()->open(installationLink());
        } else if (buttonIndex == 0) {
            // Each kind of update stores its own time: tag 8001 writes "UpdateVersionSign" and tag
            // 8002 "UpdateVersionSuggest", so postponing one leaves the other untouched.
            auto& defaults = core::UserDefaults::standard();
            defaults.set(tag == kUpdateOptionalTag ? "UpdateVersionSign" : "UpdateVersionSuggest",
                         core::RunLoop::main().wallNow());
            (void)defaults.synchronize();
            presentAlert(notice(Language::stringWithName("CANCELUPDATEMSG")));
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

// The closure must hold the delegate weakly. The delegate owns the answer object through
// m_alertAnswers and that object owns this closure, so a strong reference would form a cycle.
KalvoriaAppDelegate::AlertRequest KalvoriaAppDelegate::ownAlert(int tag, std::string title, std::string message,
                                                              std::vector<std::string> buttons)
{
    std::weak_ptr<KalvoriaAppDelegate> weak = weak_from_this();
    return {tag, std::move(title), std::move(message), std::move(buttons), [weak, tag](int buttonIndex) {
                if (auto self = weak.lock())
                    self->alertViewClicked(tag, buttonIndex);
            }};
}

// An installed presenter replaces the alert view entirely and is then responsible for calling
// onAnswer. Otherwise an answer object is made only for a request with a callback, and
// m_alertAnswers keeps it alive.
void KalvoriaAppDelegate::presentAlert(AlertRequest alert)
{
    if (m_alertPresenter) {
        m_alertPresenter(alert);
        return;
    }
    // Drops answers whose alert went away without reporting a dismissal.
    std::erase_if(m_alertAnswers, [](const auto& entry) { return entry.first.expired(); });
    std::shared_ptr<AlertAnswer> answer;
    if (alert.onAnswer) {
        answer = std::make_shared<AlertAnswer>(std::move(alert.onAnswer));
        std::weak_ptr<KalvoriaAppDelegate> weakSelf = weak_from_this();
        // The raw pointer is only compared, never dereferenced. Capturing the shared_ptr would
        // make the answer object own itself.
        answer->onDismissed = [weakSelf, held = answer.get()] {
            if (auto self = weakSelf.lock())
                std::erase_if(self->m_alertAnswers, [held](const auto& entry) { return entry.second.get() == held; });
        };
    }
    // The first title becomes the cancel button and the rest keep their order, so {later, now}
    // gives index 0 for later and 1 for now, as alertViewClicked() expects.
    std::string cancel = alert.buttons.empty() ? std::string() : alert.buttons.front();
    std::vector<std::string> others;
    if (alert.buttons.size() > 1)
        others.assign(alert.buttons.begin() + 1, alert.buttons.end());
    auto view = std::make_shared<ui::AlertView>(alert.title, alert.message, answer, cancel, others);
    view->setTag(alert.tag);
    // Stored before show(): the view holds its delegate weakly, so without this entry the answer
    // would be gone once this method returned.
    if (answer)
        m_alertAnswers.emplace_back(view, answer);
    view->show();
}

// The body is assembled first and then encoded as a whole, so an "&" or a line break in the reason
// cannot cut the link short.
std::string KalvoriaAppDelegate::crashReportLink(const core::CrashReport& report)
{
    std::string body = "Thanks to your help!<br><br><br>error detail:<br>" + report.name
        + "<br>--------------------------<br>" + report.reason + "<br>---------------------<br>" + callStackText(report);
    return "mailto:" + supportMailAddress() + "?subject=" + PublicFunction::percentEncode("bug report")
        + "&body=" + PublicFunction::percentEncode(body);
}

// Static, so it works without a delegate. The report is logged before the mail link is opened and
// so is recorded even if no mail program takes the link.
void KalvoriaAppDelegate::uncaughtExceptionHandler(const core::CrashReport& report)
{
    std::string stack = callStackText(report);
    core::Log::printf("the name is %s,the reason is %s,the arr is %s", report.name.c_str(), report.reason.c_str(),
                      stack.c_str());
    (void)core::UrlOpener::shared()->open(crashReportLink(report));
}
