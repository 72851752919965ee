#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Database/Records/kalvoria_product_related_Entity.h"

// The related products of a product, named by SKU.
class ProductRelatedModel : public BaseDataModel {
public:
    // None when the product has no related SKU text of 2 characters or more.
    std::optional<RecordList<kalvoria_product_Entity>> getrelatedProductIDsByProductid(int productId);
    [[nodiscard]] bool saveToDatabaseProductrelated(const std::optional<RecordList<kalvoria_product_related_Entity>>& related);
};
