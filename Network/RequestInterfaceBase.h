#pragma once

#include "Network/NetBaseRst.h"
#include "Network/NetworkRecDelegate.h"
#include "Platform/Net/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The base of every request: what the dispatcher sends (command code, head, method name, the
// encoded text) and who gets the decoded reply. The receiver is held weakly: a reply for a
// receiver that is gone is dropped.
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
    // The reply decoded from the parsed reply text (nullptr when the text was not JSON).
    [[nodiscard]] virtual std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply);

    // The language key of the text shown for a reply: its status where the tables hold that key,
    // else "115"; none for a reply without a status.
    virtual std::optional<std::string> messageKey(const NetBaseRst& reply) const;
    // Sets the reply's message to the language text of messageKey, if any. The dispatcher calls it
    // on the main loop before the receiver sees the reply.
    void fillMessage(NetBaseRst& reply) const;

    // Fills status and detail from the reply's "results": the last object entry wins; an entry
    // without "status" and a "results" without any entry give "115"; without a "results" array
    // both stay absent.
    static void DecodeResults(NetBaseRst& result, const net::Json* reply);
    // The reply's "content" when the status is "200", else nullptr.
    static const net::Json* successContent(const NetBaseRst& result, const net::Json* reply);

protected:
    using Parameters = std::vector<std::pair<const char*, std::optional<std::string>>>;
    // The request text of "methodName" and these parameters; absent values are left out.
    std::string encodeParameters(const Parameters& parameters) const;

private:
    std::weak_ptr<NetworkRecDelegate> m_receiveDelegete;
};
