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
    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
};
