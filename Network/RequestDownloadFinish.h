#pragma once

#include "Network/RequestInterfaceBase.h"
#include "Network/SyncDataFinishRst.h"

// The acknowledgement of one downloaded library file (command 519).
class RequestDownloadFinish : public RequestInterfaceBase {
public:
    RequestDownloadFinish();

    int fileId = 0;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
};
