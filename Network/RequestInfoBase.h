#pragma once

#include <memory>
#include <optional>
#include <string>

class HTTP_REC_RESPOND;

// A transport record: what the dispatcher hands the transport, and what the transport reports.
class RequestInfoBase {
public:
    virtual ~RequestInfoBase() = default;

    int requestType = -1;
    int cmdCode = -1;
    int requestCode = 0;
    int httpRsp = 0;
    std::weak_ptr<HTTP_REC_RESPOND> delegate;
    std::optional<std::string> requestUrlBody;
    std::string postData;
    std::string recData;
    std::optional<std::string> requestHeader;
};
