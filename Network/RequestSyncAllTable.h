/*
 * Pairs SyncAllTableRst with the decoder that fills it; the decoder casts to that class, so
 * neither can change alone.
 */
#pragma once

#include "Network/RequestSyncTable.h"
#include "Network/SyncAllTableRst.h"

// The catalogue tables (command 513).
class RequestSyncAllTable : public RequestSyncTable {
public:
    RequestSyncAllTable();

protected:
    std::shared_ptr<NetBaseRst> newReply() const override { return std::make_shared<SyncAllTableRst>(); }
    void decodeContent(NetBaseRst& reply, net::JsonValue& content) const override;
};
