/*
 * Holds the user's email, company and access values beside what the base reply carries.
 */
#pragma once

#include "Network/NetBaseRst.h"

#include <optional>
#include <string>

// The user details reply.
class GetUserinfoRst : public NetBaseRst {
public:
    std::optional<std::string> email;
    std::optional<std::string> companyName;
    std::optional<std::string> companyLink;
    int userAccess = 0;
};
