#pragma once

#include "Network/DownLoadRequestInfo.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/MsgRequest.h"

#include <cstdint>
#include <memory>
#include <string>

// A download transfer: a POST without body to the file server, resumable through a private
// temporary file, moved to the client's folder when complete.
class DownloadRequest : public MsgRequest {
public:
    using MsgRequest::MsgRequest;

    int downloadId = 0;
    std::string fileName;
    int progressType = -1;
    int imgType = -1;
    int fileId = 0;
    std::int64_t receiveLength = 0;
    // Progress kind 1 only.
    std::weak_ptr<DownloadProgressDelegate> progressReceiver;

    void setReqInfo(DownLoadRequestInfo& record);
    // A fresh transfer of the same file, for a re-issue.
    std::shared_ptr<DownloadRequest> copyForRetry() const;
};
