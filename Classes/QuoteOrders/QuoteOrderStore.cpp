/*
 * Keeps the quote order being built or edited in memory, saves orders to the local database and
 * uploads saved orders to the server. A new order waits in its own slot and is often the current
 * one too, so both slots may point to one object. An upload goes out at once when the session is
 * online; when it is offline a login is sent first and its success starts the upload. Replies are
 * matched to what was sent by their request tag, and the outcome goes to the delegate through
 * report().
 */
#include "Classes/QuoteOrders/QuoteOrderStore.h"

#include "Config/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Core/Formatting.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Database/DataManager/CustomerModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/LoginRst.h"
#include "Network/NetworkModel.h"
#include "Network/RequestLogin.h"
#include "Network/RequestUploadQuoteOrder.h"

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SharedInstance.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace {

// constinit has the holder initialized statically, so code that runs during startup can use it
// whatever the order of the files.
constinit core::SharedInstance<QuoteOrderStore> g_shared;

// Login types as the session stores them. startUploadQuoteOrder chooses its path by them and
// loginFinished sets them.
constexpr int kOnline = 1;
constexpr int kOffline = 2;
constexpr int kSignedOut = -1;

// A missing text and an empty one count as equal, so a product without attributes matches whether
// the field is unset or "".
bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    return a.value_or("") == b.value_or("");
}

// The ids of the orders that an upload text holds.
std::vector<std::int64_t> orderIdsOf(const std::string& text)
{
    std::vector<std::int64_t> ids;
    // Parsing runs without exceptions: bad text gives a discarded value, which is no object, and
    // the function returns an empty list.
    auto payload = nlohmann::json::parse(text, nullptr, false);
    if (!payload.is_object() || !payload.contains("order") || !payload["order"].is_array())
        return ids;
    for (const auto& order : payload["order"]) {
        // The type is checked first because get() throws on a value of another kind. An entry with
        // a missing or textual id is skipped and the rest still count.
        if (order.is_object() && order.contains("order_id") && order["order_id"].is_number_integer())
            ids.push_back(order["order_id"].get<std::int64_t>());
    }
    return ids;
}

}

