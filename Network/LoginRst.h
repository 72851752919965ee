#pragma once

#include "Network/NetBaseRst.h"

#include <optional>
#include <string>

// The login reply.
class LoginRst : public NetBaseRst {
public:
    std::optional<std::string> sessionId;
    bool needUpdate = false;
    bool needUpdateSkin = false;
    bool needSyncAll = false;
    std::optional<std::string> email;
    std::optional<std::string> companyName;
    std::optional<std::string> companyLink;
    int userAccess = 0;
    // The client id as the server spells it.
    std::optional<std::string> clientId;
    // The sales representative's id; a number in the reply becomes its decimal text.
    std::optional<std::string> vendor_id;
};
