#pragma once

#include "Database/DataManager/BaseDataModel.h"

// The library files that belong to a product, linked by SKU.
class ProductMaterialModel : public BaseDataModel {
public:
    static constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS kalvoria_product_related_file (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, file_id INTEGER NOT NULL, product_sku varchar)";

    bool updateVersion() override;
};
