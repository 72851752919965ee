// A second process for the store tests: order-writer CLIENT COUNT LABEL saves COUNT new orders of
// two lines each for CLIENT, in the Documents folder of the environment, with LABEL as their
// customer name and their lines' SKU. Exits 0 when every save answered an id.
#include "Core/CurrentSession.h"
#include "Core/KalvoriaIdentity.h"
#include "Database/DataManager/DataAccessManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    KalvoriaIdentity::install();
    if (argc != 4)
        return 2;
    std::string client = argv[1];
    int count = std::atoi(argv[2]);
    std::string label = argv[3];
    CurrentSession::publish({.accountID = "writer", .clientID = client});
    auto store = DataAccessManager::sharedDataModel();
    if (!store->hasModels())
        return 3;
    for (int i = 0; i < count; ++i) {
        auto order = std::make_shared<QuoteOrderEntity>();
        order->customer->customer_name = label;
        order->cdate = std::string("01/05/2026 09:00:00");
        for (int line = 0; line < 2; ++line) {
            auto item = std::make_shared<QuoteOrderItemEntity>();
            item->sku = label;
            item->quantity = line + 1;
            order->items.push_back(item);
        }
        if (store->saveQuoteOrder(order) == 0) {
            std::fprintf(stderr, "order %d of %s was not saved\n", i, label.c_str());
            return 1;
        }
    }
    return 0;
}
