/*
 * Encodes the parameters that the table requests have in common.
 */
#include "Network/RequestSyncTable.h"

#include "Network/NetworkSession.h"

// A derived class gives its command number and table kind; the head and the method name are the
// same for all of them.
RequestSyncTable::RequestSyncTable(int command, std::string type)
    : syncType(std::move(type))
{
    cmdCode = command;
    requestHead = "SyncServer;";
    methodName = "syncData";
}

std::optional<std::string> RequestSyncTable::RequestEncode()
{
    return encodeParameters({
        { "accountId", NetworkSession::accountID() },
        { "clientId", NetworkSession::clientID() },
        { "deviceId", NetworkSession::deviceID() },
        { "syncType", syncType },
        { "isFull", isFull },
    });
}
