/*
 * Declares the acknowledgement request, answered by a SyncDataFinishRst.
 */
#pragma once

#include "Network/RequestInterfaceBase.h"
#include "Network/SyncDataFinishRst.h"

// The acknowledgement of one downloaded library file (command 519).
class RequestDownloadFinish : public RequestInterfaceBase {
public:
    RequestDownloadFinish();

    // To be set before encoding; left alone, "0" is sent as the file id.
    int fileId = 0;

    std::optional<std::string> RequestEncode() override;

protected:
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<SyncDataFinishRst>(); }
};
