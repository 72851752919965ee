#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_library_category_Entity.h"

#include <vector>

// The library categories and the list of files whose downloaded copy is out of date.
class LibraryCategoryModel : public BaseDataModel {
public:
    RecordList<kalvoria_library_category_Entity> getLibraryCategorys();
    [[nodiscard]] bool saveToDatabaseLibraryCategory(const std::optional<RecordList<kalvoria_library_category_Entity>>& categories);
    [[nodiscard]] bool saveToDatabaseLibraryFileId(int fileId);
    std::vector<int> getAllLibFilesIDS();
    [[nodiscard]] bool deleteFileId(int fileId);
};
