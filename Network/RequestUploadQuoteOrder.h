#pragma once

#include "Network/RequestInterfaceBase.h"

// The upload of quote orders (command 518); syncData is the orders' JSON text, passed on as it is.
class RequestUploadQuoteOrder : public RequestInterfaceBase {
public:
    RequestUploadQuoteOrder();

    std::optional<std::string> syncData;

    std::optional<std::string> RequestEncode() override;
};
