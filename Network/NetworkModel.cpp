/*
 * Sends requests through the HTTP transport and carries their answers back to the receivers. A
 * sending leaves an entry in a pending table under its transfer's tag. The finished transfer comes
 * back as a record, whose text is decoded elsewhere, and handOver then completes the reply and
 * delivers it or parks it until a new session stands. The table entry doubles as the sign that a
 * request is still wanted: it is looked up before decoding and again after it, so cancelling means
 * removing it. The table has its own lock, the process-wide handlers have another, and the renewal
 * state has none because it stays on the main loop.
 */
#include "Network/NetworkModel.h"

#include "Network/DownLoadRequestInfo.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/DownloadRst.h"
#include "Network/HttpNetworkCtrl.h"
#include "Network/RequestDownload.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SharedInstance.h"

#include <utility>

namespace {
// constinit has this initialised at compile time, so it is usable even from another file's static
// initialisation.
constinit core::SharedInstance<NetworkModel> g_shared;
std::mutex g_handlerMutex;
NetworkModel::LockedUserHandler g_lockedUserHandler;
NetworkModel::SessionRenewer g_sessionRenewer;
constexpr int kLoginCommand = 258;
}

std::shared_ptr<NetworkModel> NetworkModel::sharedInstance()
{
    // The object must be owned by a shared_ptr, because weak_from_this supplies the delegate of
    // the records and the guard of the callbacks.
    return g_shared.get([] { return std::make_shared<NetworkModel>(); });
}

void NetworkModel::setLockedUserHandler(LockedUserHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    g_lockedUserHandler = std::move(handler);
}

void NetworkModel::setSessionRenewer(SessionRenewer renewer)
{
    std::lock_guard lock(g_handlerMutex);
    g_sessionRenewer = std::move(renewer);
}

int NetworkModel::sendRequest(const std::shared_ptr<RequestInterfaceBase>& request)
{
    if (!request)
        return 0;
    auto transport = HttpNetworkCtrl::sharedInstance();
    if (request->requestType == 2) {
        auto download = std::dynamic_pointer_cast<RequestDownload>(request);
        if (!download)
            return 0;
        auto receiver = download->receiveDelegete();
        auto progress = std::dynamic_pointer_cast<DownloadProgressDelegate>(receiver);
        // One transfer goes out per name, and all their tags lead to the same request. Three names
        // make three table entries but one returned downloadId; an absent list sends nothing and
        // still returns the downloadId.
        for (const auto& name : download->fileNameList.value_or(std::vector<std::string>())) {
            auto record = std::make_shared<DownLoadRequestInfo>();
            record->requestType = download->requestType;
            record->cmdCode = download->cmdCode;
            record->fileId = download->fileId;
            record->imgType = download->imgType;
            record->progressType = download->progressType;
            record->downloadId = download->downloadId;
            record->fileName = name;
            record->delegate = weak_from_this();
            record->downloadProgressDelegate = progress;
            // The tag exists only once the transport has taken the record. Storing it afterwards
            // is in time because reports never come from inside SendHttpRequest.
            int tag = transport->SendHttpRequest(record);
            record->requestCode = tag;
            std::lock_guard lock(m_lock);
            m_dicRequestList[tag] = request;
        }
        return download->downloadId;
    }

    return sendMessage(request);
}

int NetworkModel::sendMessage(const std::shared_ptr<RequestInterfaceBase>& request)
{
    auto record = std::make_shared<RequestInfoBase>();
    record->requestType = request->requestType;
    record->cmdCode = request->cmdCode;
    record->requestUrlBody = request->RequestEncode();
    record->delegate = weak_from_this();
    record->requestHeader = request->requestHead;
    core::Log::printf("sending request %d", request->cmdCode);
    int tag = HttpNetworkCtrl::sharedInstance()->SendHttpRequest(record);
    record->requestCode = tag;
    std::lock_guard lock(m_lock);
    m_dicRequestList[tag] = request;
    return tag;
}

