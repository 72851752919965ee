/*
 * Drives a synchronisation run as a chain of requests, each sent once the reply before it has been
 * handled. After a login if one is needed, the catalogue, the library, the files and the customers
 * are fetched in turn, and then each table is acknowledged to the server. Tables are written by
 * the store step and files fetched by the file step; both report back through callbacks that send
 * the next request. A run stands while m_running is set, and replies that do not belong to it are
 * dropped in isCurrent(). It ends through finishedSync(), breakSync() or a reset, which share
 * endRun().
 */
#include "Classes/Sync/SyncModel.h"

#include "Classes/Common/PublicFunction.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Login/LoginMode.h"
#include "Core/CurrentSession.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/DownloadRst.h"
#include "Network/LoginRst.h"
#include "Network/NetworkModel.h"
#include "Network/RequestDownload.h"
#include "Network/RequestLogin.h"
#include "Network/RequestSyncAllTable.h"
#include "Network/RequestSyncCustomerTable.h"
#include "Network/RequestSyncDataFinish.h"
#include "Network/RequestSyncFileTable.h"
#include "Network/SyncAllTableRst.h"
#include "Network/SyncCustomerTableRst.h"
#include "Network/SyncDataFinishRst.h"
#include "Network/SyncFileTableRst.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/UserDefaults.h"

#include <utility>

namespace {

constinit core::SharedInstance<SyncModel> g_shared;

constexpr const char* kFileFolders[] = {"ProductImages", "CatalogImages", "ConfigImages", "LibraryImages", "Pdf",
                                        "Video", "Keynote"};

std::string text(const std::optional<std::string>& value)
{
    return value.value_or(std::string());
}

}

// The observer holds the engine weakly, so the subscription does not keep it alive after
// freeInstance().
std::shared_ptr<SyncModel> SyncModel::sharedInstance()
{
    return g_shared.get([] {
        auto engine = std::make_shared<SyncModel>(Key {});
        std::weak_ptr<SyncModel> weak = engine;
        core::NotificationCenter::defaultCenter().addObserver(weak, "netUnconnect", [weak](const core::Notification&) {
            if (auto self = weak.lock())
                self->netUnconnect();
        });
        return engine;
    });
}

// The thumbnails are cancelled separately because endRun() leaves them going: they may outlast a
// normal run, but not the engine.
void SyncModel::freeInstance()
{
    if (auto engine = g_shared.take()) {
        engine->m_files.cancelThumbnails();
        engine->endRun();
        core::NotificationCenter::defaultCenter().removeObserver(engine.get());
    }
}

SyncModel::SyncModel(Key)
{
    createFileFolders();
}

// Does nothing while no client folder is known, which is why requestSync() calls it again.
void SyncModel::createFileFolders()
{
    auto folder = CurrentSession::snapshot()->clientFolder;
    if (folder.empty())
        return;
    for (const char* files : kFileFolders)
        PublicFunction::createDirectoryifNeed(folder + "/" + files);
}

SyncModel::~SyncModel() = default;

// A holder that already has the hold is refused as well, so a true result means it was taken by
// this call.
bool SyncModel::tryHoldDownloading(Holder holder)
{
    if (holder == Holder::None || m_holder != Holder::None)
        return false;
    m_holder = holder;
    return true;
}

// A release by anyone but the current holder changes nothing, so ending a run cannot free another
// holder's claim.
void SyncModel::releaseDownloading(Holder holder)
{
    if (m_holder == holder)
        m_holder = Holder::None;
}

// Keeps the marks of each client apart: client "42" with "FileSynced" gives "42-FileSynced".
std::string SyncModel::clientKey(const std::string& suffix) const
{
    return CurrentSession::clientID() + "-" + suffix;
}

// Ending first clears the tags and transfers of an earlier run, so its late replies are not taken
// for this one's.
void SyncModel::beginRun()
{
    endRun();
    m_running = true;
}

void SyncModel::endRun()
{
    // A store still in slices stops here: what it has committed stays, the rest is fetched again.
    m_storeStep.drop();
    m_running = false;
    m_breakAfterStore.reset();
    m_files.endRun();
    m_runTags.clear();
}

// Downloads are matched by type and download id in the file step, the other replies by the tag
// noted in send(). After endRun() both are empty and m_running is false, so late replies are
// dropped.
bool SyncModel::isCurrent(const NetBaseRst& reply) const
{
    if (!m_running)
        return false;
    if (reply.cmdCode == 769) {
        const auto* download = dynamic_cast<const DownloadRst*>(&reply);
        return download && m_files.expects(*download);
    }
    return m_runTags.count(reply.requestCode) > 0;
}

