#pragma once

// The one entry point through which the application talks to the server: has a request
// encoded, hands it to the transport, keeps it under the tag of each transfer until the answer
// comes, has it decoded and hands the reply to the request's receiver. Rules:
// - one process-wide instance; its calls and the receivers' run on the main loop, and replies
//   never arrive from inside sendRequest.
// - reply texts are decoded on the worker queue (ReplyDecodeQueue); the receivers get the
//   decoded replies on the main loop in the order in which the transfers finished. A reply
//   whose request was cancelled (cancelAllRequests, at logout too, or cancelDownloadReuest)
//   while it decoded is dropped.
// - receivers are held weakly; a reply for a receiver that is gone, or for a request that was
//   cancelled, is dropped.
// - a reply with status "114" never reaches its receiver: it goes to the locked-user handler
//   (the application delegate's logoutWithLockedUser), and then the receiver hears only that
//   the reply was withheld (ReplyWithheld), so that nothing waits for it for ever.
// - the pending table's lock is held only for single look-ups and changes, never while encoding,
//   decoding or calling a receiver.

#include "Network/HTTP_REC_RESPOND.h"
#include "Network/ReplyDecodeQueue.h"
#include "Network/RequestInterfaceBase.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class NetworkModel : public HTTP_REC_RESPOND, public std::enable_shared_from_this<NetworkModel> {
public:
    using LockedUserHandler = std::function<void(const std::string& status, const std::string& message)>;

    static std::shared_ptr<NetworkModel> sharedInstance();
    static void setLockedUserHandler(LockedUserHandler handler);

    // The tag of a message exchange; the downloadId of a download request.
    [[nodiscard]] int sendRequest(const std::shared_ptr<RequestInterfaceBase>& request);
    void cancelDownloadReuest(const std::string& fileName);
    void cancelAllRequests();
    // Forgets the server's cookies (logout).
    void clearCookies();

    void ReciveHttpRespond(const std::shared_ptr<RequestInfoBase>& record) override;

    std::size_t pendingCount() const;

private:
    // Hands a decoded reply to its receiver, unless its request was cancelled meanwhile.
    void handOver(const std::shared_ptr<RequestInfoBase>& record, const std::shared_ptr<RequestInterfaceBase>& request,
        const std::shared_ptr<NetBaseRst>& decoded);

    std::shared_ptr<ReplyDecodeQueue> m_decoding = ReplyDecodeQueue::create();
    mutable std::mutex m_lock;
    std::map<int, std::shared_ptr<RequestInterfaceBase>> m_dicRequestList;
};
