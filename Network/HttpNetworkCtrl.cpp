/*
 * Runs message requests and file downloads over three queues that share one HTTP client: messages,
 * batch downloads (progress kind 2) and single downloads. SendHttpRequest returns a tag at once;
 * the reply comes later through OperationFinished or OperationFailed, which fill a record and hand
 * it to the request's delegate. A download whose destination is already being fetched waits in
 * m_followers for that transfer's reply. Failed single downloads are issued again, counted by file
 * name in m_dicDownloadCount. start creates the queues and must run before anything is sent.
 */
#include "Network/HttpNetworkCtrl.h"

#include "Core/ClientFiles.h"
#include "Core/CurrentSession.h"
#include "Core/ServerSettings.h"
#include "Network/HTTP_REC_RESPOND.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/UserDefaults.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The limit holds for each queue on its own, not for the three together.
constexpr int kQueueWidth = 3;
// A download's content goes to a file, so its record carries one of these fixed texts in recData,
// shaped like a message reply.
constexpr const char* kReplyFinished = R"({"content":"","results":[{"detail":"","message":"Download Successfully!","status":"200"}]})";
constexpr const char* kReplyFailed = R"({"content":"","results":[{"detail":"","message":"Network error!","status":"999"}]})";
constexpr const char* kReplyMissing = R"({"content":"","results":[{"detail":"","message":"File is not exist!","status":"404"}]})";

// The largest message reply and the largest download; the full catalogue of a very large client
// is about a fifth of the message limit. Both are settings under these keys.
constexpr std::int64_t kDefaultMessageReplyLimit = std::int64_t(512) << 20;
// The cast comes before the shift, because 4 << 30 does not fit a 32-bit int.
constexpr std::int64_t kDefaultDownloadLimit = std::int64_t(4) << 30;

std::int64_t limitSetting(const char* key, std::int64_t fallback)
{
    std::int64_t value = core::UserDefaults::standard().integer(key);
    // A setting of 0 or less counts as not set, so a limit cannot be switched off this way.
    return value > 0 ? value : fallback;
}

// A name from the server as a log line may hold it: control characters escaped.
std::string printable(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // A line feed becomes \x0A. The backslash is escaped too, so that a name which really
        // contains "\x0A" stays distinguishable. Bytes from 0x80 up pass unchanged, which keeps
        // UTF-8 names readable.
        if (c < 0x20 || c == 0x7f || c == '\\') {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}

// Gives the number that a failed record carries in httpRsp. Kinds without a number of their own,
// such as LocalFailure and TooLarge, become -1; for downloads, notStored tells those two apart
// from the rest.
int httpRspOf(net::FailureKind kind)
{
    switch (kind) {
    case net::FailureKind::ConnectionFailure:
        return 6;
    case net::FailureKind::TimedOut:
        return 2;
    case net::FailureKind::AuthenticationNeeded:
        return 3;
    case net::FailureKind::Cancelled:
        return 1;
    case net::FailureKind::BadRequest:
        return 4;
    default:
        return -1;
    }
}

}

namespace {
// constinit makes the compiler refuse dynamic initialisation, so the holder is ready before any
// static constructor could ask for it.
constinit core::SharedInstance<HttpNetworkCtrl> g_shared;
}

std::shared_ptr<HttpNetworkCtrl> HttpNetworkCtrl::sharedInstance()
{
    return g_shared.get([] {
        auto transport = std::make_shared<HttpNetworkCtrl>();
        // start is a separate step because weak_from_this yields nothing inside the constructor,
        // before a shared_ptr owns the object.
        transport->start();
        return transport;
    });
}

HttpNetworkCtrl::HttpNetworkCtrl()
{
    // The main loop must outlive the transport, whose thread posts to it until it is stopped.
    core::RunLoop::main();
    m_client = net::HttpClient::create(
        [](net::HttpClient::Task task) { core::RunLoop::main().post(std::move(task)); },
        [] { return core::RunLoop::main().now(); });
}

