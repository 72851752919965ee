#pragma once

#include "Network/RequestInfoBase.h"

#include <memory>
#include <optional>
#include <string>

class DownloadProgressDelegate;

// A transport record of a download; also the progress record handed to progress receivers.
class DownLoadRequestInfo : public RequestInfoBase {
public:
    int fileId = 0;
    int downloadId = 0;
    int imgType = -1;
    int progressType = -1;
    std::optional<std::string> fileName;
    std::weak_ptr<DownloadProgressDelegate> downloadProgressDelegate;
    // Fraction received, 0 to 1.
    float downloadPercent = 0;
    // A failed transfer failed here, not on the way: the file could not be written or kept on
    // this device (a full disk, a folder that refuses writes), for the errno in systemError (0
    // when none was told).
    bool notStored = false;
    int systemError = 0;
};