void NetworkModel::ReciveHttpRespond(const std::shared_ptr<RequestInfoBase>& record)
{
    core::Log::printf("reply to request %d, tag %d", record->cmdCode, record->requestCode);
    std::shared_ptr<RequestInterfaceBase> request;
    {
        // The entry is copied, not removed: handOver needs it to notice a cancel that happens
        // during decoding.
        std::lock_guard lock(m_lock);
        auto it = m_dicRequestList.find(record->requestCode);
        if (it != m_dicRequestList.end())
            request = it->second;
    }
    if (!request)
        return;
    // The text is moved out, so the record no longer holds it when handOver gets the record.
    std::string text = std::move(record->recData);
    std::weak_ptr<NetworkModel> weakSelf = weak_from_this();
    m_decoding->add(request, std::move(text), [weakSelf, record, request](const std::shared_ptr<NetBaseRst>& reply) {
        if (auto self = weakSelf.lock())
            self->handOver(record, request, reply);
    });
}

void NetworkModel::handOver(const std::shared_ptr<RequestInfoBase>& record, const std::shared_ptr<RequestInterfaceBase>& request,
    const std::shared_ptr<NetBaseRst>& decoded)
{
    {
        std::lock_guard lock(m_lock);
        auto it = m_dicRequestList.find(record->requestCode);
        // Comparing the request as well as the tag keeps a late reply from being taken for that of
        // another request now filed under the same tag.
        if (it == m_dicRequestList.end() || it->second != request)
            return;
    }
    // When decoding yields nothing, the receiver still gets a reply, a plain one without a status.
    std::shared_ptr<NetBaseRst> reply = decoded ? decoded : std::make_shared<NetBaseRst>();
    request->completeReply(*reply);
    reply->cmdCode = record->cmdCode;
    // A second sending answers under the tag that its receiver was given.
    int tag = record->requestCode;
    // If tag 10 was refused and sent again as 11, the map holds 11 -> 10: the reply to 11 goes out
    // under 10, and the entry is used up.
    auto first = m_firstTags.find(tag);
    bool repeated = first != m_firstTags.end();
    if (repeated) {
        tag = first->second;
        m_firstTags.erase(first);
    }
    reply->requestCode = tag;
    if (auto download = std::dynamic_pointer_cast<RequestDownload>(request)) {
        if (auto downloadReply = std::dynamic_pointer_cast<DownloadRst>(reply)) {
            auto info = std::dynamic_pointer_cast<DownLoadRequestInfo>(record);
            downloadReply->fileId = download->fileId;
            downloadReply->type = download->imgType;
            downloadReply->fileName = info ? info->fileName : std::nullopt;
            downloadReply->downloadId = info ? info->downloadId : download->downloadId;
            downloadReply->notStored = info && info->notStored;
            downloadReply->systemError = info ? info->systemError : 0;
        }
    }
    reply->httpRsp = record->httpRsp;
    request->fillMessage(*reply);

    // parkForRenewal stands last because it has side effects: it may queue the request and start a
    // renewal. An absent status compares unequal, so such a reply is delivered directly.
    bool parked = request->requestType == 0 && reply->status == kNoSessionStatus && parkForRenewal(tag, repeated, request, reply);
    if (!parked)
        deliver(request, reply);

    // The lock is taken only after delivery, since a receiver may send or cancel and so need this
    // non-recursive mutex. It may also have removed the entry, hence the new look-up.
    std::lock_guard lock(m_lock);
    if (auto it = m_dicRequestList.find(record->requestCode); it != m_dicRequestList.end() && it->second == request)
        m_dicRequestList.erase(it);
}

