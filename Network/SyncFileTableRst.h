#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_library_category_Entity.h"
#include "Database/Records/kalvoria_library_files_Entity.h"
#include "Network/NetBaseRst.h"

#include <string>
#include <vector>

// The library tables of a synchronisation.
class SyncFileTableRst : public NetBaseRst {
public:
    RecordList<kalvoria_library_files_Entity> libFileTable;
    RecordList<kalvoria_library_category_Entity> libCategoryTable;
    // Ids of the library files changed on the server, as texts.
    std::vector<std::string> libFileUpdateTable;
};