void HttpNetworkCtrl::start()
{
    // The callbacks hold the transport weakly: it owns the queues, so a strong pointer in them
    // would keep both alive forever. A callback that arrives after the transport is gone does
    // nothing.
    std::weak_ptr<HttpNetworkCtrl> weakSelf = weak_from_this();
    for (auto* queue : { &m_workQueueMsg, &m_workQueueDownload, &m_workQueueDownloadCur }) {
        *queue = net::HttpRequestQueue::create(m_client);
        (*queue)->setSuspended(true);
        (*queue)->clearCallbacks();
        (*queue)->setMaxConcurrent(kQueueWidth);
        (*queue)->onRequestFinished = [weakSelf](const std::shared_ptr<net::HttpRequest>& request) {
            if (auto self = weakSelf.lock())
                self->OperationFinished(request);
        };
        (*queue)->onRequestFailed = [weakSelf](const std::shared_ptr<net::HttpRequest>& request) {
            if (auto self = weakSelf.lock())
                self->OperationFailed(request);
        };
    }
    // The end of a batch (1.0) is reported once, by finishBatchProgress, so that a receiver that
    // moves on at 1.0 moves on once.
    m_workQueueDownload->onProgress = [weakSelf](float progress) {
        if (progress >= 1.0f)
            return;
        if (auto self = weakSelf.lock())
            if (auto receiver = self->m_batchProgress.lock())
                receiver->setProgress(progress);
    };
    core::NotificationCenter::defaultCenter().addObserver(weakSelf, "netUnconnect", [weakSelf](const core::Notification&) {
        if (auto self = weakSelf.lock())
            self->netUnconnect();
    });
}

// Packs the command into the bits from 16 up and a running number into the lower 16: command 3
// with number 5 gives 3 * 65536 + 5 = 196613. getCmdcode reads the command back when a reply is
// reported.
int HttpNetworkCtrl::getTagCode(int cmdCode)
{
    std::lock_guard lock(m_lock);
    int sequence = m_tagCounter;
    ++m_tagCounter;
    // Restarting at 1 keeps the number within its 16 bits, as a larger one would spill into the
    // command. Numbers therefore repeat after a wrap, and a tag is unique only among recent
    // requests.
    if (m_tagCounter == 65535)
        m_tagCounter = 1;
    return sequence | (cmdCode << 16);
}

std::string HttpNetworkCtrl::GetMsgURLWithHeader(const std::string& head)
{
    // The heads are the requests' own constants ("Vendor?", "SyncServer;"), kept as they stand.
    return ServerSettings::messageServerRoot(ServerSettings::GetServer()) + head;
}

std::optional<fs::path> HttpNetworkCtrl::temporaryPathFor(const std::string& fileName, int fileType)
{
    auto client = CurrentSession::snapshot()->clientFolder;
    // An empty client folder would mix the partial files of different clients, and a name that is
    // not a plain component could lead out of the folder. SendHttpRequest turns the missing path
    // into a failed reply.
    if (client.empty() || !core::isPlainPathComponent(fileName))
        return std::nullopt;
    // The type is a folder level, so equal names of different types do not share a partial file:
    // "a.jpg" of type 2 ends in "2/a.jpg".
    return core::Locations::cacheFolder() / "downloads" / client / std::to_string(fileType) / fileName;
}

bool HttpNetworkCtrl::destinationBusy(const fs::path& destination) const
{
    // Requests with cleared callbacks are passed over: they report nothing any more, so a download
    // that waited for one would never get its reply.
    for (const auto* queue : { &m_workQueueDownload, &m_workQueueDownloadCur })
        for (const auto& request : (*queue)->operations())
            if (!request->callbacksCleared() && request->destinationPath() == destination)
                return true;
    return false;
}

