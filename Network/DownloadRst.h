#pragma once

#include "Network/NetBaseRst.h"

#include <optional>
#include <string>

// The reply for one downloaded file.
class DownloadRst : public NetBaseRst {
public:
    int fileId = 0;
    int type = 0;
    int downloadId = 0;
    std::optional<std::string> fileName;
    // The file came, but could not be stored on this device, for the errno in systemError (0 when
    // none was told); otherwise a failure is the transfer's.
    bool notStored = false;
    int systemError = 0;
};
