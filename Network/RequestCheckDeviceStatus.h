/*
 * Declares the request with the ids it sends and CheckDeviceRst as its reply; it adds no content
 * decoding of its own.
 */
#pragma once

#include "Network/CheckDeviceRst.h"
#include "Network/RequestInterfaceBase.h"

// The device status check (command 261), with the session's ids.
class RequestCheckDeviceStatus : public RequestInterfaceBase {
public:
    RequestCheckDeviceStatus();

    // A caller may replace these ids until RequestEncode reads them.
    std::optional<std::string> userName;
    std::optional<std::string> deviceID;
    std::optional<std::string> clientID;

    std::optional<std::string> RequestEncode() override;

protected:
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<CheckDeviceRst>(); }
};