void HttpNetworkCtrl::reportLater(const std::shared_ptr<RequestInfoBase>& record, int tag, int httpRsp)
{
    record->requestCode = tag;
    record->cmdCode = getCmdcode(tag);
    record->httpRsp = httpRsp;
    record->recData = kReplyFailed;
    // Posting instead of calling lets the caller receive the tag before its delegate hears of the
    // failure. The task shares ownership of the record, and the delegate is looked up only when
    // the task runs.
    core::RunLoop::main().post([record] {
        if (auto delegate = record->delegate.lock())
            delegate->ReciveHttpRespond(record);
    });
}

int HttpNetworkCtrl::SendHttpRequest(const std::shared_ptr<RequestInfoBase>& record)
{
    int tag = getTagCode(record->cmdCode);
    // Type 2 is a download; every other type goes out as a message.
    if (record->requestType != 2) {
        std::string url = GetMsgURLWithHeader(record->requestHeader.value_or(std::string()));
        core::Log::printf("message request %d tag %d to %s", record->cmdCode, tag, url.c_str());
        auto request = std::make_shared<MsgRequest>(url);
        request->setReqInfo(*record);
        request->setTag(tag);
        request->setMaxResponseBytes(limitSetting(kMessageReplyLimitKey, kDefaultMessageReplyLimit));
        m_workQueueMsg->addOperation(request);
        // The queues are created suspended, so each send is followed by go.
        m_workQueueMsg->go();
        return tag;
    }

    // The cast gives null when a record of type 2 is not a download record; the check below then
    // refuses it.
    auto download = std::dynamic_pointer_cast<DownLoadRequestInfo>(record);
    std::string name = download ? download->fileName.value_or(std::string()) : std::string();
    int type = download ? download->imgType : -1;
    auto url = ServerSettings::fileURLWithName(name, type);
    auto destination = ClientFiles::filePathWithName(name, type);
    auto temporary = temporaryPathFor(name, type);
    if (!download || !url || !destination || !temporary) {
        // A name or client id that names no file never becomes a path; the caller hears of it
        // as a failed transfer.
        core::Log::printf("download tag %d refused: the file name or client id names no file", tag);
        if (download)
            download->fileName = name;
        // For a download, a copy carries the failure, so the codes and reply text that reportLater
        // writes do not land in the caller's record.
        auto failed = download ? std::static_pointer_cast<RequestInfoBase>(std::make_shared<DownLoadRequestInfo>(*download)) : record;
        // 4 is the code that httpRspOf gives for a bad request.
        reportLater(failed, tag, 4);
        return tag;
    }
    if (destinationBusy(*destination)) {
        // The transfer already under way answers for this name too, so that it still gets its
        // one reply.
        core::Log::printf("download tag %d: %s is already being fetched; it shares that reply", tag, printable(name).c_str());
        // The waiting record keeps its own tag, so its reply matches the number returned here and
        // not that of the running transfer.
        download->requestCode = tag;
        m_followers[*destination].push_back(download);
        if (download->progressType == 2)
            m_batchProgress = download->downloadProgressDelegate;
        return tag;
    }
    core::Log::printf("download request tag %d from %s", tag, url->c_str());
    (void)core::FileManager::createPrivateFolder(temporary->parent_path());

    auto request = std::make_shared<DownloadRequest>(*url);
    // This also clears the postData of the caller's record.
    request->setReqInfo(*download);
    request->setTag(tag);
    // The destination must be set before the request is queued, since destinationBusy and the
    // followers find a transfer by it.
    request->setDestinationPath(*destination);
    request->setTemporaryPath(*temporary);
    request->setMaxResponseBytes(limitSetting(kDownloadLimitKey, kDefaultDownloadLimit));
    std::weak_ptr<HttpNetworkCtrl> weakSelf = weak_from_this();
    request->onDataReceived = [weakSelf](net::HttpRequest& received) {
        if (auto self = weakSelf.lock())
            self->didReceiveData(static_cast<DownloadRequest&>(received));
    };
    if (download->progressType == 2) {
        m_workQueueDownload->addOperation(request);
        m_workQueueDownload->go();
        // One receiver serves the whole batch: the one of the latest batch download sent.
        m_batchProgress = download->downloadProgressDelegate;
    } else {
        // A new request starts with its full number of attempts, whatever earlier failures of the
        // same name used up.
        m_dicDownloadCount.erase(name);
        m_workQueueDownloadCur->addOperation(request);
        m_workQueueDownloadCur->go();
    }
    return tag;
}

