/*
 * Lists the stored quote orders and drives what can be done with one. Data flows one way:
 * refreshData reads ids and the first page on a worker, showListing puts them into the id list and
 * the cache, and the table callbacks reach orders through orderAt, which reads further pages on
 * demand. Submitting may take two stages, tied together by m_isNeedSubmit, m_isSubmitAll and
 * m_curQuoteOrder: a confirmed alert starts the customer upload, its notification starts the order
 * upload, and the store's delegate call closes the wait. Rows travel through buttons and alerts as
 * tags counted from kRowTagBase.
 */
#include "Classes/QuoteOrders/QuoteOrderHistoryController.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ScreenWarmUp.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/QuoteOrders/QuoteOrderHistoryTableViewCell.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Classes/QuoteOrders/QuoteOrderViewController.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/QuoteOrderModel.h"
#include "Database/DataManager/StoreReader.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TableView.h"

#include <utility>

namespace {

std::string text(const char* key)
{
    return Language::stringWithName(key);
}

// The position is the filter value: the selected segment's index becomes m_currentShowType and is
// passed to the query as its kind. Reordering these keys alone would put the wrong title on a
// filter.
constexpr const char* kSegmentKeys[] = {"ALL", "SUBMITTED", "UNSUBMITTED"};

}

QuoteOrderHistoryController::QuoteOrderHistoryController(std::string nibName)
    : BaseViewController(std::move(nibName))
{
    ScreenWarmUp::addImages({"topbar-bg.png", "quote-topbar.png", "search-input.png", "titlebar.png", "Button-default_H30.png", "Button-forward_H34.png"});
}

QuoteOrderHistoryController::~QuoteOrderHistoryController()
{
    // By now weak pointers to this screen have expired, so a store whose listener was this screen
    // can report none. The delegate is therefore cleared when there is no listener or when it is
    // this one, while another live listener keeps its place.
    cancelOrdersRead();
    core::NotificationCenter::defaultCenter().removeObserver(this);
    auto store = QuoteOrderStore::existingInstance();
    if (auto listener = store ? store->delegate() : nullptr; store && (!listener || listener.get() == static_cast<QuoteOrderStoreDelegate*>(this)))
        store->setDelegate({});
}

// Works only while a shared_ptr owns the screen, so neither the constructor nor the destructor can
// call it.
std::shared_ptr<QuoteOrderHistoryController> QuoteOrderHistoryController::self()
{
    return std::static_pointer_cast<QuoteOrderHistoryController>(sharedFromThis());
}

void QuoteOrderHistoryController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    buildViews();
    // The views are built on each load, but the observers are added in viewAfterFirstDidLoad,
    // which is skipped once bViewHasLoad reports true.
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void QuoteOrderHistoryController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    core::NotificationCenter::defaultCenter().addObserver(self(), CustomerDataModel::kUploadNotification,
                                                          &QuoteOrderHistoryController::uploadCustomerFinish);
    // A customer sync can rename the customers of listed orders while the list shows.
    core::NotificationCenter::defaultCenter().addObserver(self(), CustomerDataModel::kReloadedNotification,
                                                          &QuoteOrderHistoryController::customersReloaded);
}

void QuoteOrderHistoryController::customersReloaded(const core::Notification&)
{
    // A hidden screen can ignore the reload, because viewWillAppear reads the list again anyway.
    if (isAppeared())
        refreshData();
}

