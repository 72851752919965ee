#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/ConfigEntity.h"

#include <string>

// The client configuration as the server last sent it: one row per kind.
class ConfigMode : public BaseDataModel {
public:
    [[nodiscard]] bool syncConfigData(const std::optional<RecordList<ConfigEntity>>& rows);
    // The row of that kind, the empty record when there is none, none for no kind.
    std::shared_ptr<ConfigEntity> queryConfig(const std::optional<std::string>& kind);
};