void SyncModel::send(const std::shared_ptr<RequestInterfaceBase>& request)
{
    request->setReceiveDelegete(shared_from_this());
    int tag = NetworkModel::sharedInstance()->sendRequest(request);
    // Downloads are left out, as the file step keeps its own record of the transfers it waits for.
    if (request->cmdCode != 769)
        m_runTags.insert(tag);
}

void SyncModel::startSyncData()
{
    if (auto delegate = m_delegate.lock())
        delegate->startSyncData();
}

// The run begins before the login, because the login's reply has to pass isCurrent(). m_needWork
// at 1 makes that reply go on to requestSync(), or break the run if the login failed.
void SyncModel::startSync()
{
    if (LoginMode::sharedInstance()->loginType() != 1) {
        beginRun();
        m_needWork = 1;
        requestLogin();
        return;
    }
    requestSync();
}

void SyncModel::requestLogin()
{
    auto info = LoginMode::sharedInstance()->loginInfo();
    auto request = std::make_shared<RequestLogin>();
    request->userName = info->accountId;
    request->passWord = info->passWord;
    request->clientID = info->clientId;
    request->deviceID = info->deviceId;
    send(request);
}

// A run begun for the login is carried on here; otherwise a new one begins. The modules on show
// decide where the chain starts: the catalogue, else the library, else the customers. Once started
// at the catalogue it goes through the library and files whatever the library's own switch says.
// The downloading hold is asked for last, and the run goes on even if another holder has it.
void SyncModel::requestSync()
{
    // A run whose store is still in slices gives way to the new one rather than interleave.
    if (!m_running || m_storeStep.isStoring())
        beginRun();
    // The engine may have been made before the client was known (a full resync renews the folder).
    createFileFolders();
    // Forgets the retries and left-out files of the run before, so each file gets its second
    // attempt again.
    m_files.beginRun();
    LoginMode::sharedInstance()->getUserinfo();
    loadByConfig();
    if (!m_isCatalogOnshow && !m_isSalesLibraryOnShow && !m_isCustomerOnShow) {
        // Nothing would ever end such a run: it ends at once and says why.
        breakSync(Language::stringWithName("NOTHINGTOSYNC"));
        return;
    }
    if (m_isCatalogOnshow) {
        auto request = std::make_shared<RequestSyncAllTable>();
        request->isFull = needSyncAll("ProductSynced");
        send(request);
    } else if (m_isSalesLibraryOnShow) {
        getProgressProduct();
    } else {
        getCustomerSync();
    }
    (void)tryHoldDownloading(Holder::Sync);
}

void SyncModel::loadByConfig()
{
    auto config = ConfigManager::sharedInstance();
    m_isCatalogOnshow = config->isOnShow(ConfigManager::Catalogue);
    m_isCustomerOnShow = config->isOnShow(ConfigManager::Customers);
    m_isSalesLibraryOnShow = config->isOnShow(ConfigManager::SalesLibrary);
}

// The request takes text, not a bool. Without a mark for this client the whole table is asked for;
// with one, "false" asks for less unless m_isSyncAllData forces a full fetch.
std::string SyncModel::needSyncAll(const std::string& suffix) const
{
    if (m_isSyncAllData || !core::UserDefaults::standard().string(clientKey(suffix)))
        return "true";
    return "false";
}

void SyncModel::getProgressProduct()
{
    auto request = std::make_shared<RequestSyncFileTable>();
    // Kept until the reply, as libraryRespond() must tell the store step which kind of fetch was
    // asked for.
    m_libraryIsFull = needSyncAll("FileSynced");
    request->isFull = m_libraryIsFull;
    send(request);
}

void SyncModel::getCustomerSync()
{
    auto request = std::make_shared<RequestSyncCustomerTable>();
    request->isFull = needSyncAll("CustomerSynced");
    send(request);
}

void SyncModel::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply || !isCurrent(*reply))
        return;
    // Each tag is good for one reply: a second with the same code is dropped by isCurrent(). It is
    // erased before the handlers run, since they may send new requests or end the run.
    if (reply->cmdCode != 769)
        m_runTags.erase(reply->requestCode);
    // Checked before the command is looked at, so a locked user stops the run from any of its
    // replies, downloads included.
    if (reply->status && *reply->status == "207") {
        if (auto application = KalvoriaApplication::shared())
            application->logoutWithLockedUser("207", reply->message);
        // The run goes no further, but it ends, so that the button and the library refresh are free.
        breakSync(text(reply->message));
        return;
    }
    switch (reply->cmdCode) {
    case 258: {
        auto session = LoginMode::sharedInstance();
        auto login = std::dynamic_pointer_cast<LoginRst>(reply);
        if (reply->isSuccess()) {
            session->setLoginType(1);
            // The server's client id is adopted only when it is present, not empty and yields a
            // folder name; otherwise the session keeps the id it has.
            if (login && login->clientId && !login->clientId->empty() && CurrentSession::clientFolderName(*login->clientId))
                session->setClientID(*login->clientId);
            if (m_needWork == 1)
                requestSync();
        } else {
            // Status "999" gives login type 2 and any other failure -1. Neither is 1, so the next
            // startSync() logs in again.
            session->setLoginType(text(reply->status) == "999" ? 2 : -1);
            if (m_needWork == 1)
                breakSync(text(reply->message));
        }
        break;
    }
    case 513:
        if (auto tables = std::dynamic_pointer_cast<SyncAllTableRst>(reply))
            catalogueRespond(tables);
        break;
    case 515:
        if (auto tables = std::dynamic_pointer_cast<SyncFileTableRst>(reply))
            libraryRespond(tables);
        break;
    case 516:
        if (auto tables = std::dynamic_pointer_cast<SyncCustomerTableRst>(reply))
            customerRespond(tables);
        break;
    case 517:
        if (auto done = std::dynamic_pointer_cast<SyncDataFinishRst>(reply))
            acknowledgementRespond(text(done->tableType));
        break;
    case 769:
        if (auto download = std::dynamic_pointer_cast<DownloadRst>(reply))
            m_files.downloadRespond(*download);
        break;
    default:
        break;
    }
}

