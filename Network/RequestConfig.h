/*
 * Declares the configuration request, whose decoder fills the ConfigRst that newReply makes.
 */
#pragma once

#include "Network/ConfigRst.h"
#include "Network/RequestInterfaceBase.h"

// The client's configuration (command 260).
class RequestConfig : public RequestInterfaceBase {
public:
    RequestConfig();

    // Set by the caller before encoding; the constructor does not take it from the session.
    std::optional<std::string> clientId;

    std::optional<std::string> RequestEncode() override;

protected:
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<ConfigRst>(); }
    void decodeContent(NetBaseRst& reply, net::JsonValue& content) const override;
};
