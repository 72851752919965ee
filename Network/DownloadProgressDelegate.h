#pragma once

#include "Network/DownLoadRequestInfo.h"

// Progress receivers of downloads: single files with per-file progress get ReciveDownloadPercent,
// a synchronisation's batch receiver gets setProgress with the share of the batch that ended.
// A request's receiver that also derives from this class gets the reports of its downloads.
class DownloadProgressDelegate {
public:
    virtual ~DownloadProgressDelegate() = default;
    virtual void ReciveDownloadPercent(const DownLoadRequestInfo&) { }
    virtual void setProgress(float) { }
};
