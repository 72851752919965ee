#pragma once

#include "Network/RequestInterfaceBase.h"
#include "Network/SyncCustomerTableRst.h"

// The customer tables (command 516), whole ("true") or the changes since the last synchronisation ("false"); the session's
// ids are read when the request is encoded.
class RequestSyncCustomerTable : public RequestInterfaceBase {
public:
    RequestSyncCustomerTable();

    std::optional<std::string> syncType { "customer" };
    std::optional<std::string> isFull { "true" };

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
    // The tables of a reply's "content" array.
    static void decodeContent(SyncCustomerTableRst& result, const net::Json& content);
};
