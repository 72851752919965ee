#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_compare_Entity.h"

#include <string>

// The products picked for side-by-side comparison; a product is in the list at most once.
class CompareModel : public BaseDataModel {
public:
    // Every row except those whose product is marked removed.
    RecordList<kalvoria_compare_Entity> getCompares();
    std::shared_ptr<kalvoria_compare_Entity> getCompareByCompareId(int productId);
    // NO when the product is in the list already.
    [[nodiscard]] bool saveToDatabaseCompare(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name);
    [[nodiscard]] bool deleteSingleCompareByCompareId(int productId);
    [[nodiscard]] bool deleteAllCompare();
    // The product's product_publish, 0 when the product table has no such product.
    int getPublishByCompareId(int productId);
};
