#include "Classes/QuoteOrders/QuoteOrderStore.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Platform/Foundation/SharedInstance.h"

namespace {

constinit core::SharedInstance<QuoteOrderStore> g_shared;

}

std::shared_ptr<QuoteOrderStore> QuoteOrderStore::sharedQuoteOrderStore()
{
    return g_shared.get([] { return std::make_shared<QuoteOrderStore>(Key{}); });
}

void QuoteOrderStore::freeInstance()
{
    g_shared.set(nullptr);
}

bool QuoteOrderStore::updateOrderTable(const RecordList<kalvoria_customer_Entity>& customers)
{
    auto store = DataAccessManager::sharedDataModel();
    return store && store->updateOrderTable(customers);
}

void QuoteOrderStore::updateOpenOrders(const RecordList<kalvoria_customer_Entity>& customers)
{
    // Stand-in until the quote order store is built: no current or waiting order to move.
    (void)customers;
}