// The sum is made in long long, since int overflow is undefined, and then held to the int range:
// 2147483640 plus 10 gives 2147483647.
int QuoteOrderStore::addQuantities(int quantity, int more)
{
    long long sum = static_cast<long long>(quantity) + more;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::shared_ptr<QuoteOrderStore> QuoteOrderStore::sharedQuoteOrderStore()
{
    // The store must be owned by a shared_ptr, because the requests take shared_from_this() as
    // their receiver. Its config is loaded before it is handed out.
    return g_shared.get([] {
        auto store = std::make_shared<QuoteOrderStore>(Key{});
        store->loadByConfig();
        return store;
    });
}

std::shared_ptr<QuoteOrderStore> QuoteOrderStore::existingInstance()
{
    return g_shared.existing();
}

void QuoteOrderStore::freeInstance()
{
    g_shared.set(nullptr);
}

void QuoteOrderStore::loadByConfig()
{
    auto config = ConfigManager::sharedInstance();
    m_isCustomerOnShow = config->isOnShow(ConfigManager::Customers);
    m_isOrderOnShow = config->isOnShow(ConfigManager::QuoteOrders);
}

// Repeated calls return the same pending order until removeCurrentQuoteOrder drops it. The result
// refers to the member itself, so a caller that needs the order beyond that must copy the pointer.
// The order does not become the current one here.
const std::shared_ptr<QuoteOrderEntity>& QuoteOrderStore::createNewQuoteOrder()
{
    if (!m_addQuoteOrder) {
        auto order = std::make_shared<QuoteOrderEntity>();
        order->isInEdit = true;
        order->discountRat = 100;
        order->setDiscount(-1);
        // The device that made the order, by its network hardware; a machine without one names none.
        auto hardware = core::DeviceInfo::primaryHardwareAddress();
        order->ipAddress = hardware ? core::Crypto::md5Hex(*hardware) : std::string();
        order->uploaded = false;
        order->cdate = Formatting::currentTime();
        order->mdate = Formatting::currentTime();
        m_addQuoteOrder = std::move(order);
    }
    return m_addQuoteOrder;
}

void QuoteOrderStore::setCurQuoteOrder(std::shared_ptr<QuoteOrderEntity> order)
{
    // The flag belongs to the current order, so another order starts without it, while setting the
    // same order again keeps it.
    if (order != m_curQuoteOrder)
        m_linesAdded = false;
    m_curQuoteOrder = std::move(order);
}

// Tells whether the product's currency differs from that of some line in the current order. An
// unknown currency on either side counts as different, so a product without a price entry gives
// true as soon as the order has a line. An empty order gives false.
bool QuoteOrderStore::diffItemCYExist(const kalvoria_product_Entity& product) const
{
    if (!m_curQuoteOrder || m_curQuoteOrder->items.empty())
        return false;
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(product.product_id);
    for (const auto& item : m_curQuoteOrder->items) {
        if (!item || !item->currency || !price || !price->currency || *item->currency != *price->currency)
            return true;
    }
    return false;
}

// The quantity has no influence. With price 100, discount_price 80 and the flag set the result is
// 80, without the flag 100, and without a price entry 0.
double QuoteOrderStore::retriveProductPriceWithProductID(int productId, int count)
{
    (void)count;
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(productId);
    if (!price)
        return 0;
    return price->discount_flag ? price->discount_price : price->price;
}

bool QuoteOrderStore::addToOrder(const std::shared_ptr<kalvoria_product_Entity>& product)
{
    if (!product)
        return false;
    if (!m_curQuoteOrder)
        setCurQuoteOrder(createNewQuoteOrder());
    // Set after setCurQuoteOrder, which clears the flag when the order changes.
    m_linesAdded = true;
    auto& order = *m_curQuoteOrder;
    std::shared_ptr<QuoteOrderItemEntity> match;
    for (const auto& item : order.items) {
        // A line without attributes takes in the product whatever its attributes are; a line with
        // "red" takes in only "red", so "blue" becomes a line of its own. The first matching line
        // wins.
        bool anyAttributes = !item->attributes || item->attributes->empty();
        if (item->product && item->product->product_id == product->product_id && (anyAttributes || sameText(item->attributes, product->attributes))) {
            match = item;
            break;
        }
    }
    if (match) {
        // Only the quantity changes; the line keeps the price and currency it was created with.
        match->quantity = addQuantities(match->quantity, product->count);
    } else {
        auto store = DataAccessManager::sharedDataModel();
        auto price = store->getPriceEntityByProductId(product->product_id);
        auto item = std::make_shared<QuoteOrderItemEntity>();
        // The line gets its own copy, so later changes to the caller's product, such as its count,
        // do not reach the order.
        item->product = std::make_shared<kalvoria_product_Entity>(*product);
        item->currency = price ? price->currency : std::nullopt;
        // The order takes the currency of the line added last, or none if that product has no
        // price entry.
        order.currency = item->currency;
        item->quantity = product->count;
        item->sku = product->product_sku;
        item->name = product->product_name;
        item->attributes = product->attributes;
        item->price = price ? price->price : 0;
        item->finalPrice = retriveProductPriceWithProductID(product->product_id, product->count);
        if (order.serial != 0) {
            // The line takes its id now, past every stored line and every line of this order.
            item->orderID = order.serial;
            // With newItemIndex() at 6 and a stored maximum of 9 the id is max(5, 9) + 1 = 10;
            // with 13 and 9 it is 13. If the maximum can't be read, the line keeps its initial
            // serial.
            if (auto stored = store->retriveMaxOrderItemID())
                item->serial = std::max(order.newItemIndex() - 1, *stored) + 1;
        }
        item->cdate = Formatting::currentTime();
        item->mdate = item->cdate;
        order.items.push_back(std::move(item));
    }
    // Any change of the lines, merged or new, puts the discount back to the values a new order
    // starts with.
    order.setDiscount(-1);
    order.discountRat = 100;
    return true;
}

// Empties the current slot and drops a pending new order. The delegate is asked to close its view
// only when no new order was pending.
void QuoteOrderStore::removeCurrentQuoteOrder()
{
    setCurQuoteOrder(nullptr);
    if (m_addQuoteOrder) {
        m_addQuoteOrder.reset();
        return;
    }
    if (auto listener = delegate())
        listener->popSelfView();
}

bool QuoteOrderStore::saveCurrentQuoteOrder()
{
    // A failed save returns before anything is cleared, so the order stays current with its lines
    // and can be saved again.
    if (!m_curQuoteOrder || storeOrder(m_curQuoteOrder) < 1)
        return false;
    // Must come before removeCurrentQuoteOrder, which nulls the pointer used here. Other holders
    // of the order see it without lines from now on.
    m_curQuoteOrder->items.clear();
    removeCurrentQuoteOrder();
    return true;
}

bool QuoteOrderStore::holdsUnstoredLines() const
{
    // Serial 0 marks an order that was never stored. A stored order counts only if addToOrder ran
    // since it became current or was last stored.
    return m_curQuoteOrder && m_curQuoteOrder->hasItems() && (m_curQuoteOrder->serial == 0 || m_linesAdded);
}

std::int64_t QuoteOrderStore::storeOrder(const std::shared_ptr<QuoteOrderEntity>& order)
{
    auto id = DataAccessManager::sharedDataModel()->saveQuoteOrderReplacingItems(order);
    if (id > 0 && order == m_curQuoteOrder)
        m_linesAdded = false;
    return id;
}

std::shared_ptr<kalvoria_customer_Entity> QuoteOrderStore::customerNamed(const QuoteOrderEntity& order, const std::string& name)
{
    if (name.empty())
        return nullptr;
    // The order's own customer goes before the lookup, so when two customers share a name the
    // order keeps the one it has. A customer_id of 0 counts as no customer.
    if (order.customer && order.customer->customer_id != 0 && order.customer->customer_name == name)
        return order.customer;
    auto found = DataAccessManager::sharedDataModel()->customerModel()->getCustomerByCustomerName(name);
    return found && found->customer_id != 0 ? found : nullptr;
}

// Returns the stored id with a null text, or id 0 or below with the language key of the failure.
// Only a name that is filled in but matches no customer blocks the save, and only while customers
// are shown; an empty name leaves the order's customer as it is.
QuoteOrderStore::Saved QuoteOrderStore::saveEditedOrder(const std::shared_ptr<QuoteOrderEntity>& order, const std::string& customerName,
                                                        bool customersShown)
{
    if (!order)
        return {0, "FAILED"};
    auto customer = customerNamed(*order, customerName);
    if (customersShown && !customer && !customerName.empty())
        return {0, "CUSTOMERNOTEXIST"};
    if (customersShown && customer)
        order->customer = customer;
    auto id = storeOrder(order);
    return {id, id > 0 ? nullptr : "FAILED"};
}

QuoteOrderStore::Saved QuoteOrderStore::saveCurrentQuoteOrderAsEdited()
{
    // This copy keeps the order alive after removeCurrentQuoteOrder lets go of it. It is not null
    // where the lines are cleared, since a null order yields id 0.
    auto order = m_curQuoteOrder;
    auto name = order && order->customer ? order->customer->customer_name.value_or("") : std::string();
    auto saved = saveEditedOrder(order, name, m_isCustomerOnShow);
    if (saved.id > 0) {
        order->items.clear();
        removeCurrentQuoteOrder();
    }
    return saved;
}

RecordList<QuoteOrderEntity> QuoteOrderStore::fetchQuoteOrders(int kind, const std::optional<std::string>& search, std::size_t limit)
{
    return DataAccessManager::sharedDataModel()->fetchQuoteOrders(kind, search, limit);
}

bool QuoteOrderStore::removeQuoteOrder(std::int64_t orderId)
{
    return DataAccessManager::sharedDataModel()->removeQuoteOrder(orderId);
}

bool QuoteOrderStore::setQuoteOrdersUploaded(std::int64_t orderId)
{
    return DataAccessManager::sharedDataModel()->setQuoteOrdersToUploaded(orderId);
}

std::optional<std::string> QuoteOrderStore::fetchQuoteOrdersDicString(std::int64_t orderId)
{
    return DataAccessManager::sharedDataModel()->fetchQuoteOrdersDicString(orderId);
}

void QuoteOrderStore::startUploadQuoteOrder(std::int64_t orderId)
{
    // Set before the login check, because after an offline start loginFinished reads the order to
    // upload from here.
    m_currentQuoteOrderId = orderId;
    auto session = LoginMode::sharedInstance();
    if (session->loginType() == kOnline) {
        requestUploadQuoteOrder(orderId);
        return;
    }
    if (session->loginType() != kOffline) {
        forgetUploadIfIdle();
        report(kDeviceFailureStatus, Language::stringWithName("SIGNINTOSUBMITORDERS"));
        return;
    }
    m_needWork = kWaitsForLogin;
    // A login under way takes the latest order along when it succeeds.
    if (m_loginInFlight)
        return;
    auto info = session->loginInfo();
    auto login = std::make_shared<RequestLogin>();
    login->userName = info->accountId;
    login->passWord = info->passWord;
    login->clientID = info->clientId;
    login->deviceID = info->deviceId;
    login->setReceiveDelegete(shared_from_this());
    // Set before sending, so that the flag is already up whenever the reply clears it.
    m_loginInFlight = true;
    (void)NetworkModel::sharedInstance()->sendRequest(login);
}

void QuoteOrderStore::requestUploadQuoteOrder(std::int64_t orderId)
{
    m_currentQuoteOrderId = orderId;
    auto text = fetchQuoteOrdersDicString(orderId);
    if (!text) {
        core::Log::write("order upload: the orders could not be read; nothing was sent");
        forgetUploadIfIdle();
        report(kDeviceFailureStatus, std::nullopt);
        return;
    }
    auto request = std::make_shared<RequestUploadQuoteOrder>();
    request->syncData = *text;
    request->setReceiveDelegete(shared_from_this());
    int tag = NetworkModel::sharedInstance()->sendRequest(request);
    // The tag exists only once the request is sent. Replies with a tag not listed here are
    // ignored, so this entry must be in place before the reply is handled.
    m_uploadsInFlight[tag] = orderIdsOf(*text);
}

void QuoteOrderStore::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply)
        return;
    if (reply->status == "207") {
        // The locked-user handler hears of it, and the upload or login is over: the screen that
        // waits for it ends its wait with the reply's message.
        bool waited = false;
        if (reply->cmdCode == kUploadCommand)
            waited = m_uploadsInFlight.erase(reply->requestCode) > 0;
        if (reply->cmdCode == kLoginCommand) {
            waited = m_needWork == kWaitsForLogin;
            m_loginInFlight = false;
            // Cleared before forgetUploadIfIdle, which keeps the order id as long as a login is
            // waited for.
            m_needWork = 0;
        }
        forgetUploadIfIdle();
        if (auto application = KalvoriaApplication::shared())
            application->logoutWithLockedUser(*reply->status, reply->message);
        if (waited)
            report(*reply->status, reply->message);
        return;
    }
    if (reply->cmdCode == kUploadCommand)
        uploadQuoteOrdersFinished(*reply);
    else if (reply->cmdCode == kLoginCommand)
        loginFinished(*reply);
}

