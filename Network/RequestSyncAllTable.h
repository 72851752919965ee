#pragma once

#include "Network/RequestSyncTable.h"
#include "Network/SyncAllTableRst.h"

// The catalogue tables (command 513).
class RequestSyncAllTable : public RequestSyncTable {
public:
    RequestSyncAllTable();

    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
    // The tables of a reply's "content" array.
    static void decodeContent(SyncAllTableRst& result, const net::Json& content);
};
