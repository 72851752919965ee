#include "Network/MsgRequest.h"

namespace {
constexpr double kMessageTimeout = 15;
}

void MsgRequest::setReqInfo(RequestInfoBase& record)
{
    setMethod("POST");
    setInactivityTimeout(kMessageTimeout);
    setConnectTimeout(kMessageTimeout);
    setRequestHeaders({ { "Content-Type", "applicatioin/bin;charset=UTF-8" } });
    requestType = record.requestType;
    cmdCode = record.cmdCode;
    modelDelegage = record.delegate;
    std::string body = record.requestUrlBody.value_or(std::string());
    record.postData = body;
    setBody(std::move(body));
}
