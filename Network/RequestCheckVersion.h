#pragma once

#include "Network/CheckAppVersionRst.h"
#include "Network/RequestInterfaceBase.h"

// The version check (command 262).
class RequestCheckVersion : public RequestInterfaceBase {
public:
    RequestCheckVersion();

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
};