void QuoteOrderHistoryController::buildViews()
{
    auto me = self();
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    m_imgViewTitleBar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 44});
    m_imgViewTitleBar->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    root->addSubview(m_imgViewTitleBar);
    m_imgViewTitleBg = std::make_shared<ui::ImageView>(gfx::Rect{0, 44, 1024, 60});
    m_imgViewTitleBg->setImage(SkinManager::skinFromImageName("quote-topbar.png"));
    root->addSubview(m_imgViewTitleBg);
    m_lblControllerTitle = std::make_shared<ui::Label>(gfx::Rect{446, 11, 132, 21});
    m_lblControllerTitle->setBackgroundColor(gfx::Color::clear());
    m_lblControllerTitle->setTextColor(gfx::Color::white());
    m_lblControllerTitle->setTextAlignment(gfx::TextAlignment::Center);
    m_lblControllerTitle->setFont(gfx::Font::named("Helvetica-Bold", 20));
    root->addSubview(m_lblControllerTitle);
    m_btnNewOrder = std::make_shared<ui::Button>(gfx::Rect{909, 5, 100, 34});
    PublicFunction::initializeToForwardButtonHeight34(*m_btnNewOrder);
    m_btnNewOrder->addTarget(me, &QuoteOrderHistoryController::btnNewOrderClick, ui::TouchUpInside);
    root->addSubview(m_btnNewOrder);

    m_sortSegmentedCtrl = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{text("ALL"), text("SUBMITTED"), text("UNSUBMITTED")});
    m_sortSegmentedCtrl->setFrame({15, 54, 340, 40});
    m_sortSegmentedCtrl->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
    // m_currentShowType outlives the views, so rebuilt views show the filter that was last chosen.
    m_sortSegmentedCtrl->setSelectedSegmentIndex(m_currentShowType);
    m_sortSegmentedCtrl->addTarget(me, &QuoteOrderHistoryController::sortChanged, ui::ValueChanged);
    root->addSubview(m_sortSegmentedCtrl);

    m_searchBar = std::make_shared<ui::SearchBar>(gfx::Rect{759, 54, 250, 34});
    m_searchBar->setTintColor(gfx::Color{0.72, 0, 0, 1});
    m_searchBar->setBackgroundColor(gfx::Color::clear());
    m_searchBar->setBackgroundImage(BundleImage::named("search-input.png"));
    m_searchBar->setDelegate(std::weak_ptr<ui::SearchBarDelegate>(me));
    root->addSubview(m_searchBar);

    m_tableHeader = std::make_shared<ui::ImageView>(gfx::Rect{0, 104, 1024, 46});
    m_tableHeader->setImage(SkinManager::skinFromImageName("titlebar.png"));
    // The submit-all button is a subview of this image view, so the image view has to let touches
    // through.
    m_tableHeader->setUserInteractionEnabled(true);
    root->addSubview(m_tableHeader);
    // retext walks this list, so labels left from an earlier build must go before the new ones are
    // added.
    m_columnTitles.clear();
    const std::pair<const char*, std::pair<double, double>> columns[] = {
        {"ORDERNUMBER", {60, 120}}, {"CUSTOMER", {250, 100}}, {"PRICE", {420, 80}}, {"ORDERTIME", {550, 100}}, {"NOTE", {710, 80}},
    };
    for (const auto& [key, span] : columns) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{span.first, 0, span.second, 46});
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setFont(gfx::Font::boldSystemFont(16));
        m_tableHeader->addSubview(label);
        // Only the pointer to the key is kept. That is sound because the keys are string literals,
        // which outlive the local array.
        m_columnTitles.emplace_back(label, key);
    }
    // The x of 860 and the width of 90 match the submit button in each row's cell, so the two line
    // up as one column.
    m_btnSubmitAll = std::make_shared<ui::Button>(gfx::Rect{860, 9, 90, 30});
    PublicFunction::initializeToButtonHeight30(*m_btnSubmitAll);
    m_btnSubmitAll->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
    m_btnSubmitAll->addTarget(me, &QuoteOrderHistoryController::btnSubmitAllClick, ui::TouchUpInside);
    m_tableHeader->addSubview(m_btnSubmitAll);

    m_historyOrderTable = std::make_shared<ui::TableView>(gfx::Rect{0, 152, 1024, 552});
    m_historyOrderTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_historyOrderTable->setRowHeight(50);
    m_historyOrderTable->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
    m_historyOrderTable->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
    root->addSubview(m_historyOrderTable);
    // The column labels, the screen title and the button titles have no text until this call,
    // which needs every view above to exist.
    retext();
}

