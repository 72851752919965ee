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
// - a message request that the server refuses for want of a session it knows (status "401")
//   waits while the session renewer logs in again, then goes again, once, under a new tag; its
//   receiver sees only the reply to that second sending, under the first tag. When the renewal
//   fails, or there is no renewer, or the second sending is refused alike, the receiver gets the
//   refusal, whose text asks the user to sign in again. Requests refused while a renewal runs
//   wait for the same one.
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
#include <vector>

class NetworkModel : public HTTP_REC_RESPOND, public std::enable_shared_from_this<NetworkModel> {
public:
    using LockedUserHandler = std::function<void(const std::string& status, const std::string& message)>;
    // Logs in again in the background and calls done(YES) once the new session stands, or
    // done(NO) when it cannot be had; done may be dropped after cancelAllRequests.
    using SessionRenewer = std::function<void(std::function<void(bool renewed)> done)>;
    // The status of a request refused because the server knows no session of its cookie.
    static constexpr const char* kNoSessionStatus = "401";

    static std::shared_ptr<NetworkModel> sharedInstance();
    static void setLockedUserHandler(LockedUserHandler handler);
    static void setSessionRenewer(SessionRenewer renewer);

    // The tag of a message exchange; the downloadId of a download request.
    [[nodiscard]] int sendRequest(const std::shared_ptr<RequestInterfaceBase>& request);
    void cancelDownloadReuest(const std::string& fileName);
    void cancelAllRequests();
    // Forgets the server's cookies (logout).
    void clearCookies();

    void ReciveHttpRespond(const std::shared_ptr<RequestInfoBase>& record) override;

    std::size_t pendingCount() const;

private:
    // A request refused for want of a session, waiting for the renewal: the tag its receiver
    // knows and the refusal it gets if the renewal fails.
    struct Parked {
        int tag = 0;
        std::shared_ptr<RequestInterfaceBase> request;
        std::shared_ptr<NetBaseRst> refusal;
    };

    int sendMessage(const std::shared_ptr<RequestInterfaceBase>& request);
    // Hands a decoded reply to its receiver, unless its request was cancelled meanwhile.
    void handOver(const std::shared_ptr<RequestInfoBase>& record, const std::shared_ptr<RequestInterfaceBase>& request,
        const std::shared_ptr<NetBaseRst>& decoded);
    void deliver(const std::shared_ptr<RequestInterfaceBase>& request, const std::shared_ptr<NetBaseRst>& reply);
    // Parks the refused request and starts a renewal unless one runs; NO when the request is
    // not to be renewed (a second sending, a login, no renewer).
    bool parkForRenewal(int tag, bool repeated, const std::shared_ptr<RequestInterfaceBase>& request,
        const std::shared_ptr<NetBaseRst>& refusal);
    void sessionRenewed(unsigned renewal, bool renewed);

    std::shared_ptr<ReplyDecodeQueue> m_decoding = ReplyDecodeQueue::create();
    mutable std::mutex m_lock;
    std::map<int, std::shared_ptr<RequestInterfaceBase>> m_dicRequestList;
    // Main loop only: the requests waiting for a renewal, the renewal under way (0 for none) and
    // the tag of each second sending's first one.
    std::vector<Parked> m_parked;
    unsigned m_renewal = 0;
    unsigned m_lastRenewal = 0;
    std::map<int, int> m_firstTags;
};
