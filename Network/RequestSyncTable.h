#pragma once

#include "Network/RequestInterfaceBase.h"

// A table synchronisation request: one kind of tables ("syncType"), whole ("true") or the changes
// since the last synchronisation ("false"); the session's ids are read when it is encoded.
class RequestSyncTable : public RequestInterfaceBase {
public:
    std::optional<std::string> syncType;
    std::optional<std::string> isFull { "true" };

    std::optional<std::string> RequestEncode() override;

protected:
    RequestSyncTable(int command, std::string type);
};
