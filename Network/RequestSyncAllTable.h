#pragma once

#include "Network/RequestInterfaceBase.h"
#include "Network/SyncAllTableRst.h"

// The catalogue tables (command 513), whole ("true") or the changes since the last synchronisation ("false"); the session's
// ids are read when the request is encoded.
class RequestSyncAllTable : public RequestInterfaceBase {
public:
    RequestSyncAllTable();

    std::optional<std::string> syncType { "product" };
    std::optional<std::string> isFull { "true" };

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
    // The tables of a reply's "content" array.
    static void decodeContent(SyncAllTableRst& result, const net::Json& content);
};
