#pragma once

#include "Network/NetBaseRst.h"

#include <memory>

// The receiver of decoded replies; receivers tell replies apart by cmdCode.
class NetworkRecDelegate {
public:
    virtual ~NetworkRecDelegate() = default;
    virtual void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) = 0;
    // The dispatcher withheld the reply to one of the receiver's requests (status "114", which
    // went to the locked-user handler first): no other reply comes for it, so a wait for it is
    // over. The reply is for telling requests apart (cmdCode, requestCode, a download's fields);
    // the receiver shows nothing of it, the locked-user handler has done so.
    virtual void ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply) { (void)reply; }
};
