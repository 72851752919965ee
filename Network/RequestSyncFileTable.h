#pragma once

#include "Network/RequestSyncTable.h"
#include "Network/SyncFileTableRst.h"

// The sales library tables (command 515).
class RequestSyncFileTable : public RequestSyncTable {
public:
    RequestSyncFileTable();

    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
    // The tables of a reply's "content" array.
    static void decodeContent(SyncFileTableRst& result, const net::Json& content);
};
