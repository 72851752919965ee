#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/DataManager/TableRebuild.h"
#include "Database/Records/kalvoria_product_price_Entity.h"

#include <unordered_map>
#include <vector>

// One price record per product, with its discount.
class PriceModel : public BaseDataModel {
public:
    static const TableRebuild::Definition kRebuild;

    bool updateVersion() override;

    // The product's price (the last row wins); the empty record when it has none. The discount
    // applies when now lies within its dates (both inclusive) and the price is not negative.
    std::shared_ptr<kalvoria_product_price_Entity> getPriceEntityByProductId(int productId);
    // The same records for many products in a few queries; a product without a price row is
    // left out.
    std::unordered_map<int, std::shared_ptr<kalvoria_product_price_Entity>> getPriceEntitiesByProductIds(const std::vector<int>& ids);
    [[nodiscard]] bool saveToDatabasePrice(const std::optional<RecordList<kalvoria_product_price_Entity>>& prices);
};
