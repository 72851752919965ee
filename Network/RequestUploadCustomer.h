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

protected:
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<SubmitCustomerRst>(); }
    void decodeContent(NetBaseRst& reply, net::JsonValue& content) const override;
    // The ids are mapped whatever the status; the receiver acts on the status.
    bool readsContentWhateverStatus() const override { return true; }
};
