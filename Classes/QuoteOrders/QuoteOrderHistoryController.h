#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/QuoteOrders/QuoteOrderStoreDelegate.h"
#include "Database/Records/QuoteOrderEntity.h"
#include "Database/Records/RecordList.h"

#include "Platform/Foundation/CancelToken.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TableViewDataSource.h"
#include "Platform/UI/TableViewDelegate.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
struct Notification;
}
namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class SegmentedControl;
class TableView;
}

// The root of the Quote orders tab: the stored orders under a filter (all, submitted,
// unsubmitted) and a search text, from which a new order is started, a stored one opened,
// deleted or submitted, or all unsubmitted orders submitted at once. Customers made on the device
// are uploaded first; the order upload follows only on their success.
//
// Rules:
// - Becomes the store's delegate each time it appears; opens the waiting new order then.
// - Submit all uploads every unsubmitted order, whatever the filter and the search show.
// - Main thread only, apart from the list's reads (see refreshData).
class QuoteOrderHistoryController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::SearchBarDelegate,
                                    public ui::AlertViewDelegate,
                                    public QuoteOrderStoreDelegate {
public:
    static constexpr int kSubmitOneAlertTag = 1000;
    static constexpr int kSubmitAllAlertTag = 1001;
    static constexpr int kRowTagBase = 4500;
    static constexpr double kSubmitWaitSeconds = 20;

    explicit QuoteOrderHistoryController(std::string nibName = {});
    ~QuoteOrderHistoryController() override;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;
    void hightVersionViewDidUnload() override;

    // The list is read on a worker: the ids of the listed orders in their order, and the orders of
    // the first page. The orders of other rows are read a page at a time as their rows show, and
    // kept until the next refresh lands; at most kCachedOrders are kept. A newer refresh, or the
    // screen going, cancels a read in flight.
    static constexpr std::size_t kPageSize = 20;
    static constexpr std::size_t kCachedOrders = 10 * kPageSize;
    void refreshData();
    bool isReadingOrders() const { return m_ordersRead.has_value(); }
    int currentShowType() const { return m_currentShowType; }
    std::size_t orderCount() const { return m_orderIds.size(); }
    // The order listed at the row, read with its page when it is not kept; none past the list or
    // when it could not be read.
    std::shared_ptr<QuoteOrderEntity> orderAt(std::size_t row);
    std::size_t cachedOrderCount() const { return m_orderCache.size(); }
    bool isNeedSubmit() const { return m_isNeedSubmit; }
    bool isSubmitAll() const { return m_isSubmitAll; }

    // Opens the order screen for the store's waiting new order, if there is one.
    void openWaitingOrder();
    void btnNewOrderClick();
    void btnSubmitAllClick();
    void btnSubmitClick(ui::Control& sender);
    void sortChanged();
    void uploadCustomerFinish(const core::Notification& notification);
    void customersReloaded(const core::Notification& notification);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath) override;
    std::string titleForDeleteConfirmationButton(ui::TableView& table, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    void textDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchButtonClicked(ui::SearchBar& bar) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void finishedUploadQuoteOrders(const std::string& status, const std::string& message) override;

    const std::shared_ptr<ui::Button>& btnNewOrder() const { return m_btnNewOrder; }
    const std::shared_ptr<ui::SegmentedControl>& sortSegmentedCtrl() const { return m_sortSegmentedCtrl; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<ui::Button>& btnSubmitAll() const { return m_btnSubmitAll; }
    const std::shared_ptr<ui::TableView>& historyOrderTable() const { return m_historyOrderTable; }

private:
    std::shared_ptr<QuoteOrderHistoryController> self();
    void buildViews();
    void retext();
    void openOrder(std::shared_ptr<QuoteOrderEntity> order, int state, bool changed, bool animated);
    bool canSubmit(const QuoteOrderEntity& order) const;
    void startUpload(std::int64_t orderId);
    void alert(const std::string& message, int tag, bool answered, const char* cancelKey = "OK", const char* otherKey = nullptr);
    void deleteOrder(int row);
    struct Listing;
    void showListing(Listing listing);
    void cancelOrdersRead();

    int m_currentShowType = 0;
    std::vector<std::int64_t> m_orderIds;
    std::map<std::int64_t, std::shared_ptr<QuoteOrderEntity>> m_orderCache;
    std::optional<core::CancelToken> m_ordersRead;
    bool m_isNeedSubmit = false;
    bool m_isSubmitAll = false;
    std::shared_ptr<QuoteOrderEntity> m_curQuoteOrder;

    std::shared_ptr<ui::ImageView> m_imgViewTitleBar;
    std::shared_ptr<ui::ImageView> m_imgViewTitleBg;
    std::shared_ptr<ui::Label> m_lblControllerTitle;
    std::shared_ptr<ui::Button> m_btnNewOrder;
    std::shared_ptr<ui::SegmentedControl> m_sortSegmentedCtrl;
    std::shared_ptr<ui::SearchBar> m_searchBar;
    std::shared_ptr<ui::ImageView> m_tableHeader;
    std::vector<std::pair<std::shared_ptr<ui::Label>, const char*>> m_columnTitles;
    std::shared_ptr<ui::Button> m_btnSubmitAll;
    std::shared_ptr<ui::TableView> m_historyOrderTable;
};
