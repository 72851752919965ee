#include "Classes/QuoteOrders/QuoteOrderStore.h"

namespace {

std::shared_ptr<QuoteOrderStore>& instance()
{
    static std::shared_ptr<QuoteOrderStore> model;
    return model;
}

}

std::shared_ptr<QuoteOrderStore> QuoteOrderStore::sharedQuoteOrderStore()
{
    auto& model = instance();
    if (!model)
        model = std::make_shared<QuoteOrderStore>(Key{});
    return model;
}

void QuoteOrderStore::freeInstance()
{
    instance().reset();
}