// Sets all the language-dependent text in one place, for the first build and for a language
// change. It uses the views without null checks, so the view must be loaded.
void QuoteOrderHistoryController::retext()
{
    m_lblControllerTitle->setText(text("ORDERLIST"));
    m_btnNewOrder->setTitle(text("NEWORDER"), ui::StateNormal);
    for (int i = 0; i < 3; ++i)
        m_sortSegmentedCtrl->setTitle(text(kSegmentKeys[i]), i);
    m_searchBar->setPlaceholder(text("ORDERSEARCHPLACEHOLDER"));
    for (const auto& [label, key] : m_columnTitles)
        label->setText(text(key));
    m_btnSubmitAll->setTitle(text("SUBMITALL"), ui::StateNormal);
    // Only the cells on screen need a new title here, as cellForRowAtIndexPath sets it again
    // whenever a row is shown.
    for (const auto& cell : m_historyOrderTable->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<QuoteOrderHistoryTableViewCell>(cell))
            row->btnSubmit()->setTitle(text("SUBMIT"), ui::StateNormal);
    }
}

void QuoteOrderHistoryController::updateLanguage(BaseViewController& sender)
{
    BaseViewController::updateLanguage(sender);
    if (isViewLoaded())
        retext();
}

void QuoteOrderHistoryController::hightVersionViewDidUnload()
{
    m_columnTitles.clear();
}

void QuoteOrderHistoryController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    // The store has one delegate, so it is taken back on every appearance in case another object
    // has become it meanwhile.
    store->setDelegate(std::weak_ptr<QuoteOrderStoreDelegate>(self()));
    refreshData();
    openWaitingOrder();
}

void QuoteOrderHistoryController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // A result for a hidden list is not needed, since the next appearance starts its own read.
    cancelOrdersRead();
}

void QuoteOrderHistoryController::openWaitingOrder()
{
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    if (!store->addQuoteOrder())
        return;
    // The new order opens as already changed, unlike one started by the button. The waiting order
    // is cleared afterwards, or the next appearance would open it again.
    openOrder(store->createNewQuoteOrder(), QuoteOrderViewController::kStateNew, true, true);
    store->setAddQuoteOrder(nullptr);
}

// An order needs lines, and also a customer with a non-empty name when the store has customers on
// show. With customers off, an order with lines and no customer passes.
bool QuoteOrderHistoryController::canSubmit(const QuoteOrderEntity& order) const
{
    bool named = order.customer && !order.customer->customer_name.value_or("").empty();
    return order.hasItems() && (!QuoteOrderStore::sharedQuoteOrderStore()->isCustomerOnShow() || named);
}

// What the worker hands to the main thread: the whole listing of ids, and the orders of its first
// page keyed by id.
struct QuoteOrderHistoryController::Listing {
    QuoteOrderModel::Listing listed;
    std::map<std::int64_t, std::shared_ptr<QuoteOrderEntity>> firstPage;
};

// Replaces any read in flight with a new one. Path, filter, search text and customer setting are
// copied before the work is queued, so the worker never touches the screen or its views. The list
// on show stays as it is until a result lands, and also when the read fails.
void QuoteOrderHistoryController::refreshData()
{
    cancelOrdersRead();
    // A weak pointer lets the screen go while a read is still running; the completion then does
    // nothing.
    std::weak_ptr<QuoteOrderHistoryController> weak = self();
    m_ordersRead = core::WorkQueue::shared()->submit(
        [path = DataAccessManager::dataFilePath(), kind = m_currentShowType, search = m_searchBar->text(),
            namesCount = QuoteOrderStore::sharedQuoteOrderStore()->isCustomerOnShow()](const core::CancelToken& token) -> std::optional<Listing> {
            std::optional<Listing> listing;
            bool read = StoreReader::read(path, [&] {
                QuoteOrderModel model;
                auto listed = model.fetchQuoteOrderListing(kind, search, namesCount);
                // A read cancelled during the first query skips the second one and leaves the
                // listing empty.
                if (!listed || token.isCancelled())
                    return;
                // The first page may be short: 45 ids give 20 here, 7 ids give 7, and none give an
                // empty page.
                std::vector<std::int64_t> first(listed->ids.begin(), listed->ids.begin() + std::ptrdiff_t(std::min(kPageSize, listed->ids.size())));
                listing = Listing {std::move(*listed), model.fetchQuoteOrdersByIds(first)};
            });
            // The block may have filled the listing before the read is reported as failed, so a
            // false result discards it.
            if (!read)
                listing.reset();
            return listing;
        },
        [weak](std::optional<Listing> listing) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Cleared even when nothing was read, so that isReadingOrders turns false after a
            // failure too.
            screen->m_ordersRead.reset();
            if (listing)
                screen->showListing(std::move(*listing));
        });
}

