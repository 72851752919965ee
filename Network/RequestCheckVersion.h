/*
 * Declares the version request.
 */
#pragma once

#include "Network/CheckAppVersionRst.h"
#include "Network/RequestInterfaceBase.h"

// The version check (command 262).
class RequestCheckVersion : public RequestInterfaceBase {
public:
    RequestCheckVersion();

    std::optional<std::string> RequestEncode() override;

protected:
    // The type made here and the cast in decodeContent belong together: change one and the other
    // must follow.
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<CheckAppVersionRst>(); }
    void decodeContent(NetBaseRst& reply, net::JsonValue& content) const override;
};
