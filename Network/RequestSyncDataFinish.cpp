/*
 * Encodes the acknowledgement from the session's ids and tableType, then copies that same
 * tableType into the reply.
 */
#include "Network/RequestSyncDataFinish.h"

#include "Network/NetworkSession.h"

RequestSyncDataFinish::RequestSyncDataFinish()
{
    cmdCode = 517;
    requestHead = "SyncServer;";
    methodName = "syncDataFinished";
}

std::optional<std::string> RequestSyncDataFinish::RequestEncode()
{
    return encodeParameters({ { "accountId", NetworkSession::accountID() }, { "clientId", NetworkSession::clientID() }, { "tableType", tableType } });
}

void RequestSyncDataFinish::completeReply(NetBaseRst& reply) const
{
    // A reply of another class is left unchanged, because the cast then gives null.
    if (auto* acknowledgement = dynamic_cast<SyncDataFinishRst*>(&reply))
        acknowledgement->tableType = tableType;
}