void QuoteOrderHistoryController::cancelOrdersRead()
{
    if (m_ordersRead)
        m_ordersRead->cancel();
    m_ordersRead.reset();
}

// Ids and cache are replaced together, so no order from the earlier list survives a refresh. The
// table is reloaded last because it asks back for the row count and the cells.
void QuoteOrderHistoryController::showListing(Listing listing)
{
    m_orderIds = std::move(listing.listed.ids);
    m_orderCache = std::move(listing.firstPage);
    m_btnSubmitAll->setHidden(!listing.listed.anySubmittable);
    m_historyOrderTable->reloadData();
}

std::shared_ptr<QuoteOrderEntity> QuoteOrderHistoryController::orderAt(std::size_t row)
{
    // A negative row cast to size_t becomes a huge number, so it ends here as well.
    if (row >= m_orderIds.size())
        return nullptr;
    if (auto kept = m_orderCache.find(m_orderIds[row]); kept != m_orderCache.end())
        return kept->second;
    // Makes room for a full page before reading it, dropping everything kept rather than the
    // oldest page. With a limit of 200, 180 kept orders still allow a page of 20, while 181 or
    // more are cleared first.
    if (m_orderCache.size() + kPageSize > kCachedOrders)
        m_orderCache.clear();
    // Integer division finds the start of the page: row 45 gives 45 / 20 * 20 = 40, so ids 40 to
    // 59 are read, or 40 to 46 when the list has 47. This read runs on the calling thread.
    std::size_t first = row / kPageSize * kPageSize;
    std::vector<std::int64_t> page(m_orderIds.begin() + std::ptrdiff_t(first),
        m_orderIds.begin() + std::ptrdiff_t(std::min(first + kPageSize, m_orderIds.size())));
    auto read = DataAccessManager::sharedDataModel()->fetchQuoteOrdersByIds(page);
    // merge leaves entries that are already kept untouched, so pointers handed out earlier still
    // refer to the cached orders.
    m_orderCache.merge(read);
    // The id can still be absent after the read, for instance when the order was deleted since the
    // listing; callers must handle null.
    auto found = m_orderCache.find(m_orderIds[row]);
    return found == m_orderCache.end() ? nullptr : found->second;
}

void QuoteOrderHistoryController::sortChanged()
{
    m_currentShowType = m_sortSegmentedCtrl->selectedSegmentIndex();
    refreshData();
}

void QuoteOrderHistoryController::textDidChange(ui::SearchBar&, const std::string&)
{
    // Each edit of the text starts a new read and cancels the one before, so only the latest text
    // matters.
    refreshData();
}

void QuoteOrderHistoryController::searchButtonClicked(ui::SearchBar& bar)
{
    if (!bar.text().empty())
        refreshData();
    (void)bar.resignFirstResponder();
}

int QuoteOrderHistoryController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(m_orderIds.size());
}

std::shared_ptr<ui::TableViewCell> QuoteOrderHistoryController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<QuoteOrderHistoryTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QuoteOrderHistoryTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<QuoteOrderHistoryTableViewCell>(ui::TableViewCellStyle::Default, QuoteOrderHistoryTableViewCell::kReuseIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        // Added only when a cell is created. Adding it for reused cells too could register the
        // same target again, and the row is found from the tag anyway.
        cell->btnSubmit()->addTarget(self(), &QuoteOrderHistoryController::btnSubmitClick, ui::TouchUpInside);
    }
    auto listed = orderAt(size_t(indexPath.row));
    if (!listed) {
        // Deleted since the list was read, or its lines cannot be read: an empty row.
        for (const auto& label : {cell->lblOrderNum(), cell->lblCustomer(), cell->lblPrice(), cell->lblOrderTime(), cell->lblNote()})
            label->setText("");
        cell->btnSubmit()->setHidden(true);
        return cell;
    }
    auto& order = *listed;
    cell->setOderNumber(order.number.value_or(""));
    cell->btnSubmit()->setHidden(order.isUploaded());
    // The button carries its row as a tag, for example 4503 for row 3, which btnSubmitClick turns
    // back into 3. The tag must be set on every reuse.
    cell->btnSubmit()->setTag(kRowTagBase + indexPath.row);
    cell->btnSubmit()->setTitle(text("SUBMIT"), ui::StateNormal);
    cell->setStrOrderTime(order.mdate.value_or(""));
    cell->setCustomer(order.customer ? order.customer->customer_name.value_or("") : std::string());
    // Must follow setCustomer, which enables the button on the customer text alone and would
    // otherwise overwrite this stricter answer.
    cell->btnSubmit()->setEnabled(canSubmit(order));
    if (!order.hasItems())
        order.currency.reset();
    cell->setStrPrice(order.strDiscount());
    cell->setNote(order.customerNote());
    return cell;
}

