#pragma once

#include "Network/RequestInterfaceBase.h"
#include "Network/SyncFileTableRst.h"

// The sales library tables (command 515), whole ("true") or the changes since the last synchronisation ("false"); the session's
// ids are read when the request is encoded.
class RequestSyncFileTable : public RequestInterfaceBase {
public:
    RequestSyncFileTable();

    std::optional<std::string> syncType { "file" };
    std::optional<std::string> isFull { "true" };

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const net::Json* reply) override;
    // The tables of a reply's "content" array.
    static void decodeContent(SyncFileTableRst& result, const net::Json& content);
};
