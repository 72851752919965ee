/*
 * Sets up a file transfer on top of the message request. setReqInfo takes over the record's ids
 * and limits, and copyForRetry builds an equal transfer for another attempt.
 */
#include "Network/DownloadRequest.h"

namespace {
constexpr double kDownloadTimeout = 20;
}

void DownloadRequest::setReqInfo(DownLoadRequestInfo& record)
{
    MsgRequest::setReqInfo(record);
    // This follows the base set-up, so the body stays empty whatever the base call put there.
    setBody({});
    record.postData.clear();
    setInactivityTimeout(kDownloadTimeout);
    setConnectTimeout(kDownloadTimeout);
    setLowSpeedLimit(kLowSpeedBytesPerSecond, kDownloadTimeout);
    setOverallDeadline(kDownloadTimeout, kLowSpeedBytesPerSecond, kDeadlineCapSeconds);
    setAllowResume(true);
    downloadId = record.downloadId;
    fileName = record.fileName.value_or(std::string());
    progressType = record.progressType;
    imgType = record.imgType;
    fileId = record.fileId;
    // For other progress kinds the receiver stays empty, so no per-file progress goes out.
    if (progressType == 1)
        progressReceiver = record.downloadProgressDelegate;
}

std::shared_ptr<DownloadRequest> DownloadRequest::copyForRetry() const
{
    auto copy = std::make_shared<DownloadRequest>(url());
    copy->setMethod(method());
    copy->setRequestHeaders(requestHeaders());
    copy->setInactivityTimeout(inactivityTimeout());
    copy->setConnectTimeout(connectTimeout());
    copy->setLowSpeedLimit(lowSpeedLimit(), lowSpeedTime());
    copy->setOverallDeadline(deadlineBase(), deadlineRate(), deadlineCap());
    copy->setMaxResponseBytes(maxResponseBytes());
    copy->setAllowResume(allowResume());
    copy->setDestinationPath(destinationPath());
    copy->setTemporaryPath(temporaryPath());
    // The copy keeps the tag, so its reply still matches the number the caller was given.
    // onDataReceived is not copied; whoever issues the copy must set it.
    copy->setTag(tag());
    copy->requestType = requestType;
    copy->cmdCode = cmdCode;
    copy->modelDelegage = modelDelegage;
    copy->downloadId = downloadId;
    copy->fileName = fileName;
    copy->progressType = progressType;
    copy->imgType = imgType;
    copy->fileId = fileId;
    copy->progressReceiver = progressReceiver;
    return copy;
}