// Goes through isCurrent() like a normal reply, so one withheld from an earlier run does not break
// the present one.
void SyncModel::ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply || !isCurrent(*reply))
        return;
    // The application delegate has taken the "114"; the run ends without a notice of its own.
    breakSync(std::string());
}

void SyncModel::catalogueRespond(const std::shared_ptr<const SyncAllTableRst>& reply)
{
    if (!reply->isSuccess()) {
        breakSync(text(reply->message));
        return;
    }
    // The next request waits in the callback, so the library is not asked for before the catalogue
    // is stored.
    m_storeStep.storeCatalogue(reply, [this](const SyncOutcome& outcome) {
        if (!goesOnAfterStore(outcome))
            return;
        // Marked only once everything is stored: a store that stops on the way is fetched whole again.
        auto& defaults = core::UserDefaults::standard();
        defaults.set(clientKey("ProductSynced"), "synced");
        ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"] = "YES";
        (void)defaults.synchronize();
        getProgressProduct();
    });
}

void SyncModel::libraryRespond(const std::shared_ptr<const SyncFileTableRst>& reply)
{
    if (!reply->isSuccess()) {
        breakSync(text(reply->message));
        return;
    }
    // The second argument is true when only changes were asked for. "FileSynced" is not marked
    // here but at the "file" acknowledgement, so a first run that breaks during the downloads asks
    // for the whole library again.
    m_storeStep.storeLibrary(reply, m_libraryIsFull == "false", [this](const SyncOutcome& outcome) {
        if (!goesOnAfterStore(outcome))
            return;
        ConfigManager::sharedInstance()->flagDic()["Needreloadlibrary"] = "YES";
        getProgressFile();
    });
}

void SyncModel::getProgressFile()
{
    m_files.start(fileHooks());
}

SyncFileStep::Hooks SyncModel::fileHooks()
{
    // The step is the run's own: it calls these only while the run stands.
    return {
        .send = [this](const std::shared_ptr<RequestDownload>& request) { send(request); },
        .progress = [this](double fraction, int fileType, int remainSeconds) { progressRespond(fraction, fileType, remainSeconds); },
        .nothingToFetch = [this](int fileType) {
            if (auto delegate = m_delegate.lock())
                delegate->downloadimageFinished(fileType);
        },
        .done = [this](const SyncOutcome& outcome) { afterFiles(outcome); },
    };
}

void SyncModel::startDownloadProductImage(int fileType)
{
    m_files.startType(fileType);
}

void SyncModel::continueDownloadImages()
{
    m_files.continueDownloadImages();
}

void SyncModel::setProgress(float fraction)
{
    m_files.setProgress(fraction);
}

void SyncModel::progressRespond(double fraction, int fileType, int remainSeconds)
{
    if (auto delegate = m_delegate.lock())
        delegate->setProgress(fraction, fileType, remainSeconds);
}

// Missing files do not stop the run: the customers are still fetched, or the acknowledgements
// begin when that module is hidden.
void SyncModel::afterFiles(const SyncOutcome& outcome)
{
    // The files left out are fetched by the next run; their rows tell the user why.
    if (!outcome.isStored())
        core::Log::printf("SyncModel: %s; the next run fetches them", outcome.describe().c_str());
    if (!m_running)
        return;
    if (m_isCustomerOnShow)
        getCustomerSync();
    else
        syncFinishedtype("product");
}

