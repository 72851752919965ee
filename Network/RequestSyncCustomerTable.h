/*
 * Adds the customer reply to the shared table request: encoding is inherited, and only creating
 * and decoding the SyncCustomerTableRst belong here.
 */
#pragma once

#include "Network/RequestSyncTable.h"
#include "Network/SyncCustomerTableRst.h"

// The customer tables (command 516).
class RequestSyncCustomerTable : public RequestSyncTable {
public:
    RequestSyncCustomerTable();

protected:
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<SyncCustomerTableRst>(); }
    void decodeContent(NetBaseRst& reply, net::JsonValue& content) const override;
};
