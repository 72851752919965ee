#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/DataManager/TableRebuild.h"

// The quote orders made on the device and their lines, and the order upload payload.
class QuoteOrderModel : public BaseDataModel {
public:
    static const TableRebuild::Definition kOrderRebuild;
    static const TableRebuild::Definition kItemRebuild;

    bool updateVersion() override;
    // Sets each order's customer name from its customer row, where that row exists with a name.
    bool refreshCustomerNames();
};
