#pragma once

#include "Network/HTTP_REC_RESPOND.h"
#include "Network/RequestInfoBase.h"
#include "Platform/Net/HttpRequest.h"

#include <memory>

// A message transfer: a POST with the request text and the one Content-Type header.
class MsgRequest : public net::HttpRequest {
public:
    using net::HttpRequest::HttpRequest;

    int requestType = 0;
    int cmdCode = 0;
    std::weak_ptr<HTTP_REC_RESPOND> modelDelegage;

    static const double kLowSpeedBytesPerSecond;
    static const double kDeadlineCapSeconds;

    void setReqInfo(RequestInfoBase& record);
};
