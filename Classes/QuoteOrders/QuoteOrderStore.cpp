#include "Classes/QuoteOrders/QuoteOrderStore.h"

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