bool QuoteOrderHistoryController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    return true;
}

std::string QuoteOrderHistoryController::titleForDeleteConfirmationButton(ui::TableView&, ui::IndexPath)
{
    return text("DELETE");
}

void QuoteOrderHistoryController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath)
{
    // Nothing is deleted yet. The row goes into the alert's tag, and clickedButtonAtIndex deletes
    // it once OK is chosen.
    if (style == ui::TableViewCellEditingStyle::Delete)
        alert(text("AREYOUSUREDELETEORDER"), kRowTagBase + indexPath.row, true, "CANCEL", "OK");
}

void QuoteOrderHistoryController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    auto order = orderAt(size_t(indexPath.row));
    if (!order)
        return;
    order->isInEdit = false;
    openOrder(order, order->isUploaded() ? QuoteOrderViewController::kStateSubmitted : QuoteOrderViewController::kStateSaved, false, true);
}

void QuoteOrderHistoryController::openOrder(std::shared_ptr<QuoteOrderEntity> order, int state, bool changed, bool animated)
{
    auto screen = std::make_shared<QuoteOrderViewController>();
    screen->setState(state);
    screen->setQuoteOrder(std::move(order));
    screen->setIsOrderChanged(changed);
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, animated);
}

void QuoteOrderHistoryController::btnNewOrderClick()
{
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    openOrder(store->createNewQuoteOrder(), QuoteOrderViewController::kStateNew, false, true);
    store->setAddQuoteOrder(nullptr);
}

// With answered false the box gets no delegate, so its buttons never reach clickedButtonAtIndex.
// Without an otherKey it has the cancel button alone.
void QuoteOrderHistoryController::alert(const std::string& message, int tag, bool answered, const char* cancelKey, const char* otherKey)
{
    std::vector<std::string> others;
    if (otherKey)
        others.push_back(text(otherKey));
    auto box = std::make_shared<ui::AlertView>(text("NOTIFICATION"), message,
                                               answered ? std::weak_ptr<ui::AlertViewDelegate>(self()) : std::weak_ptr<ui::AlertViewDelegate>(),
                                               text(cancelKey), others);
    box->setTag(tag);
    box->show();
}

// An orderId of 0 stands for all unsubmitted orders. The wait opened here is closed in
// finishedUploadQuoteOrders.
void QuoteOrderHistoryController::startUpload(std::int64_t orderId)
{
    MessageBox::sharedInstance()->BeginBlockWait(text("SUBMITINGORDER"), kSubmitWaitSeconds);
    QuoteOrderStore::sharedQuoteOrderStore()->startUploadQuoteOrder(orderId);
}

void QuoteOrderHistoryController::btnSubmitClick(ui::Control& sender)
{
    if (sender.tag() < kRowTagBase)
        return;
    auto order = orderAt(size_t(sender.tag() - kRowTagBase));
    if (!order)
        return;
    // A negative id marks a customer made on the device, who has to be uploaded before the order.
    // The order is kept in m_curQuoteOrder, since both the answer and the customer upload come
    // back later.
    if (order->customer && order->customer->customer_id < 0) {
        m_curQuoteOrder = order;
        alert(text("SUBMITORDERALERT"), kSubmitOneAlertTag, true, "CANCEL", "SUBMIT");
        return;
    }
    startUpload(order->serial);
}

