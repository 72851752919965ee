#pragma once

#include "Network/RequestSyncTable.h"
#include "Network/SyncCustomerTableRst.h"

// The customer tables (command 516).
class RequestSyncCustomerTable : public RequestSyncTable {
public:
    RequestSyncCustomerTable();

    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
    // The tables of a reply's "content" array.
    static void decodeContent(SyncCustomerTableRst& result, const net::Json& content);
};
