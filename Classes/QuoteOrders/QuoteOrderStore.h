#pragma once

// Stand-in until the quote order store is built: the operations by which the catalogue adds
// products to the order being edited, over an order held in memory, and the move of orders to
// their customers' server ids after a customer upload.

#include "Database/Records/QuoteOrderEntity.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_customer_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include <memory>

class QuoteOrderStore {
    struct Key { };

public:
    // Makes the store with the customers-shown and orders-shown flags of the configuration.
    static std::shared_ptr<QuoteOrderStore> sharedQuoteOrderStore();
    static void freeInstance();

    explicit QuoteOrderStore(Key);

    bool isCustomerOnShow() const { return m_isCustomerOnShow; }
    void setIsCustomerOnShow(bool value) { m_isCustomerOnShow = value; }
    bool isOrderOnShow() const { return m_isOrderOnShow; }
    int currentOrderId() const { return m_currentOrderId; }

    // YES when a line of the order being edited has a currency other than the product's price.
    bool diffItemCYExist(const kalvoria_product_Entity& product) const;
    // Adds the product (count and attributes set by the caller) to the order being edited.
    bool addToOrder(const std::shared_ptr<kalvoria_product_Entity>& product);
    void removeCurrentQuoteOrder();
    [[nodiscard]] bool saveCurrentQuoteOrder();

    // The stored orders of each device-side customer (pid) take its server id (customer_id); a
    // unit of work that the caller has open decides whether that stays.
    [[nodiscard]] bool updateOrderTable(const RecordList<kalvoria_customer_Entity>& customers);
    // Once that unit has committed: the waiting and the current order follow their customer.
    void updateOpenOrders(const RecordList<kalvoria_customer_Entity>& customers);

    const std::shared_ptr<QuoteOrderEntity>& currentQuoteOrder() const { return m_currentQuoteOrder; }
    const std::shared_ptr<QuoteOrderEntity>& waitingQuoteOrder() const { return m_newQuoteOrder; }

private:
    std::shared_ptr<QuoteOrderEntity> makeNewOrder() const;

    bool m_isCustomerOnShow = false;
    bool m_isOrderOnShow = false;
    int m_currentOrderId = -1;
    std::shared_ptr<QuoteOrderEntity> m_currentQuoteOrder;
    std::shared_ptr<QuoteOrderEntity> m_newQuoteOrder;
};
