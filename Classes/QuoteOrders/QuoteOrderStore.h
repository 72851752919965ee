#pragma once

#include "Classes/QuoteOrders/QuoteOrderStoreDelegate.h"
#include "Database/Records/QuoteOrderEntity.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_customer_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Network/NetworkRecDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The one model of quote orders: the order being edited (curQuoteOrder) and a new order started
// from the catalogue that no order screen has taken over yet (addQuoteOrder, then also the
// current one); products merged into the current order's lines; save and discard of the current
// order; the stored orders through the data access facade; their upload, after a background login
// when the session is offline; and the move of orders to a customer's server id after a customer
// upload. It tells its delegate (held weakly: the order screen or list that appeared last) how an
// upload ended.
//
// Rules:
// - One instance per session: sharedQuoteOrderStore() makes it, reading the module switches of
//   the configuration; freeInstance() at logout drops it with its orders.
// - The current order keeps records of its own: a product added is copied into its line.
// - A failed save changes nothing: the current and the waiting order stay, the stored lines too.
// - It knows whether the current order holds lines not stored, so that ending the application
//   can ask first.
// - Each upload marks as uploaded exactly the orders its text held, and only on "200"; uploads in
//   flight at once never mark each other's orders. Every upload ends with one report to the
//   delegate, except a "207" reply, which only the application's locked-user handler hears.
// - Main thread only.
class QuoteOrderStore : public NetworkRecDelegate, public std::enable_shared_from_this<QuoteOrderStore> {
    struct Key { };

public:
    static constexpr int kUploadCommand = 518;
    static constexpr int kLoginCommand = 258;
    // The status of a report of a failure found on the device (nobody signed in, the orders could
    // not be read), never one of the server's.
    static constexpr const char* kDeviceFailureStatus = "-1";
    static constexpr int kWaitsForLogin = 2;

    // Quantities never wrap: a sum past the largest int stays at it.
    static int addQuantities(int quantity, int more);

    static std::shared_ptr<QuoteOrderStore> sharedQuoteOrderStore();
    // The store if one was made, without making one (for screens going away after a logout).
    static std::shared_ptr<QuoteOrderStore> existingInstance();
    static void freeInstance();

    explicit QuoteOrderStore(Key) { }

    void loadByConfig();
    bool isCustomerOnShow() const { return m_isCustomerOnShow; }
    void setIsCustomerOnShow(bool value) { m_isCustomerOnShow = value; }
    bool isOrderOnShow() const { return m_isOrderOnShow; }
    // An upload is sent and not yet answered, or waits for its background login.
    bool submitting() const { return !m_uploadsInFlight.empty() || m_loginInFlight; }
    int needWork() const { return m_needWork; }
    // The order of the latest upload started (0 all), -1 once none is under way.
    std::int64_t currentQuoteOrderId() const { return m_currentQuoteOrderId; }

