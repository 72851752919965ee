#pragma once

#include "Database/Records/ConfigEntity.h"
#include "Database/Records/RecordList.h"
#include "Network/NetBaseRst.h"

// The client configuration reply: one row per kind of setting.
class ConfigRst : public NetBaseRst {
public:
    RecordList<ConfigEntity> configTable;
};