// Ends the wait for an upload or login whose reply is held back. No order is marked as uploaded
// and the login type stays as it is; a login that no upload waited for ends without a report.
void QuoteOrderStore::ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply)
        return;
    if (reply->cmdCode == kUploadCommand) {
        if (m_uploadsInFlight.erase(reply->requestCode) == 0)
            return;
    } else if (reply->cmdCode == kLoginCommand) {
        m_loginInFlight = false;
        if (std::exchange(m_needWork, 0) != kWaitsForLogin)
            return;
    } else {
        return;
    }
    forgetUploadIfIdle();
    report(reply->status.value_or("114"), reply->message);
}

void QuoteOrderStore::uploadQuoteOrdersFinished(const NetBaseRst& reply)
{
    auto sent = m_uploadsInFlight.find(reply.requestCode);
    // An unknown tag means the upload was already settled, so a second reply for it changes
    // nothing.
    if (sent == m_uploadsInFlight.end())
        return;
    // The ids are moved out first, because erase destroys the entry they live in.
    auto ids = std::move(sent->second);
    m_uploadsInFlight.erase(sent);
    // A failure to mark the orders is only logged; the delegate still receives the server's
    // status.
    if (reply.isSuccess() && !ids.empty() && !DataAccessManager::sharedDataModel()->setQuoteOrderListToUploaded(ids))
        core::Log::write("order upload: the server took the orders, but they could not be marked as uploaded");
    forgetUploadIfIdle();
    report(reply.status.value_or("115"), reply.message);
}