    const std::shared_ptr<QuoteOrderEntity>& curQuoteOrder() const { return m_curQuoteOrder; }
    void setCurQuoteOrder(std::shared_ptr<QuoteOrderEntity> order);
    const std::shared_ptr<QuoteOrderEntity>& addQuoteOrder() const { return m_addQuoteOrder; }
    void setAddQuoteOrder(std::shared_ptr<QuoteOrderEntity> order) { m_addQuoteOrder = std::move(order); }
    // The names the catalogue reads them by.
    const std::shared_ptr<QuoteOrderEntity>& currentQuoteOrder() const { return m_curQuoteOrder; }
    const std::shared_ptr<QuoteOrderEntity>& waitingQuoteOrder() const { return m_addQuoteOrder; }
    std::shared_ptr<QuoteOrderStoreDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<QuoteOrderStoreDelegate> delegate) { m_delegate = std::move(delegate); }

    // The waiting new order, made when there is none.
    const std::shared_ptr<QuoteOrderEntity>& createNewQuoteOrder();
    // YES when a line of the order being edited has a currency other than the product's price;
    // a line or a price without a currency counts as other.
    bool diffItemCYExist(const kalvoria_product_Entity& product) const;
    // Adds a copy of the product (count and attributes set by the caller) to the order being
    // edited, merging it into the first line of that product whose attributes match or are empty.
    bool addToOrder(const std::shared_ptr<kalvoria_product_Entity>& product);
    void removeCurrentQuoteOrder();
    // Stores the current order with exactly its lines; YES when it was stored. Only then are the
    // current and the waiting order dropped.
    [[nodiscard]] bool saveCurrentQuoteOrder();
    // Whether the current order holds lines that are not stored: it is new and has lines, or
    // lines were added to it since it became current or was last stored.
    bool holdsUnstoredLines() const;

    // Stores the order with exactly its lines, in one unit of work; its id, 0 when nothing was
    // stored (nothing changed then).
    [[nodiscard]] std::int64_t storeOrder(const std::shared_ptr<QuoteOrderEntity>& order);
    // The published customer that a customer field reading `name` names: the order's own while it
    // bears that name (a namesake may exist), else the one found by the exact name; none for an
    // empty name or one that names nobody.
    static std::shared_ptr<kalvoria_customer_Entity> customerNamed(const QuoteOrderEntity& order, const std::string& name);
    struct Saved {
        std::int64_t id = 0;
        // The language key of why nothing was stored.
        const char* refusal = nullptr;
    };
    // The order screen's Save of an order whose customer field reads `customerName`: the customer
    // it names becomes the order's, and the order is stored. Refused, with nothing stored, when
    // customers are shown and a name names nobody ("CUSTOMERNOTEXIST"), or when the write fails
    // ("FAILED"); an empty name stores the order without customer.
    [[nodiscard]] Saved saveEditedOrder(const std::shared_ptr<QuoteOrderEntity>& order, const std::string& customerName,
                                        bool customersShown);
    // That Save of the current order, which no screen shows, under its own customer's name; once
    // it is stored the current and the waiting order are dropped.
    [[nodiscard]] Saved saveCurrentQuoteOrderAsEdited();

    RecordList<QuoteOrderEntity> fetchQuoteOrders(int kind, const std::optional<std::string>& search, std::size_t limit = 0);
    [[nodiscard]] bool removeQuoteOrder(std::int64_t orderId);
    [[nodiscard]] bool setQuoteOrdersUploaded(std::int64_t orderId);
    [[nodiscard]] std::optional<std::string> fetchQuoteOrdersDicString(std::int64_t orderId);
    // The product's unit price now: the discount price while its discount runs, else the list price.
    double retriveProductPriceWithProductID(int productId, int count);

    // Uploads the order (0: every order not yet uploaded), logging in first when offline; the
    // delegate hears the outcome. Without a session it is told at once.
    void startUploadQuoteOrder(std::int64_t orderId);

    // The stored orders of each device-side customer (pid) take its server id (customer_id),
    // inside the unit of work that the caller has open.
    [[nodiscard]] bool updateOrderTable(const RecordList<kalvoria_customer_Entity>& customers);
    // Once that unit has committed: the waiting and the current order follow their customer, and
    // the map of device-side to server ids is kept for the order screens.
    void updateOpenOrders(const RecordList<kalvoria_customer_Entity>& customers);
    // Device-side customer id -> server id, of the last customer upload.
    const std::map<int, int>& customerIdMap() const { return m_customerIdMap; }
    // Moves the order's customer to its server id when the last upload gave it one.
    void moveToServerCustomer(QuoteOrderEntity& order) const;

    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply) override;

private:
    void requestUploadQuoteOrder(std::int64_t orderId);
    void uploadQuoteOrdersFinished(const NetBaseRst& reply);
    void loginFinished(const NetBaseRst& reply);
    void report(const std::string& status, const std::optional<std::string>& message);
    void forgetUploadIfIdle();

    bool m_isCustomerOnShow = true;
    bool m_isOrderOnShow = true;
    int m_needWork = 0;
    std::int64_t m_currentQuoteOrderId = -1;
    std::shared_ptr<QuoteOrderEntity> m_curQuoteOrder;
    std::shared_ptr<QuoteOrderEntity> m_addQuoteOrder;
    std::weak_ptr<QuoteOrderStoreDelegate> m_delegate;
    // Request tag -> the ids of the orders its text holds.
    std::map<int, std::vector<std::int64_t>> m_uploadsInFlight;
    bool m_loginInFlight = false;
    std::map<int, int> m_customerIdMap;
    // Lines were added to the current order since it became current or was last stored.
    bool m_linesAdded = false;
};
