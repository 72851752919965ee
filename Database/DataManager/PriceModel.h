#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/DataManager/TableRebuild.h"
#include "Database/Records/kalvoria_product_price_Entity.h"

// One price record per product, with its discount.
class PriceModel : public BaseDataModel {
public:
    static const TableRebuild::Definition kRebuild;

    bool updateVersion() override;
};
