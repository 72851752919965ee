#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/DataManager/TableRebuild.h"
#include "Database/Records/QuoteOrderEntity.h"
#include "Database/Records/QuoteOrderItemEntity.h"
#include "Database/Records/kalvoria_customer_Entity.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <vector>
#include <optional>
#include <string>

class CustomerModel;
class DataBaseResultSet;
class ProductModel;

// The quote orders made on the device and their lines, and the order upload payload. Orders are
// never fetched from the server. A line's id is unique over all orders. Order and line ids are
// 64-bit, as SQLite keeps them.
class QuoteOrderModel : public BaseDataModel {
public:
    static const TableRebuild::Definition kOrderRebuild;
    static const TableRebuild::Definition kItemRebuild;

    bool updateVersion() override;
    // Sets each order's customer name from its customer row, where that row exists with a name.
    bool refreshCustomerNames();

    // kind 1 submitted, 2 not submitted, other all; newest creation time first. An order whose
    // lines cannot be read fails the whole list (the empty list). A limit other than 0 reads only
    // that many, the first of the same order.
    RecordList<QuoteOrderEntity> fetchQuoteOrders(int kind, const std::optional<std::string>& search, std::size_t limit = 0);
    // The ids of fetchQuoteOrders(kind, search) in its order, and whether one of those orders could
    // be submitted: not uploaded, with lines and, when namesCount, a customer name. None when a
    // read failed.
    struct Listing {
        std::vector<std::int64_t> ids;
        bool anySubmittable = false;
    };
    std::optional<Listing> fetchQuoteOrderListing(int kind, const std::optional<std::string>& search, bool namesCount);
    // The orders of these ids with their lines, by id; one that is gone or whose lines cannot be
    // read is missing.
    std::map<std::int64_t, std::shared_ptr<QuoteOrderEntity>> fetchQuoteOrdersByIds(const std::vector<std::int64_t>& ids);
    // None for order id 0 and when the lines cannot be read.
    std::optional<RecordList<QuoteOrderItemEntity>> fetchQuoteOrderItemsWithQuoteOrder(std::int64_t orderId);
    // The order's id, 0 on failure. A new order (serial 0) and its new lines (serial 0) take the
    // ids after the largest stored ones, read and inserted in one exclusive unit of work; they are
    // inserted, never written over a stored row. All or nothing: on failure nothing is written and
    // the records keep the ids and number they had.
    [[nodiscard]] std::int64_t saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order);
    // Replaces the order's stored lines by its current ones and saves it, as one unit.
    [[nodiscard]] std::int64_t saveQuoteOrderReplacingItems(const std::shared_ptr<QuoteOrderEntity>& order);
    // A line with serial 0 gets the next free line id; it keeps its orderID.
    [[nodiscard]] bool saveQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item);
    // The order and its lines, all or nothing.
    [[nodiscard]] bool removeQuoteOrder(std::int64_t orderId);
    [[nodiscard]] bool removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item);
    // Deletes the stored line and rewrites its order's total, list total and discounted total
    // from the lines left, in one transaction.
    [[nodiscard]] bool removeQuoteOrderItemKeepingTotals(const std::shared_ptr<QuoteOrderItemEntity>& item);
    [[nodiscard]] bool removeQuoteOrderItemsByQuoteOrderID(std::int64_t orderId);
    [[nodiscard]] bool setQuoteOrdersToUploaded(std::int64_t orderId);
    // One statement for any number of ids: none is marked unless all are.
    [[nodiscard]] bool setQuoteOrderListToUploaded(const std::vector<std::int64_t>& orderIds);
    [[nodiscard]] bool updateOrderTable(const std::optional<RecordList<kalvoria_customer_Entity>>& customers);

    // {"order":[...]} of the orders not yet uploaded (only orderId's when it is not 0); none when
    // a read failed, so that a partial list is never sent and then marked as uploaded.
    [[nodiscard]] std::optional<std::string> fetchQuoteOrdersDicString(std::int64_t orderId);
    std::optional<nlohmann::ordered_json> fetchUnsubmittedQuoteOrdersDic(std::int64_t orderId);
    std::optional<nlohmann::ordered_json> fetchQuoteOrderItemsDicWithQuoteOrder(std::int64_t orderId);

    // "<account>_yyMMddHHmmss".
    std::string generateNewOrderNumber();
    // The largest stored id, 0 for an empty table; none when the read failed.
    std::optional<std::int64_t> retriveMaxOrderID();
    std::optional<std::int64_t> retriveMaxOrderItemID();

    // The table models that the reads take customers and products from.
    void setLookups(std::weak_ptr<CustomerModel> customers, std::weak_ptr<ProductModel> products);

private:
    static std::string listCondition(int kind, const std::optional<std::string>& search, std::vector<DataBaseValue>& values);
    // Orders with their lines; an order whose lines cannot be read fails the whole list, or is
    // left out when skipUnreadable.
    RecordList<QuoteOrderEntity> readOrders(const std::shared_ptr<DataBaseResultSet>& rows, bool skipUnreadable = false);
    std::optional<RecordList<QuoteOrderItemEntity>> readItems(std::int64_t orderId);
    // The steps of a save, inside the caller's unit of work.
    bool writeOrder(QuoteOrderEntity& order);
    bool writeItem(QuoteOrderItemEntity& item, std::int64_t orderId);
    std::shared_ptr<CustomerModel> customers() const;
    std::shared_ptr<ProductModel> products() const;

    std::weak_ptr<CustomerModel> m_customers;
    std::weak_ptr<ProductModel> m_products;
};
