#pragma once

#include "Network/NetBaseRst.h"

#include <optional>
#include <string>

// The reply to an acknowledgement; tableType is the acknowledged table type (command 517 only).
class SyncDataFinishRst : public NetBaseRst {
public:
    std::optional<std::string> tableType;
};
