/*
 * Encodes the acknowledgement with the session's ids as they stand at that moment, and the one
 * file id as decimal text.
 */
#include "Network/RequestDownloadFinish.h"

#include "Network/NetworkSession.h"

RequestDownloadFinish::RequestDownloadFinish()
{
    cmdCode = 519;
    requestHead = "SyncServer;";
    methodName = "syncFileFinished";
}

std::optional<std::string> RequestDownloadFinish::RequestEncode()
{
    return encodeParameters({ { "accountId", NetworkSession::accountID() }, { "clientId", NetworkSession::clientID() }, { "fileIds", std::to_string(fileId) } });
}
