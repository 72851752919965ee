#pragma once

#include "Network/RequestInterfaceBase.h"
#include "Network/SubmitCustomerRst.h"

// The upload of customers made or changed on the device (command 520); the reply maps each
// device-side id to the server's.
class RequestUploadCustomer : public RequestInterfaceBase {
public:
    RequestUploadCustomer();

    std::optional<std::string> syncData;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
};
