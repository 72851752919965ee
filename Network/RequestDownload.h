#pragma once

#include "Network/DownloadRst.h"
#include "Network/RequestInterfaceBase.h"

#include <vector>

// The download of files (command 769): one transfer per name, one DownloadRst per name. A
// receiver that also derives from DownloadProgressDelegate gets the progress reports.
class RequestDownload : public RequestInterfaceBase {
public:
    RequestDownload();

    int fileId = 0;
    // The next value of the process-wide download counter; the first request of a run has 1.
    int downloadId = 0;
    // File type 1 to 8: the server folder and the local folder.
    int imgType = -1;
    // 1 single file with per-file progress, 2 a synchronisation batch.
    int progressType = -1;
    std::optional<std::vector<std::string>> fileNameList;

    // A failed download shows "DOWNLOADERROR"; a missing file the text of "404" where there is one.
    std::optional<std::string> messageKey(const NetBaseRst& reply) const override;

protected:
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<DownloadRst>(); }
};
