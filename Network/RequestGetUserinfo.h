#pragma once

#include "Network/GetUserinfoRst.h"
#include "Network/RequestInterfaceBase.h"

// The user details (command 263), with the session's ids.
class RequestGetUserinfo : public RequestInterfaceBase {
public:
    RequestGetUserinfo();

    std::optional<std::string> userName;
    std::optional<std::string> clientID;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
};
