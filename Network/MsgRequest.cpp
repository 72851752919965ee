#include "Network/MsgRequest.h"

namespace {
constexpr double kMessageTimeout = 15;
}

// However steadily it comes, a reply has its time-out plus its size at the low-speed floor (so
// that a large table reply still arrives), and never more than ten minutes.
const double MsgRequest::kDeadlineCapSeconds = 600;

// A reply slower than this on average over a time-out fails, so that a trickling server cannot
// hold the message slots, while a large reply over a slow link still arrives.
const double MsgRequest::kLowSpeedBytesPerSecond = 256;

void MsgRequest::setReqInfo(RequestInfoBase& record)
{
    setMethod("POST");
    setInactivityTimeout(kMessageTimeout);
    setConnectTimeout(kMessageTimeout);
    setLowSpeedLimit(kLowSpeedBytesPerSecond, kMessageTimeout);
    setOverallDeadline(kMessageTimeout, kLowSpeedBytesPerSecond, kDeadlineCapSeconds);
    setRequestHeaders({ { "Content-Type", "applicatioin/bin;charset=UTF-8" } });
    requestType = record.requestType;
    cmdCode = record.cmdCode;
    modelDelegage = record.delegate;
    std::string body = record.requestUrlBody.value_or(std::string());
    record.postData = body;
    setBody(std::move(body));
}
