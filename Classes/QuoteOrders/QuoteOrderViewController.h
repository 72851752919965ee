#pragma once

#include "Classes/Catalogue/ProductDetailDelegate.h"
#include "Classes/Common/BaseViewController.h"
#include "Classes/Customers/SearchResultTableDelegate.h"
#include "Classes/QuoteOrders/DiscountPopControllerDelegate.h"
#include "Classes/QuoteOrders/QuoteOrderEndQuestion.h"
#include "Classes/QuoteOrders/QuoteOrderItemDelegate.h"
#include "Classes/QuoteOrders/QuoteOrderStoreDelegate.h"
#include "Database/Records/QuoteOrderEntity.h"
#include "Platform/Foundation/CancelToken.h"

#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TableViewDataSource.h"
#include "Platform/UI/TableViewDelegate.h"
#include "Platform/UI/TextFieldDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DiscountPopController;
class QVTextField;
class SearchResultTableView;
namespace core {
struct Notification;
}
namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class TableView;
class TextField;
class View;
}

// The screen of one quote order: its customer (typed, helped by a search pop-over) with the
// default address, a note, the lines, the list total and the discounted total with the whole-order
// discount, and Save (or EDIT), Submit and View as PDF.
//
// Rules:
// - state 0 is a new order (editable), 1 a submitted one (never editable), 2 a stored one
//   (editable after EDIT); the creator sets it, the screen never changes it.
// - A customer picked from the pop-over stays the order's customer while the field shows its
//   name; the exact-name look-up serves typed text only. The pop-over's search runs on a
//   worker: a newer keystroke, a pick or the screen's end drops a search in flight.
// - Save and Submit store the order with exactly its lines in one unit of work; a failed store
//   changes nothing. A deleted line is gone from the store at once, with its order's totals.
// - Every successful save and every upload report ends with the screen leaving on the answer.
// - Main thread only; the store and the pop-overs hold the screen weakly.
class QuoteOrderViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::TextFieldDelegate,
                                 public ui::AlertViewDelegate,
                                 public ui::PopoverControllerDelegate,
                                 public QuoteOrderItemDelegate,
                                 public ProductDetailDelegate,
                                 public QuoteOrderStoreDelegate,
                                 public SearchResultTableDelegate,
                                 public DiscountPopControllerDelegate {
public:
    static constexpr int kStateNew = 0;
    static constexpr int kStateSubmitted = 1;
    static constexpr int kStateSaved = 2;

    static constexpr int kDiscountFieldTag = 1002;
    static constexpr int kCustomerFieldTag = 1003;
    static constexpr int kNoteFieldTag = 1004;
    static constexpr int kSavedAlertTag = 1005;
    static constexpr int kSubmittedAlertTag = 1006;
    static constexpr int kEditTag = 1007;
    static constexpr int kSaveTag = 1008;
    static constexpr int kSaveChangesAlertTag = 1010;
    static constexpr int kCustomerFirstAlertTag = 1011;
    static constexpr int kEndChangesAlertTag = QuoteOrderEndQuestion::kAlertTag;
    static constexpr int kAddressFieldTag = 1020;
    static constexpr int kLineTagBase = 6500;
    static constexpr double kSubmitWaitSeconds = 20;

    static constexpr gfx::Rect kTableFrame{0, 190, 1024, 442};
    static constexpr gfx::Rect kFooterFrame{0, 632, 1024, 50};

    QuoteOrderViewController();
    ~QuoteOrderViewController() override;

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    const std::shared_ptr<QuoteOrderEntity>& quoteOrder() const { return m_quoteOrder; }
    void setQuoteOrder(std::shared_ptr<QuoteOrderEntity> order) { m_quoteOrder = std::move(order); }
    bool isOrderChanged() const { return m_isOrderChanged; }
    void setIsOrderChanged(bool changed) { m_isOrderChanged = changed; }
    bool isNeedSubmit() const { return m_isNeedSubmit; }
    const std::map<std::string, std::string>& customerAddress() const { return m_customerAddress; }

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;
    void hightVersionViewDidUnload() override;

    void loadByConfig();
    void updateTotal();
    void setButtonsEnable(bool enable);
    void setButtonsHidden(bool hidden);
    void clearValues();
    std::string getAddressValue() const;

    // Buttons.
    void btnSaveClick(ui::Button& sender);
    void btnSubmitClick();
    void btnHistoryClick();
    void btnDiscountRatClick();
    void btnViewAsPDFClick();
    void btnBackClick();
    bool fillCurrentQuoteOrder();
    void popSelf();

    // Whether leaving now drops work: a new order with lines, or changes not saved.
    bool hasUnsavedChanges() const;
    // Whether ending the application now drops work: that, or lines added to the screen's order
    // from the catalogue that are not stored.
    bool wouldLoseWorkOnEnd() const;
    // Asked when the application is to end while the screen would lose work, as the back button
    // asks: Save (stores the order as Save does, then ends), Don't Save (ends) or Cancel (stays).
    // `end` ends the application; asking again while the question is up does nothing.
    void askBeforeEnding(std::function<void()> end);

    // Keyboard.
    void startTimer();
    void stopTimer();
    void checkKeyboardLanguage();
    void changekeyBoardFrame(const core::Notification& notification);
    void keyboardWillHidden(const core::Notification& notification);
    void uploadCustomerFinish(const core::Notification& notification);

    // Table.
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    std::string titleForDeleteConfirmationButton(ui::TableView& table, ui::IndexPath indexPath) override;

    // Text fields.
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    // Lines.
    void tapImage(int tag) override;
    void QuoteOrderItemCellBeginEdit(QuoteOrderItemsTableViewCell& cell) override;
    void QuoteOrderItemCellChanged(QuoteOrderItemsTableViewCell& cell) override;
    void saveOrderItem(const std::shared_ptr<kalvoria_product_Entity>& product, int index) override;
    void back() override;

    void finishedUploadQuoteOrders(const std::string& status, const std::string& message) override;
    void popSelfView() override;
    void didSelectCell(const std::shared_ptr<PersonInfo>& person) override;
    void discountRatChanged(double rate) override;

    // Views, for the screen's owner and its tests.
    const std::shared_ptr<ui::Button>& btnBack() const { return m_btnBack; }
    const std::shared_ptr<ui::Label>& lblOrderTime() const { return m_lblOrderTime; }
    const std::shared_ptr<ui::TextField>& txtNote() const { return m_txtNote; }
    const std::shared_ptr<ui::TextField>& txtCustomer() const { return m_txtCustomer; }
    const std::shared_ptr<ui::Label>& lblAddressTitle() const { return m_lblAddressTitle; }
    const std::shared_ptr<ui::TextField>& txtAddress() const { return m_txtAddress; }
    const std::shared_ptr<ui::TableView>& tblItems() const { return m_tblItems; }
    const std::shared_ptr<ui::View>& footer() const { return m_footer; }
    const std::shared_ptr<ui::Label>& lblOriginalTotal() const { return m_lblOriginalTotal; }
    const std::shared_ptr<ui::Button>& btnDiscountRat() const { return m_btnDiscountRat; }
    const std::shared_ptr<ui::Label>& lblCurrency() const { return m_lblCurrency; }
    const std::shared_ptr<QVTextField>& txtDiscount() const { return m_txtDiscount; }
    const std::shared_ptr<ui::Button>& btnSave() const { return m_btnSave; }
    const std::shared_ptr<ui::Button>& btnSubmit() const { return m_btnSubmit; }
    const std::shared_ptr<ui::Button>& btnViewAsPDF() const { return m_btnViewAsPDF; }
    const std::shared_ptr<ui::PopoverController>& popResult() const { return m_popResult; }
    const std::shared_ptr<SearchResultTableView>& tableResult() const { return m_tableResult; }
    const std::shared_ptr<ui::PopoverController>& discountPopover() const { return m_discountPopover; }
    const std::shared_ptr<DiscountPopController>& discountPopController() const { return m_discountPopController; }
    bool keyboardTimerRuns() const { return m_timer.isActive(); }
    // The customer field's search runs on a worker; YES until its results are shown.
    bool isSearchingCustomers() const { return m_customerSearch.has_value(); }

private:
    std::shared_ptr<QuoteOrderViewController> self();
    void cancelCustomerSearch();
    void buildViews();
    void retext();
    bool closeEditing();
    // The published customer of the field's exact text, keeping the order's own when its name is
    // the text; none when the field is empty or names nobody.
    std::shared_ptr<kalvoria_customer_Entity> customerOfField() const;
    void showCustomer(int customerId);
    // Stores the order with exactly its lines; its id, 0 when nothing was stored.
    std::int64_t storeOrder();
    // Save's checks and store (the field being edited ended first); on success the screen is
    // emptied. False, with the alert that says why, when nothing was stored.
    bool saveEditedOrder();
    void storeAndUpload();
    void btnSaveTapped(ui::Control& sender);
    // An alert titled "NOTIFICATION" with that text; answered by the screen when asked to be.
    void alert(const std::string& message, int tag, bool answered, const std::string& cancelKey = "OK",
               const std::vector<std::string>& otherKeys = {});
    void askLineDeletion(int tag);
    void deleteLine(int row);
    void moveFooter(double y, double tableHeight, ui::AnimationCurve curve);
    // Whether a keyboard of some height (the on-screen one) covers the window's foot.
    bool keyboardCoversScreen();
    bool isLineTag(int tag) const { return tag >= kLineTagBase; }
    bool linesEditable() const;
    void refreshSubmitEnabled();

    int m_state = kStateNew;
    std::shared_ptr<QuoteOrderEntity> m_quoteOrder;
    std::map<std::string, std::string> m_customerAddress;
    bool m_isOrderChanged = false;
    bool m_isNeedSubmit = false;
    bool m_isCustomerOnShow = true;
    bool m_couldModifyPrice = false;
    std::weak_ptr<ui::TextField> m_currentEditingField;
    core::TimerHandle m_timer;
    std::shared_ptr<QuoteOrderEndQuestion> m_endQuestion;

    std::shared_ptr<ui::ImageView> m_imgTitleBar;
    std::shared_ptr<ui::ImageView> m_imgHeader;
    std::shared_ptr<ui::Label> m_lblTitle;
    std::shared_ptr<ui::Button> m_btnBack;
    std::shared_ptr<ui::Label> m_lblOrderTimeTitle;
    std::shared_ptr<ui::Label> m_lblOrderTime;
    std::shared_ptr<ui::Label> m_lblNoteTitle;
    std::shared_ptr<ui::TextField> m_txtNote;
    std::shared_ptr<ui::Label> m_lblCustomerTitle;
    std::shared_ptr<ui::TextField> m_txtCustomer;
    std::shared_ptr<ui::Label> m_lblAddressTitle;
    std::shared_ptr<ui::TextField> m_txtAddress;
    std::shared_ptr<ui::ImageView> m_columnHeader;
    std::vector<std::pair<std::shared_ptr<ui::Label>, const char*>> m_columnTitles;
    std::shared_ptr<ui::TableView> m_tblItems;
    std::shared_ptr<ui::View> m_footer;
    std::shared_ptr<ui::Label> m_lblOriginalTotalTitle;
    std::shared_ptr<ui::Label> m_lblOriginalTotal;
    std::shared_ptr<ui::Button> m_btnDiscountRat;
    std::shared_ptr<ui::Label> m_lblDiscountTitle;
    std::shared_ptr<ui::Label> m_lblCurrency;
    std::shared_ptr<QVTextField> m_txtDiscount;
    std::shared_ptr<ui::Button> m_btnSave;
    std::shared_ptr<ui::Button> m_btnSubmit;
    std::shared_ptr<ui::Button> m_btnViewAsPDF;
    std::shared_ptr<SearchResultTableView> m_tableResult;
    std::shared_ptr<ui::PopoverController> m_popResult;
    std::shared_ptr<DiscountPopController> m_discountPopController;
    std::shared_ptr<ui::PopoverController> m_discountPopover;
    // The customer field's search on a worker, until its results are shown.
    std::optional<core::CancelToken> m_customerSearch;
};
