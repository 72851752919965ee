#pragma once

#include <optional>
#include <string>

// One row of the client configuration table; one row per kind (configType).
struct ConfigEntity {
    // Column id.
    std::optional<std::string> _id;
    // Column client_id.
    std::optional<std::string> clientid;
    // Column cfg_type.
    std::optional<std::string> configType;
    std::optional<std::string> desc;
    // "MM/dd/yyyy HH:mm:ss".
    std::optional<std::string> update_date;
};
