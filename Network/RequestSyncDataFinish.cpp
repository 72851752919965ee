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

std::shared_ptr<NetBaseRst> RequestSyncDataFinish::RequestDecode(const net::Json* reply)
{
    auto result = std::make_shared<SyncDataFinishRst>();
    DecodeResults(*result, reply);
    result->tableType = tableType;
    return result;
}
