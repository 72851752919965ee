#pragma once

// The HTTP transport of the dispatcher: names every transfer by a tag, sends message records as
// POSTs to the message server and download records as POSTs to the file server, in three
// queues of width 3 (messages; a synchronisation's batch downloads; single-file downloads), and
// turns every failure into a made-up reply with a status, so that receivers always get one.
// Rules:
// - one process-wide instance, never freed; everything runs on the main loop, and reports come
//   from the main loop, never from inside SendHttpRequest.
// - a single-file download is re-issued up to three times before its failure is reported;
//   batch failures are reported at once; a cancelled transfer is never re-issued.
// - downloads go through a private temporary file per client, file type and name in the cache
//   folder; a second download to a destination already queued or running is not started: it
//   gets the reply of the transfer under way, so that every name gets its one reply.
// - a message reply and a download have a largest size (the settings kMessageReplyLimitKey and
//   kDownloadLimitKey, in bytes); a failure that trying again cannot mend (a local one, a file
//   too large) is reported at once.
// - "netUnconnect" cancels the batch downloads only.
// - no log line holds a request or reply body, a digest, a session id or a cookie.

#include "Network/DownLoadRequestInfo.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/DownloadRequest.h"
#include "Network/MsgRequest.h"
#include "Network/RequestInfoBase.h"
#include "Platform/Net/HttpClient.h"
#include "Platform/Net/HttpRequestQueue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class HttpNetworkCtrl : public std::enable_shared_from_this<HttpNetworkCtrl> {
public:
    static constexpr const char* kMessageReplyLimitKey = "MessageReplyLimit";
    static constexpr const char* kDownloadLimitKey = "DownloadLimit";

    static std::shared_ptr<HttpNetworkCtrl> sharedInstance();

    // Answers the tag.
    [[nodiscard]] int SendHttpRequest(const std::shared_ptr<RequestInfoBase>& record);
    // Cancels every transfer of that name in both download queues without reports; answers
    // their tags.
    std::vector<int> CancelDownLoadWithName(const std::string& fileName);
    void CancelAllRequests();
    void clearCookies();

    int getTagCode(int cmdCode);
    static int getCmdcode(int tag) { return tag >> 16; }
    static std::string GetMsgURLWithHeader(const std::string& head);
    // The private temporary file of a download, none for a name or client that names no file.
    static std::optional<std::filesystem::path> temporaryPathFor(const std::string& fileName, int fileType);

    void netUnconnect();

    const std::shared_ptr<net::HttpRequestQueue>& workQueueMsg() const { return m_workQueueMsg; }
    const std::shared_ptr<net::HttpRequestQueue>& workQueueDownload() const { return m_workQueueDownload; }
    const std::shared_ptr<net::HttpRequestQueue>& workQueueDownloadCur() const { return m_workQueueDownloadCur; }

    HttpNetworkCtrl();

private:
    void start();
    void OperationFinished(const std::shared_ptr<net::HttpRequest>& request);
    void OperationFailed(const std::shared_ptr<net::HttpRequest>& request);
    void didReceiveData(DownloadRequest& request);
    void report(const std::shared_ptr<RequestInfoBase>& record, const MsgRequest& request);
    void reportLater(const std::shared_ptr<RequestInfoBase>& record, int tag, int httpRsp);
    // No batch transfer runs or waits, and no batch name waits for another transfer.
    bool batchQueueIsEmpty() const;
    void reportFollowers(const std::filesystem::path& destination, const std::string& reply, int httpRsp, bool notStored = false, int systemError = 0);
    void finishBatchProgress();
    bool destinationBusy(const std::filesystem::path& destination) const;

    std::mutex m_lock;
    std::uint16_t m_tagCounter { 1 };
    std::shared_ptr<net::HttpClient> m_client;
    std::shared_ptr<net::HttpRequestQueue> m_workQueueMsg;
    std::shared_ptr<net::HttpRequestQueue> m_workQueueDownload;
    std::shared_ptr<net::HttpRequestQueue> m_workQueueDownloadCur;
    std::weak_ptr<DownloadProgressDelegate> m_batchProgress;
    std::map<std::string, int> m_dicDownloadCount;
    // Downloads not started because a transfer to the same destination is under way.
    std::map<std::filesystem::path, std::vector<std::shared_ptr<DownLoadRequestInfo>>> m_followers;
};