void QuoteOrderStore::loginFinished(const NetBaseRst& reply)
{
    m_loginInFlight = false;
    // Reads and clears the wait in one step, so one login starts at most one upload.
    bool waiting = std::exchange(m_needWork, 0) == kWaitsForLogin;
    auto session = LoginMode::sharedInstance();
    if (reply.isSuccess()) {
        session->setLoginType(kOnline);
        // A reply without the server's spelling of the client id leaves the session's alone.
        auto login = dynamic_cast<const LoginRst*>(&reply);
        if (login && login->clientId && !login->clientId->empty())
            session->setClientID(*login->clientId);
        if (waiting)
            requestUploadQuoteOrder(m_currentQuoteOrderId);
        return;
    }
    // Status "999" leaves the session offline, so the next upload tries to log in again. After any
    // other failure the next upload is refused with the request to sign in.
    session->setLoginType(reply.status == "999" ? kOffline : kSignedOut);
    if (!waiting)
        return;
    forgetUploadIfIdle();
    report(reply.status.value_or("115"), reply.message);
}

void QuoteOrderStore::forgetUploadIfIdle()
{
    // The id is kept while an upload is under way or waits for a login; -1 stands for none.
    if (!submitting() && m_needWork != kWaitsForLogin)
        m_currentQuoteOrderId = -1;
}