void HttpNetworkCtrl::didReceiveData(DownloadRequest& request)
{
    request.receiveLength = request.receivedBytes();
    auto receiver = request.progressReceiver.lock();
    double fraction = request.progressFraction();
    // The byte count above is kept in any case. A report needs a living receiver, which only
    // progress kind 1 sets, and a fraction that is not negative.
    if (!receiver || fraction < 0)
        return;
    DownLoadRequestInfo info;
    info.fileName = request.fileName;
    info.downloadId = request.downloadId;
    info.fileId = request.fileId;
    info.imgType = request.imgType;
    info.progressType = request.progressType;
    info.downloadPercent = static_cast<float>(fraction);
    receiver->ReciveDownloadPercent(info);
}

bool HttpNetworkCtrl::batchQueueIsEmpty() const
{
    for (const auto& request : m_workQueueDownload->operations())
        if (!request->callbacksCleared())
            return false;
    // A batch record can wait on a transfer in the single-download queue, so an empty batch queue
    // alone does not end the batch.
    for (const auto& [destination, followers] : m_followers)
        for (const auto& follower : followers)
            if (follower->progressType == 2)
                return false;
    return true;
}

void HttpNetworkCtrl::reportFollowers(const fs::path& destination, const std::string& reply, int httpRsp, bool notStored, int systemError)
{
    auto it = m_followers.find(destination);
    if (it == m_followers.end())
        return;
    // The list leaves the map before any delegate is called, because a delegate may send or cancel
    // downloads and so change m_followers during the loop. It also stops these records from
    // counting as pending in batchQueueIsEmpty.
    auto followers = std::move(it->second);
    m_followers.erase(it);
    bool batch = false;
    for (const auto& follower : followers) {
        follower->recData = reply;
        follower->httpRsp = httpRsp;
        follower->notStored = notStored;
        follower->systemError = systemError;
        batch = batch || follower->progressType == 2;
        if (auto delegate = follower->delegate.lock())
            delegate->ReciveHttpRespond(follower);
    }
    if (batch)
        finishBatchProgress();
}

void HttpNetworkCtrl::finishBatchProgress()
{
    // Callers may come here after any batch download ends or is cancelled; nothing is reported
    // while others are still pending.
    if (batchQueueIsEmpty())
        if (auto receiver = m_batchProgress.lock())
            receiver->setProgress(1.0f);
}

void HttpNetworkCtrl::report(const std::shared_ptr<RequestInfoBase>& record, const MsgRequest& request)
{
    record->requestType = request.requestType;
    record->requestCode = request.tag();
    record->cmdCode = getCmdcode(request.tag());
    // Tag, command and delegate come from the request, so a re-issued download answers exactly
    // like the first attempt. A delegate that no longer exists drops the reply.
    record->delegate = request.modelDelegage;
    if (auto delegate = record->delegate.lock())
        delegate->ReciveHttpRespond(record);
}

