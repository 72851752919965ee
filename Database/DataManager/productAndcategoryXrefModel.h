#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_product_category_xref_Entity.h"

// Which product is filed under which category.
class productAndcategoryXrefModel : public BaseDataModel {
public:
    // Creates the look-up indexes of the ready-made file.
    bool updateVersion() override;

    // Every product in the list ends up with exactly the links the list gives it.
    [[nodiscard]] bool saveToDatabasePxrefC(const std::optional<RecordList<kalvoria_product_category_xref_Entity>>& links);
};
