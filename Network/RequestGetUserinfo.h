/*
 * Declares a request whose ids are set at construction and read again at encoding, so a caller may
 * change them in between.
 */
#pragma once

#include "Network/GetUserinfoRst.h"
#include "Network/RequestInterfaceBase.h"

// The user details (command 263), with the session's ids.
class RequestGetUserinfo : public RequestInterfaceBase {
public:
    RequestGetUserinfo();

    std::optional<std::string> userName;
    std::optional<std::string> clientID;

    std::optional<std::string> RequestEncode() override;

protected:
    // decodeContent casts its reply to this class, so the two must change together.
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<GetUserinfoRst>(); }
    void decodeContent(NetBaseRst& reply, net::JsonValue& content) const override;
};