void SyncModel::customerRespond(const std::shared_ptr<const SyncCustomerTableRst>& reply)
{
    if (!reply->isSuccess()) {
        breakSync(text(reply->message));
        return;
    }
    // Whether anything came is worked out before the store starts and carried into the callback. A
    // reply with no results skips the reload but still goes on to the acknowledgements.
    m_storeStep.storeCustomers(reply, [this, changed = reply->resultCount() != 0](const SyncOutcome& outcome) {
        if (!goesOnAfterStore(outcome))
            return;
        if (changed) {
            ConfigManager::sharedInstance()->flagDic()["Needreloadcustomer"] = "YES";
            // Read on a worker; the customer screen refreshes when it lands.
            CustomerDataModel::reloadAfterSync();
        }
        if (auto delegate = m_delegate.lock())
            delegate->getCustomerFinished();
        // Asked again because the delegate may have ended the run while handling the call above.
        if (m_running)
            syncFinishedtype("product");
    });
}

// Every store callback asks this first; on false the caller must stop, as the run is over. A
// failed store is reported ahead of a network loss noted meanwhile, since its message tells why
// the data was not kept.
bool SyncModel::goesOnAfterStore(const SyncOutcome& outcome)
{
    if (!m_running)
        return false;
    if (!outcome.isStored()) {
        core::Log::printf("SyncModel: %s; the run stops unacknowledged", outcome.describe().c_str());
        breakSync(Language::stringWithName(outcome.messageKey()));
        return false;
    }
    if (m_breakAfterStore) {
        // The store has finished what it started; the run ends now for what broke it meanwhile.
        auto message = *std::exchange(m_breakAfterStore, std::nullopt);
        // The message was moved out first because endRun(), called in here, clears
        // m_breakAfterStore.
        breakSync(message);
        return false;
    }
    return true;
}

void SyncModel::syncFinishedtype(const std::string& tableType)
{
    auto request = std::make_shared<RequestSyncDataFinish>();
    request->tableType = tableType;
    send(request);
}

// Acknowledgements go one at a time: "product", then "file", then "customer" if that module is on
// show. The reply to each sends the next, and the last one finishes the run. The "file" and
// "customer" marks are set here, so a run broken earlier leaves them as they were.
void SyncModel::acknowledgementRespond(const std::string& tableType)
{
    auto& defaults = core::UserDefaults::standard();
    auto& flags = ConfigManager::sharedInstance()->flagDic();
    if (tableType == "product") {
        flags["Needreloadcatelog"] = "YES";
        syncFinishedtype("file");
    } else if (tableType == "file") {
        defaults.set(clientKey("FileSynced"), "synced");
        flags["Needreloadlibrary"] = "YES";
        (void)defaults.synchronize();
        if (m_isCustomerOnShow)
            syncFinishedtype("customer");
        else
            finishedSync();
    } else if (tableType == "customer") {
        defaults.set(clientKey("CustomerSynced"), "synced");
        (void)defaults.synchronize();
        finishedSync();
    }
}

// The delegate is told last, when the run has ended and the hold is free, so it finds the engine
// ready for another run.
void SyncModel::finishedSync()
{
    auto& defaults = core::UserDefaults::standard();
    defaults.set(clientKey("lastsync"), core::DateFormatter::format(core::RunLoop::main().wallNow(), "HH:mm MM/dd/yy"));
    (void)defaults.synchronize();
    endRun();
    // The run has ended, shown or not: nothing may stay blocked by it.
    releaseDownloading(Holder::Sync);
    // The catalogue's search reads its texts of the stored products on a worker now, beside no
    // reply, so that a search after the run finds them.
    DataAccessManager::sharedDataModel()->prepareProductSearch();
    if (auto delegate = m_delegate.lock())
        delegate->finishedSync();
}

// The run ends before the delegate hears of it and before the requests are cancelled, so a reply
// that still arrives is dropped by isCurrent(). An empty message means the reason is shown
// elsewhere.
void SyncModel::breakSync(const std::string& message)
{
    endRun();
    releaseDownloading(Holder::Sync);
    if (auto delegate = m_delegate.lock())
        delegate->breakSync(message);
    NetworkModel::sharedInstance()->cancelAllRequests();
}

// Ends the run silently: unlike breakSync(), it tells the delegate nothing and cancels no
// requests. endRun() comes first so that no file reply or delayed step works on the lists being
// emptied.
void SyncModel::resetDownloadProgress()
{
    endRun();
    m_files.resetProgress();
    releaseDownloading(Holder::Sync);
}

// Ignored when no run stands. During a store the message is only noted, and goesOnAfterStore()
// breaks the run with it once the store reports back.
void SyncModel::netUnconnect()
{
    if (!m_running)
        return;
    // Storing needs no network: a table whose store has started is stored whole, then the run ends.
    if (m_storeStep.isStoring()) {
        core::Log::write("SyncModel: the network was lost while storing; the run ends once the store has finished");
        m_breakAfterStore = Language::stringWithName("NETWORKPOOR");
        return;
    }
    breakSync(Language::stringWithName("NETWORKPOOR"));
}
