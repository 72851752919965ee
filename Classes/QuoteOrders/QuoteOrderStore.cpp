#include "Classes/QuoteOrders/QuoteOrderStore.h"

#include "Classes/Config/ConfigManager.h"
#include "Classes/Services/Formatting.h"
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

QuoteOrderStore::QuoteOrderStore(Key)
{
    auto config = ConfigManager::sharedInstance();
    m_isCustomerOnShow = config->isOnShow(ConfigManager::Customers);
    m_isOrderOnShow = config->isOnShow(ConfigManager::QuoteOrders);
}

bool QuoteOrderStore::diffItemCYExist(const kalvoria_product_Entity& product) const
{
    if (!m_currentQuoteOrder || m_currentQuoteOrder->items.empty())
        return false;
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(product.product_id);
    for (const auto& item : m_currentQuoteOrder->items) {
        if (!item->currency || !price || !price->currency || *item->currency != *price->currency)
            return true;
    }
    return false;
}

std::shared_ptr<QuoteOrderEntity> QuoteOrderStore::makeNewOrder() const
{
    auto order = std::make_shared<QuoteOrderEntity>();
    order->isInEdit = true;
    order->discountRat = 100;
    order->setDiscount(-1);
    order->ipAddress = Formatting::getDeviceUDID();
    order->cdate = Formatting::currentTime();
    order->mdate = order->cdate;
    return order;
}

bool QuoteOrderStore::addToOrder(const std::shared_ptr<kalvoria_product_Entity>& product)
{
    if (!m_currentQuoteOrder) {
        if (!m_newQuoteOrder)
            m_newQuoteOrder = makeNewOrder();
        m_currentQuoteOrder = m_newQuoteOrder;
    }
    auto& order = *m_currentQuoteOrder;
    std::shared_ptr<QuoteOrderItemEntity> line;
    for (const auto& item : order.items) {
        bool sameAttributes = !item->attributes || item->attributes->empty() || item->attributes == product->attributes;
        if (item->product && item->product->product_id == product->product_id && sameAttributes) {
            line = item;
            break;
        }
    }
    if (line) {
        line->quantity += product->count;
    } else {
        auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(product->product_id);
        auto item = std::make_shared<QuoteOrderItemEntity>();
        // A line keeps its own copy: later changes of the caller's record stay out of the order.
        item->product = std::make_shared<kalvoria_product_Entity>(*product);
        item->currency = price ? price->currency : std::nullopt;
        order.currency = item->currency;
        item->quantity = product->count;
        item->sku = product->product_sku;
        item->name = product->product_name;
        item->attributes = product->attributes;
        item->price = price ? price->price : 0;
        item->finalPrice = price && price->discount_flag ? price->discount_price : item->price;
        item->cdate = Formatting::currentTime();
        item->mdate = item->cdate;
        item->orderID = order.serial;
        item->serial = 0;
        order.items.push_back(item);
    }
    order.setDiscount(-1);
    order.discountRat = 100;
    return true;
}

void QuoteOrderStore::removeCurrentQuoteOrder()
{
    m_currentQuoteOrder.reset();
    m_newQuoteOrder.reset();
}

bool QuoteOrderStore::saveCurrentQuoteOrder()
{
    bool stored = false;
    if (m_currentQuoteOrder) {
        int id = DataAccessManager::sharedDataModel()->saveQuoteOrderReplacingItems(m_currentQuoteOrder);
        stored = id >= 1;
        if (stored)
            m_currentQuoteOrder->items.clear();
    }
    removeCurrentQuoteOrder();
    return stored;
}

bool QuoteOrderStore::updateOrderTable(const RecordList<kalvoria_customer_Entity>& customers)
{
    auto store = DataAccessManager::sharedDataModel();
    return store && store->updateOrderTable(customers);
}

void QuoteOrderStore::updateOpenOrders(const RecordList<kalvoria_customer_Entity>& customers)
{
    for (const auto& customer : customers) {
        if (!customer)
            continue;
        for (const auto* order : {&m_newQuoteOrder, &m_currentQuoteOrder}) {
            if (*order && (*order)->customer && (*order)->customer->customer_id == customer->pid)
                (*order)->customer->customer_id = customer->customer_id;
        }
    }
}
