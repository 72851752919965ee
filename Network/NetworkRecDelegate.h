#pragma once

#include "Network/NetBaseRst.h"

#include <memory>

// The receiver of decoded replies; receivers tell replies apart by cmdCode.
class NetworkRecDelegate {
public:
    virtual ~NetworkRecDelegate() = default;
    virtual void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) = 0;
};
