#pragma once

#include "Network/RequestInfoBase.h"

#include <memory>

// What the transport calls when a transfer has ended, on the main thread.
class HTTP_REC_RESPOND {
public:
    virtual ~HTTP_REC_RESPOND() = default;
    virtual void ReciveHttpRespond(const std::shared_ptr<RequestInfoBase>& record) = 0;
};