void QuoteOrderHistoryController::btnSubmitAllClick()
{
    if (!CustomerDataModel::sharedInstance()->allLocalCustomers().empty()) {
        alert(text("SUBMITALLORDERALERT"), kSubmitAllAlertTag, true, "CANCEL", "SUBMIT");
        return;
    }
    startUpload(0);
}

// Tells the alerts apart by tag. The fixed tags 1000 and 1001 lie below kRowTagBase, so they
// cannot be mistaken for a row, and button index 1 is the confirming one.
void QuoteOrderHistoryController::clickedButtonAtIndex(ui::AlertView& box, int buttonIndex)
{
    int tag = box.tag();
    if (tag == kSubmitOneAlertTag) {
        if (buttonIndex != 1 || !m_curQuoteOrder) {
            m_curQuoteOrder = nullptr;
            return;
        }
        // The flags are set before the customer upload starts, because uploadCustomerFinish
        // ignores its notification unless m_isNeedSubmit is already true.
        m_isNeedSubmit = true;
        m_isSubmitAll = false;
        MessageBox::sharedInstance()->BeginBlockWait(text("SUBMITINGORDER"), kSubmitWaitSeconds);
        CustomerDataModel::sharedInstance()->submitCustomer(m_curQuoteOrder->customer->customer_id);
        return;
    }
    if (tag == kSubmitAllAlertTag) {
        if (buttonIndex != 1)
            return;
        m_isNeedSubmit = true;
        m_isSubmitAll = true;
        MessageBox::sharedInstance()->BeginBlockWait(text("SUBMITINGORDER"), kSubmitWaitSeconds);
        CustomerDataModel::sharedInstance()->submitAllLocalCustomer();
        return;
    }
    if (tag >= kRowTagBase && buttonIndex == 1)
        deleteOrder(tag - kRowTagBase);
}

void QuoteOrderHistoryController::deleteOrder(int row)
{
    if (row < 0 || size_t(row) >= m_orderIds.size())
        return;
    auto id = m_orderIds[size_t(row)];
    // The store goes first: if it refuses, the list and the cache stay unchanged and only the
    // failure is shown.
    if (!QuoteOrderStore::sharedQuoteOrderStore()->removeQuoteOrder(id)) {
        alert(text("FAILED"), 0, false);
        return;
    }
    // The id has to leave the list before the table animates the row away, since
    // numberOfRowsInSection answers from m_orderIds. The refresh that follows also updates whether
    // submit-all is shown.
    m_orderIds.erase(m_orderIds.begin() + row);
    m_orderCache.erase(id);
    m_historyOrderTable->deleteRowsAtIndexPaths({{0, row}}, ui::TableViewRowAnimation::Fade);
    refreshData();
}

void QuoteOrderHistoryController::uploadCustomerFinish(const core::Notification& notification)
{
    // Customer uploads not started from this screen's alerts also post this notification; the flag
    // keeps them from sending orders.
    if (!m_isNeedSubmit)
        return;
    // The pointer form of any_cast gives null instead of throwing when the object holds no bool.
    // On success the wait stays up for the order upload, which is why startUpload is not used
    // here; on failure the wait ends and no order is sent.
    if (const bool* applied = std::any_cast<bool>(&notification.object)) {
        if (*applied)
            QuoteOrderStore::sharedQuoteOrderStore()->startUploadQuoteOrder(m_isSubmitAll || !m_curQuoteOrder ? 0 : m_curQuoteOrder->serial);
        else
            MessageBox::sharedInstance()->EndBlockWait();
    }
    // One confirmation allows one order upload, so a later customer notification does not repeat
    // it.
    m_isNeedSubmit = false;
}

void QuoteOrderHistoryController::finishedUploadQuoteOrders(const std::string& status, const std::string& message)
{
    MessageBox::sharedInstance()->EndBlockWait();
    std::string shown = message;
    // Only "200" replaces the given message with the success text and reads the list again, as
    // submitted orders may now fall under another filter. Any other status shows the message as it
    // came.
    if (status == "200") {
        shown = text("SUCCESSFULLYSUBMIT");
        refreshData();
    }
    alert(shown, 0, false);
    m_curQuoteOrder = nullptr;
}
