/*
 * Keeps the shared encoding of the table request and supplies the library's own reply object and
 * the decoding that fills it.
 */
#pragma once

#include "Network/RequestSyncTable.h"
#include "Network/SyncFileTableRst.h"

// The sales library tables (command 515).
class RequestSyncFileTable : public RequestSyncTable {
public:
    RequestSyncFileTable();

protected:
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<SyncFileTableRst>(); }
    void decodeContent(NetBaseRst& reply, net::JsonValue& content) const override;
};
