#pragma once

#include "Network/RequestInterfaceBase.h"
#include "Network/SyncDataFinishRst.h"

// The acknowledgement of a synchronised table type (command 517): "product", "file",
// "customer" or "skin".
class RequestSyncDataFinish : public RequestInterfaceBase {
public:
    RequestSyncDataFinish();

    std::optional<std::string> tableType { "product" };

    std::optional<std::string> RequestEncode() override;
    // The reply carries the acknowledged table type.
    void completeReply(NetBaseRst& reply) const override;

protected:
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<SyncDataFinishRst>(); }
};
