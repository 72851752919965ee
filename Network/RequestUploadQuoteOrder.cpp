/*
 * Encodes the session's ids and the caller's order text; the command number tells it from the
 * customer upload, which shares head and method name.
 */
#include "Network/RequestUploadQuoteOrder.h"

#include "Network/NetworkSession.h"

RequestUploadQuoteOrder::RequestUploadQuoteOrder()
{
    cmdCode = 518;
    requestHead = "SyncClient;";
    methodName = "syncData";
}

std::optional<std::string> RequestUploadQuoteOrder::RequestEncode()
{
    return encodeParameters({ { "accountId", NetworkSession::accountID() }, { "clientId", NetworkSession::clientID() }, { "syncData", syncData } });
}
