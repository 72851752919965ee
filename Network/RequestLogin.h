#pragma once

#include "Network/LoginRst.h"
#include "Network/RequestInterfaceBase.h"

// The login (command 258). The account, client and device ids start as the session's; the
// password is the typed one, of which only the lower-case MD5 digest is sent, so the typed text
// never leaves the device. Encoding leaves the fields as they are.
class RequestLogin : public RequestInterfaceBase {
public:
    RequestLogin();

    std::optional<std::string> userName;
    std::optional<std::string> passWord;
    std::optional<std::string> clientID;
    std::optional<std::string> deviceID;

    std::optional<std::string> RequestEncode() override;

protected:
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<LoginRst>(); }
    void decodeContent(NetBaseRst& reply, net::JsonValue& content) const override;
};