void NetworkModel::deliver(const std::shared_ptr<RequestInterfaceBase>& request, const std::shared_ptr<NetBaseRst>& reply)
{
    if (reply->status && *reply->status == "114") {
        LockedUserHandler handler;
        {
            // The handler is copied so that it runs without the mutex and may itself set a
            // handler.
            std::lock_guard lock(g_handlerMutex);
            handler = g_lockedUserHandler;
        }
        if (handler)
            handler(*reply->status, reply->message.value_or(std::string()));
        if (auto receiver = request->receiveDelegete())
            receiver->ReplyWithheld(reply);
    } else if (auto receiver = request->receiveDelegete()) {
        receiver->ReciveHttpRespondInfo(reply);
    }
}

bool NetworkModel::parkForRenewal(int tag, bool repeated, const std::shared_ptr<RequestInterfaceBase>& request,
    const std::shared_ptr<NetBaseRst>& refusal)
{
    // Refusing a second sending prevents an endless round of renewals; refusing a login keeps a
    // renewal from waiting for itself.
    if (repeated || request->cmdCode == kLoginCommand)
        return false;
    SessionRenewer renewer;
    {
        std::lock_guard lock(g_handlerMutex);
        renewer = g_sessionRenewer;
    }
    if (!renewer)
        return false;
    // Queued before the renewer is called, so that an immediate answer already finds the request.
    m_parked.push_back({tag, request, refusal});
    if (m_renewal != 0)
        return true;
    core::Log::printf("request %d refused for want of a session; signing in again", request->cmdCode);
    // Numbers are not reset by a cancel. If renewal 1 is cancelled and 2 starts, a late answer to
    // 1 no longer matches and is ignored.
    unsigned renewal = m_renewal = ++m_lastRenewal;
    std::weak_ptr<NetworkModel> weakSelf = weak_from_this();
    // The renewer may answer at once.
    renewer([weakSelf, renewal](bool renewed) {
        if (auto self = weakSelf.lock())
            self->sessionRenewed(renewal, renewed);
    });
    return true;
}

void NetworkModel::sessionRenewed(unsigned renewal, bool renewed)
{
    // A renewal that a cancel overtook has nothing left to send again.
    if (renewal != m_renewal)
        return;
    // Cleared before anything is sent or delivered, so a new refusal can start its own renewal and
    // a repeated answer to this one is ignored.
    m_renewal = 0;
    auto parked = std::exchange(m_parked, {});
    core::Log::printf(renewed ? "the session is renewed: %zu requests go again" : "the session could not be renewed: %zu requests refused",
        parked.size());
    for (const auto& waiting : parked) {
        // sendMessage encodes the request anew and files it under a new tag, which is tied here to
        // the one the receiver knows.
        if (renewed)
            m_firstTags[sendMessage(waiting.request)] = waiting.tag;
        else
            deliver(waiting.request, waiting.refusal);
    }
}

void NetworkModel::cancelDownloadReuest(const std::string& fileName)
{
    // Cancelled transfers send no report, so their entries are removed here; other names of the
    // same request keep theirs.
    auto tags = HttpNetworkCtrl::sharedInstance()->CancelDownLoadWithName(fileName);
    std::lock_guard lock(m_lock);
    for (int tag : tags)
        m_dicRequestList.erase(tag);
}

void NetworkModel::cancelAllRequests()
{
    HttpNetworkCtrl::sharedInstance()->CancelAllRequests();
    m_decoding->clear();
    m_parked.clear();
    m_firstTags.clear();
    // With 0 here, the answer of a renewal still running matches nothing.
    m_renewal = 0;
    std::lock_guard lock(m_lock);
    m_dicRequestList.clear();
}

void NetworkModel::clearCookies()
{
    HttpNetworkCtrl::sharedInstance()->clearCookies();
}

std::size_t NetworkModel::pendingCount() const
{
    std::lock_guard lock(m_lock);
    // Counts transfers, not requests: a download of three names counts three, and a parked request
    // is no longer counted once handOver ends.
    return m_dicRequestList.size();
}
