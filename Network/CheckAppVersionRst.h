#pragma once

#include "Network/NetBaseRst.h"

#include <optional>
#include <string>

// The version check reply.
class CheckAppVersionRst : public NetBaseRst {
public:
    int updateType = 0;
    std::optional<std::string> appVersion;
    std::optional<std::string> msgEnglish;
    std::optional<std::string> msgChinese;
    // The message in the interface language.
    std::optional<std::string> updateMessage() const;
};
