#pragma once

#include "Network/NetBaseRst.h"
#include "Network/NetworkRecDelegate.h"
#include "Platform/Foundation/CancelToken.h"
#include "Platform/Net/JsonReader.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The base of every request: what the dispatcher sends (command code, head, method name, the
// encoded text), how its reply text becomes its reply class, and who gets the decoded reply.
// The receiver is held weakly: a reply for a receiver that is gone is dropped. Decoding reads
// nothing of the request but its class, so that it can run on a worker; what a reply takes
// from its request is added by completeReply() on the main loop.
class RequestInterfaceBase {
public:
    virtual ~RequestInterfaceBase() = default;

    int requestType = 0;
    int cmdCode = -1;
    std::string requestHead;
    std::string methodName;

    void setReceiveDelegete(const std::shared_ptr<NetworkRecDelegate>& receiver) { m_receiveDelegete = receiver; }
    std::shared_ptr<NetworkRecDelegate> receiveDelegete() const { return m_receiveDelegete.lock(); }

    // The request text; none for a download.
    [[nodiscard]] virtual std::optional<std::string> RequestEncode();

    // The reply decoded from the reply text, on any thread, in one pass without a tree: the
    // status and detail of "results" (the last object entry wins; an entry without "status" and
    // a "results" without any entry give "115"; without a "results" array both stay absent),
    // then the payload of "content" when the status is "200". A text that is not JSON, or is
    // cut short by a cancelled stop token, gives a reply without status or payload.
    [[nodiscard]] std::shared_ptr<NetBaseRst> decodeReply(const std::string& text, const core::CancelToken* stop = nullptr) const;
    // The same of a text that the decoding takes over: what it has read goes back to the system
    // as it reads on, and the text is freed when it ends.
    [[nodiscard]] std::shared_ptr<NetBaseRst> decodeReply(std::string&& text, const core::CancelToken* stop = nullptr) const;
    // Adds to a decoded reply what comes from the request itself.
    virtual void completeReply(NetBaseRst& reply) const { (void)reply; }
    // decodeReply and then completeReply, for a caller that does both on one thread.
    [[nodiscard]] std::shared_ptr<NetBaseRst> RequestDecode(const std::string& text) const;

    // The language key of the text shown for a reply: its status where the tables hold that key,
    // else "115", the unexpected reply's (a reply without a status too, one that was no JSON
    // object with "results": its status stays absent).
    virtual std::optional<std::string> messageKey(const NetBaseRst& reply) const;
    // Sets the reply's message to the language text of messageKey, if any. The dispatcher calls it
    // on the main loop before the receiver sees the reply.
    void fillMessage(NetBaseRst& reply) const;

    // Fills status and detail from the "results" of a reply text, as decodeReply does.
    static void DecodeResults(NetBaseRst& result, const std::string& text);

protected:
    using Parameters = std::vector<std::pair<const char*, std::optional<std::string>>>;
    // The request text of "methodName" and these parameters; absent values are left out.
    std::string encodeParameters(const Parameters& parameters) const;

    // A new, empty reply of the request's reply class.
    virtual std::shared_ptr<NetBaseRst> newReply() const { return std::make_shared<NetBaseRst>(); }
    // Reads one "content" member into a fresh reply (a later "content" member replaces it, as
    // in a parsed tree); the status may not be known yet. A table read with Behind::Released
    // copies out of each row all it keeps before the next row.
    virtual void decodeContent(NetBaseRst& reply, net::JsonValue& content) const
    {
        (void)reply;
        (void)content;
    }
    // Whether the payload is kept whatever the status, not only with "200".
    virtual bool readsContentWhateverStatus() const { return false; }

private:
    // decodeReply over read(visit), which reads the text and gives its root to visit.
    template<class Read>
    std::shared_ptr<NetBaseRst> decodeWith(Read&& read) const;
    static void decodeResults(NetBaseRst& result, net::JsonValue& results);

    std::weak_ptr<NetworkRecDelegate> m_receiveDelegete;
};
