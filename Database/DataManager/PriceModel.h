#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/DataManager/TableRebuild.h"
#include "Database/Records/kalvoria_product_price_Entity.h"

// One price record per product, with its discount.
class PriceModel : public BaseDataModel {
public:
    static const TableRebuild::Definition kRebuild;

    bool updateVersion() override;

    // The product's price (the last row wins); the empty record when it has none. The discount
    // applies when now lies within its dates (both inclusive) and the price is not negative.
    std::shared_ptr<kalvoria_product_price_Entity> getPriceEntityByProductId(int productId);
    [[nodiscard]] bool saveToDatabasePrice(const std::optional<RecordList<kalvoria_product_price_Entity>>& prices);
};