void HttpNetworkCtrl::OperationFinished(const std::shared_ptr<net::HttpRequest>& finished)
{
    // The static casts hold because SendHttpRequest queues only MsgRequest objects, and a
    // DownloadRequest for type 2.
    auto request = std::static_pointer_cast<MsgRequest>(finished);
    if (request->requestType == 2) {
        auto download = std::static_pointer_cast<DownloadRequest>(request);
        std::error_code ec;
        // The server has no such file, so the local one goes too. Passing an error code keeps a
        // failed removal from throwing.
        if (download->responseStatus() == 404)
            fs::remove(download->destinationPath(), ec);
        auto record = std::make_shared<DownLoadRequestInfo>();
        record->fileName = download->fileName;
        record->downloadId = download->downloadId;
        record->fileId = download->fileId;
        record->imgType = download->imgType;
        record->progressType = download->progressType;
        record->recData = kReplyFinished;
        if (download->progressType == 2)
            finishBatchProgress();
        else
            m_dicDownloadCount.erase(download->fileName);
        core::Log::printf("download tag %d finished with HTTP %ld", download->tag(), download->responseStatus());
        report(record, *request);
        // The transfer's own delegate is told first, then the records that waited for the same
        // destination, with httpRsp 0 for success.
        reportFollowers(download->destinationPath(), kReplyFinished, 0);
        return;
    }
    auto record = std::make_shared<RequestInfoBase>();
    record->recData = request->takeResponseBody();
    core::Log::printf("message reply %d tag %d, HTTP %ld", request->cmdCode, request->tag(), request->responseStatus());
    report(record, *request);
}

// Messages and batch downloads are reported as failed straight away, while a single download may
// first be issued again. Until its last attempt fails, neither its delegate nor its followers hear
// anything.
void HttpNetworkCtrl::OperationFailed(const std::shared_ptr<net::HttpRequest>& failed)
{
    auto request = std::static_pointer_cast<MsgRequest>(failed);
    core::Log::printf("transfer tag %d failed: error %d (%s), HTTP %ld", request->tag(), int(request->failure()),
        printable(request->errorText()).c_str(), request->responseStatus());
    std::shared_ptr<RequestInfoBase> record;
    std::string reply = kReplyFailed;
    if (request->requestType == 2) {
        auto download = std::static_pointer_cast<DownloadRequest>(request);
        if (download->responseStatus() == 404) {
            std::error_code ec;
            fs::remove(download->destinationPath(), ec);
            reply = kReplyMissing;
        }
        auto info = std::make_shared<DownLoadRequestInfo>();
        info->fileName = download->fileName;
        info->downloadId = download->downloadId;
        info->fileId = download->fileId;
        info->imgType = download->imgType;
        info->progressType = download->progressType;
        // A file above the size limit counts as not stored too, just like a failure on this
        // device.
        info->notStored = download->failure() == net::FailureKind::LocalFailure || download->failure() == net::FailureKind::TooLarge;
        info->systemError = download->systemError();
        if (download->progressType != 2) {
            // Looking with count first avoids adding an entry for a name that has none.
            int count = m_dicDownloadCount.count(download->fileName) ? m_dicDownloadCount[download->fileName] : 0;
            // A cancel, and a failure that trying again cannot mend (a local one, a file too large),
            // are reported at once.
            auto failure = download->failure();
            bool retriable = failure != net::FailureKind::Cancelled && failure != net::FailureKind::LocalFailure
                && failure != net::FailureKind::TooLarge;
            // Counts 0, 1 and 2 each allow another attempt, so a file is tried four times in all;
            // the fourth failure finds 3 and is reported.
            if (retriable && count <= 2) {
                m_dicDownloadCount[download->fileName] = count + 1;
                auto retry = download->copyForRetry();
                std::weak_ptr<HttpNetworkCtrl> weakSelf = weak_from_this();
                // copyForRetry leaves this handler out; without it the new attempt would report no
                // progress.
                retry->onDataReceived = [weakSelf](net::HttpRequest& received) {
                    if (auto self = weakSelf.lock())
                        self->didReceiveData(static_cast<DownloadRequest&>(received));
                };
                core::Log::printf("download tag %d issued again (%d)", download->tag(), count + 1);
                m_workQueueDownloadCur->addOperation(retry);
                m_workQueueDownloadCur->go();
                // Returning here leaves the followers in the map, where they wait for the new
                // attempt under the same destination.
                return;
            }
            m_dicDownloadCount.erase(download->fileName);
        } else {
            // Batch downloads are not issued again here, so a failure may be what completes the
            // batch.
            finishBatchProgress();
        }
        record = info;
        record->recData = reply;
        record->httpRsp = httpRspOf(request->failure());
        report(record, *request);
        // Followers get the same reply and error details as the transfer they waited for.
        reportFollowers(download->destinationPath(), reply, record->httpRsp, info->notStored, info->systemError);
        return;
    }
    record = std::make_shared<RequestInfoBase>();
    record->recData = reply;
    record->httpRsp = httpRspOf(request->failure());
    report(record, *request);
}

