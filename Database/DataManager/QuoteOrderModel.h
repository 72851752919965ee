#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/DataManager/TableRebuild.h"
#include "Database/Records/QuoteOrderEntity.h"
#include "Database/Records/QuoteOrderItemEntity.h"
#include "Database/Records/kalvoria_customer_Entity.h"

#include <nlohmann/json.hpp>

#include <string>

class CustomerModel;
class DataBaseResultSet;
class ProductModel;

// The quote orders made on the device and their lines, and the order upload payload. Orders are
// never fetched from the server. A line's id is unique over all orders.
class QuoteOrderModel : public BaseDataModel {
public:
    static const TableRebuild::Definition kOrderRebuild;
    static const TableRebuild::Definition kItemRebuild;

    bool updateVersion() override;
    // Sets each order's customer name from its customer row, where that row exists with a name.
    bool refreshCustomerNames();

    // kind 1 submitted, 2 not submitted, other all; newest creation time first.
    RecordList<QuoteOrderEntity> fetchQuoteOrders(int kind, const std::optional<std::string>& search);
    // None for order id 0.
    std::optional<RecordList<QuoteOrderItemEntity>> fetchQuoteOrderItemsWithQuoteOrder(int orderId);
    // The order's id, 0 on failure (what was written before the failure stays written).
    int saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order);
    // Replaces the order's stored lines by its current ones and saves it, as one unit: on
    // failure the stored order and lines are as they were, and so are the ids in the records.
    int saveQuoteOrderReplacingItems(const std::shared_ptr<QuoteOrderEntity>& order);
    // A line with serial 0 gets the next free line id; it keeps its orderID.
    bool saveQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item);
    bool removeQuoteOrder(int orderId);
    bool removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item);
    bool removeQuoteOrderItemsByQuoteOrderID(int orderId);
    void setQuoteOrdersToUploaded(int orderId);
    bool updateOrderTable(const std::optional<RecordList<kalvoria_customer_Entity>>& customers);

    // {"order":[...]} of the orders not yet uploaded (only orderId's when it is not 0).
    std::string fetchQuoteOrdersDicString(int orderId);
    nlohmann::ordered_json fetchUnsubmittedQuoteOrdersDic(int orderId);
    nlohmann::ordered_json fetchQuoteOrderItemsDicWithQuoteOrder(int orderId);

    // "<account>_yyMMddHHmmss".
    std::string generateNewOrderNumber();
    int retriveMaxOrderID();
    int retriveMaxOrderItemID();

    // The table models that the reads take customers and products from.
    void setLookups(std::weak_ptr<CustomerModel> customers, std::weak_ptr<ProductModel> products);

private:
    bool saveItem(QuoteOrderItemEntity& item, int orderId);
    std::shared_ptr<CustomerModel> customers() const;
    std::shared_ptr<ProductModel> products() const;

    std::weak_ptr<CustomerModel> m_customers;
    std::weak_ptr<ProductModel> m_products;
};
