#pragma once

#include "Classes/Customers/CustomerAttributeCellDelegate.h"
#include "Classes/Customers/CustomerInfoGroupData.h"
#include "Classes/Customers/CustomerInfoGroupViewDelegate.h"
#include "Classes/Customers/CustomerInfoViewDelegate.h"
#include "Classes/Customers/CustomerInfoViewHiddenCellDelegate.h"
#include "Core/LanguageManagerDelegate.h"
#include "Core/LanguageObserverToken.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>
#include <string>

class CustomerAttributeCell;
namespace ui {
class Button;
class ImageView;
class Label;
}

// The customer form, the right pane of the Customers tab: a title bar over a grouped table that
// shows one customer through its sections. View mode shows any customer; edit mode enters a new
// one or changes one made on the device. The hidden flag, and in view mode the default address
// and contact, are written to the store at once; everything else stays in the sections until
// DONE, which checks the entry and hands the sections to the delegate to store.
//
// Rules:
// - Rows are read and written by their kind and their position, never by their label text.
// - Follows the interface language (rebuilding the sections, dropping unsaved values), the
//   keyboard and "UPLOADCUSTOMERRESPOND" from creation until it is destroyed. After an upload
//   that applied the server's ids it shows the customer it showed under its new id, when that
//   customer was among those uploaded, and nothing otherwise.
// - Main thread only.
class CustomerInfoView : public ui::View,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public CustomerAttributeCellDelegate,
                         public CustomerInfoGroupViewDelegate,
                         public CustomerInfoViewHiddenCellDelegate,
                         public LanguageManagerDelegate {
public:
    enum CustomerType { ViewMode = 0, EditMode = 1 };
    static constexpr gfx::Rect kTableFrame{0, 44, 663, 638};
    // The table over the on-screen keyboard; over another keyboard it gives up the part that the
    // keyboard covers, never more than here: nothing for a physical keyboard.
    static constexpr gfx::Rect kTableFrameOverKeyboard{0, 44, 663, 370};
    // The wait before the next row takes the on-screen keyboard after its Next (Return); what is
    // typed meanwhile is held for that row. A physical keyboard's Tab and Return move at once.
    static constexpr double kNextFieldDelay = 0.3;

    static std::shared_ptr<CustomerInfoView> create(gfx::Rect frame);
    explicit CustomerInfoView(gfx::Rect frame);
    ~CustomerInfoView() override;

    void setDelegate(std::weak_ptr<CustomerInfoViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Shows a customer in view mode, or nothing.
    void setPersonInfo(const std::shared_ptr<PersonInfo>& person);
    // Starts entering a new customer in edit mode.
    void setNewPersonInfo(const std::shared_ptr<PersonInfo>& person);
    void addNewCustomer();
    void customerHiddenNewCustomerViews();
    // Forgets the customer when the form shows it.
    void deleteLocalCustomer(int customerId);

    const std::shared_ptr<PersonInfo>& personInfo() const { return m_personInfo; }
    CustomerInfoGroupData& customerInfoGroupData() { return m_customerInfoGroupData; }
    int customerType() const { return m_customerType; }
    const std::shared_ptr<ui::TableView>& tableCustomerInfo() const { return m_tableCustomerInfo; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<ui::Button>& doneButton() const { return m_doneButton; }
    const std::shared_ptr<ui::Button>& editButton() const { return m_editButton; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }

    // The height of a row from its label and value as measured (Part of the form's layout).
    static double rowHeight(const std::string& label, const std::string& value, bool editing);

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;

    void customerAttributeCellTextFieldBegin(ui::TextField& field) override;
    void customerAttributeCellTextFieldcEnd(const std::string& text, int section, int row, const std::string& lbName) override;
    void customerAttributeCellShouldReturnWithSection(int section, int row) override;
    bool customerAttributeCellMoveFocus(int section, int row, bool forward) override;
    bool customerAttributeCellHoldsTyping(const std::string& replacement) override;
    void customerAttributeCellSwitchViewAction(bool on) override;
    void groupViewClick(int indexId, int type) override;
    void deleteSection(int indexId, int type) override;
    void switchViewAction(bool on) override;
    void submitAction(ui::Button& sender) override;
    void notifiChangelanguage() override;

    void editAction();
    void cancelAction();
    void doneAction();

private:
    CustomerInfoGroupData::Mode mode() const;
    bool isEditing() const { return m_customerType == EditMode; }
    void setTexts();
    void rebuildSections();
    // DONE's checks and hand-over; sender is none for the Return key.
    void finishForm(ui::Button* sender);
    void addAddress();
    void addContacts();
    // The table section after the row's section in edit mode, the add-address section skipped.
    int nextTableSection(int group) const;
    bool returnFinishesForm(int group, int row) const;
    bool focusRowAfter(int section, int row, bool finishAtEnd);
    void focusRowLater(ui::IndexPath indexPath);
    // The waiting move made now: the row takes the keyboard and what was held for it.
    void landPendingFocus();
    // A move that waits has gone with the customer it was for.
    void dropPendingFocus();
    // Where a Next or Tab in a row (group index, row) goes on from: the row that the keyboard was
    // moving to, once it has moved there, or that row.
    ui::IndexPath rowToGoOnFrom(int section, int row);
    void uploadCustomerFinish(const core::Notification& notification);
    void keyboardWasShown(const core::Notification& notification);
    // The table's frame over a keyboard of that frame (window coordinates).
    gfx::Rect tableFrameOverKeyboard(gfx::Rect keyboard) const;
    void keyboardWasHidden(const core::Notification& notification);
    std::shared_ptr<ui::View> addSectionHeader(const char* titleKey, void (CustomerInfoView::*action)());

    std::shared_ptr<ui::ImageView> m_titleBar;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ui::Button> m_doneButton;
    std::shared_ptr<ui::Button> m_editButton;
    std::shared_ptr<ui::TableView> m_tableCustomerInfo;
    CustomerInfoGroupData m_customerInfoGroupData;
    std::shared_ptr<PersonInfo> m_personInfo;
    int m_customerType = ViewMode;
    bool m_tableInputViewFocus = false;
    std::weak_ptr<CustomerAttributeCell> m_curCell;
    std::weak_ptr<CustomerInfoViewDelegate> m_delegate;
    LanguageObserverToken m_languageRegistration;
    // The row the keyboard moves to after the delay, and what was typed for it meanwhile: text,
    // and the Backspaces beyond that text.
    struct PendingFocus {
        ui::IndexPath target;
        std::string typed;
        size_t deleted = 0;
    };
    std::optional<PendingFocus> m_pendingFocus;
    core::TimerHandle m_nextField;
};
