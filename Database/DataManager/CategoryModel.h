#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_category_Entity.h"

// The category tree (by category_parent_id, 0 at the top); shown categories have publish 1.
class CategoryModel : public BaseDataModel {
public:
    RecordList<kalvoria_category_Entity> getCategoryWithParentCategoryid(int parentId);
    // The empty record when there is no such shown category.
    std::shared_ptr<kalvoria_category_Entity> getCategoryWithCategoryid(int categoryId);
    int getParentCategoryId(int categoryId);
    int getCategoryCountUnderCategoryid(int categoryId);
    [[nodiscard]] bool saveToDatabaseCategory(const std::optional<RecordList<kalvoria_category_Entity>>& categories);
};
