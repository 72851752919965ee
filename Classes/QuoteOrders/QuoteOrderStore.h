#pragma once

// Stand-in until the quote order store is built: it keeps the module switch and moves the stored
// orders after a customer upload; it has no current or waiting order yet.

#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_customer_Entity.h"

#include <memory>

class QuoteOrderStore {
    struct Key { };

public:
    static std::shared_ptr<QuoteOrderStore> sharedQuoteOrderStore();
    static void freeInstance();

    explicit QuoteOrderStore(Key) { }

    bool isCustomerOnShow() const { return m_isCustomerOnShow; }
    void setIsCustomerOnShow(bool value) { m_isCustomerOnShow = value; }

    // The stored orders of each device-side customer (pid) take its server id (customer_id); a
    // unit of work that the caller has open decides whether that stays.
    [[nodiscard]] bool updateOrderTable(const RecordList<kalvoria_customer_Entity>& customers);
    // Once that unit has committed: the current and the waiting order follow their customer.
    void updateOpenOrders(const RecordList<kalvoria_customer_Entity>& customers);

private:
    bool m_isCustomerOnShow = false;
};
