#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_library_files_Entity.h"
#include "Database/Records/kalvoria_product_related_files_Entity.h"

// The library files that belong to a product, linked by SKU.
class ProductMaterialModel : public BaseDataModel {
public:
    static constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS kalvoria_product_related_file (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, file_id INTEGER NOT NULL, product_sku varchar)";

    bool updateVersion() override;

    // The shown library files linked to the product's SKU, by title.
    RecordList<kalvoria_library_files_Entity> getProductRelatedFilesByProductId(int productId);
    // Replaces every link; NO and nothing changed for no list or an empty one.
    [[nodiscard]] bool saveToDatabaseProductRelatedFile(const std::optional<RecordList<kalvoria_product_related_files_Entity>>& links);
};
