#pragma once

#include "Network/ConfigRst.h"
#include "Network/RequestInterfaceBase.h"

// The client's configuration (command 260).
class RequestConfig : public RequestInterfaceBase {
public:
    RequestConfig();

    std::optional<std::string> clientId;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
};
