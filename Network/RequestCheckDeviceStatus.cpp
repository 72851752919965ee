/*
 * Copies the session's ids into the fields at construction and encodes those fields later, so a
 * change of session in between does not reach the request.
 */
#include "Network/RequestCheckDeviceStatus.h"

#include "Network/NetworkSession.h"

RequestCheckDeviceStatus::RequestCheckDeviceStatus()
    : userName(NetworkSession::accountID())
    , deviceID(NetworkSession::deviceID())
    , clientID(NetworkSession::clientID())
{
    cmdCode = 261;
    requestHead = "Vendor?";
    methodName = "checkDeviceStatus";
}

std::optional<std::string> RequestCheckDeviceStatus::RequestEncode()
{
    return encodeParameters({ { "accountId", userName }, { "deviceId", deviceID }, { "clientId", clientID } });
}