void QuoteOrderStore::report(const std::string& status, const std::optional<std::string>& message)
{
    auto listener = delegate();
    if (!listener)
        return;
    // Every failure says something: a failure without a text reads "FAILED".
    bool silentFailure = status != "200" && (!message || message->empty());
    listener->finishedUploadQuoteOrders(status, silentFailure ? Language::stringWithName("FAILED") : message.value_or(""));
}

bool QuoteOrderStore::updateOrderTable(const RecordList<kalvoria_customer_Entity>& customers)
{
    auto store = DataAccessManager::sharedDataModel();
    return store && store->updateOrderTable(customers);
}

void QuoteOrderStore::updateOpenOrders(const RecordList<kalvoria_customer_Entity>& customers)
{
    // The map is rebuilt from this list alone, so pairs from an earlier call can't be applied
    // again. If a pid occurs twice, the later entry wins.
    m_customerIdMap.clear();
    for (const auto& customer : customers) {
        if (customer)
            m_customerIdMap[customer->pid] = customer->customer_id;
    }
    for (const auto* order : {&m_addQuoteOrder, &m_curQuoteOrder}) {
        if (*order)
            moveToServerCustomer(**order);
    }
}

void QuoteOrderStore::moveToServerCustomer(QuoteOrderEntity& order) const
{
    if (!order.customer)
        return;
    // With pid 12 mapped to customer_id 340, an order whose customer has id 12 gets 340. An id not
    // in the map stays. The customer object is changed in place, so everything that shares it sees
    // the new id.
    if (auto moved = m_customerIdMap.find(order.customer->customer_id); moved != m_customerIdMap.end())
        order.customer->customer_id = moved->second;
}