// Cancels every download of this name, whatever its image type, along with the records waiting for
// one. The returned tags are those of the requests that will get no reply, so the caller must
// settle them itself.
std::vector<int> HttpNetworkCtrl::CancelDownLoadWithName(const std::string& fileName)
{
    std::vector<int> tags;
    bool cancelledBatch = false;
    for (auto* queue : { &m_workQueueDownloadCur, &m_workQueueDownload }) {
        std::vector<std::shared_ptr<net::HttpRequest>> operations;
        {
            std::lock_guard lock(m_lock);
            // The loop below walks a copy, since cancelling may change the queue's own list.
            operations = (*queue)->operations();
        }
        for (const auto& operation : operations) {
            auto download = std::static_pointer_cast<DownloadRequest>(operation);
            if (download->fileName != fileName || download->callbacksCleared())
                continue;
            // Callbacks are cleared before cancelling; otherwise the cancel could come back
            // through OperationFailed and be reported as a failure.
            download->clearCallbacks();
            download->cancel();
            tags.push_back(download->tag());
            cancelledBatch = cancelledBatch || queue == &m_workQueueDownload;
        }
    }
    for (auto it = m_followers.begin(); it != m_followers.end();) {
        auto& followers = it->second;
        for (auto follower = followers.begin(); follower != followers.end();) {
            // Only records of this name are dropped; others under the same destination go on
            // waiting.
            if ((*follower)->fileName != fileName) {
                ++follower;
                continue;
            }
            tags.push_back((*follower)->requestCode);
            cancelledBatch = cancelledBatch || (*follower)->progressType == 2;
            follower = followers.erase(follower);
        }
        // A destination without followers leaves the map, and erase returns the next entry so the
        // loop does not skip one.
        it = followers.empty() ? m_followers.erase(it) : std::next(it);
    }
    m_dicDownloadCount.erase(fileName);
    // The cancelled requests no longer call back, so if they were the last of the batch, its end
    // has to be reported from here.
    if (cancelledBatch)
        finishBatchProgress();
    return tags;
}

void HttpNetworkCtrl::CancelAllRequests()
{
    // Progress receivers are released before the queues are cancelled, so that failures caused by
    // the cancelling cannot bring them a final 1.0 or a late percentage.
    m_batchProgress.reset();
    for (auto* queue : { &m_workQueueDownload, &m_workQueueDownloadCur })
        for (const auto& operation : (*queue)->operations())
            std::static_pointer_cast<DownloadRequest>(operation)->progressReceiver.reset();
    // The dispatcher forgets every request, so the names waiting for a transfer hear nothing.
    m_followers.clear();
    for (auto* queue : { &m_workQueueMsg, &m_workQueueDownload, &m_workQueueDownloadCur })
        (*queue)->cancelAllOperations();
    // The counts go last, so cancelled transfers leave none behind for a later download of the
    // same name.
    m_dicDownloadCount.clear();
}

void HttpNetworkCtrl::clearCookies()
{
    // All three queues use this one client, so the cookies go for messages and downloads alike.
    m_client->clearCookies();
}

void HttpNetworkCtrl::netUnconnect()
{
    core::Log::write("network lost: cancelling the batch downloads");
    // Single downloads and messages are left to run or fail by themselves. Callbacks stay in
    // place, unlike in CancelDownLoadWithName, so cancelled transfers can still report to their
    // delegates.
    m_workQueueDownload->cancelAllOperations();
}
