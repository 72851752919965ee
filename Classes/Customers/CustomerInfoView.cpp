/*
 * Shows one customer as a grouped table and lets the user edit it. The form keeps its own copy of
 * the customer and builds sections from it; typing changes the sections, and DONE hands them to
 * the delegate after checking the required names. Cancelling rebuilds them from the copy. Rows are
 * addressed by table section in index paths but by group index, one less, in the cell callbacks.
 * Moving to the next field may wait for a scroll, so keys typed meanwhile are held in
 * m_pendingFocus and must be landed or dropped before the sections are replaced or handed over.
 */
#include "Classes/Customers/CustomerInfoView.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Classes/Customers/CustomerAttributeCell.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/CustomerInfoGroupView.h"
#include "Classes/Customers/CustomerInfoViewHiddenCell.h"
#include "Classes/Customers/CustomerStyle.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/KeyboardInfo.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextRange.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <any>

namespace {

constexpr const char* kCellIdentifier = "Cell";
constexpr double kLabelWidth = 200;
constexpr double kValueWidth = 340;
constexpr double kMaxTextHeight = 250;
constexpr gfx::Color kOtherSectionText{0.5, 0.5, 0.5, 1};

// The height is capped at kMaxTextHeight, and an empty text counts as 0, which lets the other
// column decide the row's height.
double measuredHeight(const std::string& text, double width)
{
    if (text.empty())
        return 0;
    gfx::TextLayout layout(text, gfx::Font::boldSystemFont(17));
    layout.setLineBreakMode(gfx::LineBreakMode::WordWrap);
    layout.setMaximumSize({width, kMaxTextHeight});
    return layout.measure().height;
}

bool isRequired(const customer_attribute_cell_Entity& row)
{
    return row.labelKey == "NAME" || row.labelKey == "FIRSTNAME" || row.labelKey == "LASTNAME";
}

bool isSwitch(const customer_attribute_cell_Entity& row)
{
    return row.labelKey == "ACTIVE";
}

}

// Data source, targets and observers need a shared or weak pointer to the form, so they are
// connected here and not in the constructor.
std::shared_ptr<CustomerInfoView> CustomerInfoView::create(gfx::Rect frame)
{
    auto form = std::make_shared<CustomerInfoView>(frame);
    form->m_tableCustomerInfo->setDataSource(std::weak_ptr<ui::TableViewDataSource>(form));
    form->m_tableCustomerInfo->setDelegate(std::weak_ptr<ui::TableViewDelegate>(form));
    form->m_cancelButton->addTarget(form, &CustomerInfoView::cancelAction, ui::TouchDown);
    form->m_doneButton->addTarget(form, &CustomerInfoView::doneAction, ui::TouchDown);
    form->m_editButton->addTarget(form, &CustomerInfoView::editAction, ui::TouchDown);
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(form, CustomerDataModel::kUploadNotification, &CustomerInfoView::uploadCustomerFinish);
    center.addObserver(form, ui::kKeyboardDidShowNotification, &CustomerInfoView::keyboardWasShown);
    center.addObserver(form, ui::kKeyboardWillHideNotification, &CustomerInfoView::keyboardWasHidden);
    form->m_languageRegistration = LanguageManager::sharedInstance()->registerLanugageNotification(std::weak_ptr<LanguageManagerDelegate>(form));
    return form;
}

CustomerInfoView::CustomerInfoView(gfx::Rect frame)
    : View(frame)
{
    m_titleBar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 663, 44});
    m_titleBar->setImage(SkinManager::skinFromImageName("topbar-right-bg.png"));
    addSubview(m_titleBar);

    m_titleLabel = std::make_shared<ui::Label>(gfx::Rect{231, 12, 200, 20});
    m_titleLabel->setFont(gfx::Font::named("Helvetica-Bold", 20));
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    m_titleLabel->setTextColor(gfx::Color::white());
    m_titleLabel->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(m_titleLabel);

    auto button = [this](gfx::Rect buttonFrame) {
        auto made = std::make_shared<ui::Button>(buttonFrame);
        PublicFunction::initializeToButtonHeight34(*made);
        made->setHidden(true);
        addSubview(made);
        return made;
    };
    // Done and Edit share one frame, so at most one of them may be visible at a time.
    m_cancelButton = button({15, 5, 60, 34});
    m_doneButton = button({588, 5, 60, 34});
    m_editButton = button({588, 5, 60, 34});

    m_tableCustomerInfo = std::make_shared<ui::TableView>(kTableFrame, ui::TableViewStyle::Grouped);
    m_tableCustomerInfo->setShowsVerticalScrollIndicator(true);
    addSubview(m_tableCustomerInfo);
    setTexts();
}

// The delayed focus step is cancelled along with the observers, so nothing scheduled by the form
// outlives it.
CustomerInfoView::~CustomerInfoView()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    m_nextField.cancel();
}

void CustomerInfoView::setTexts()
{
    m_titleLabel->setText(Language::stringWithName("CUSTOMERDETAIL"));
    m_cancelButton->setTitle(Language::stringWithName("CANCEL"), ui::StateNormal);
    m_doneButton->setTitle(Language::stringWithName("DONE"), ui::StateNormal);
    m_editButton->setTitle(Language::stringWithName("EDIT"), ui::StateNormal);
}

CustomerInfoGroupData::Mode CustomerInfoView::mode() const
{
    return isEditing() ? CustomerInfoGroupData::Mode::Edit : CustomerInfoGroupData::Mode::View;
}

// Replaces the sections with new ones from m_personInfo, so edits not yet stored are lost.
// m_personInfo must be set before the call.
void CustomerInfoView::rebuildSections()
{
    if (m_personInfo)
        m_customerInfoGroupData.updateCustomerInfoData(*m_personInfo);
    else
        m_customerInfoGroupData.removeAllObjects();
}

// A pending move points at a row of the customer shown before, so it is dropped first. The person
// is copied, which keeps later changes to the hidden flag away from the caller's object.
void CustomerInfoView::setPersonInfo(const std::shared_ptr<PersonInfo>& person)
{
    dropPendingFocus();
    m_personInfo = person ? std::make_shared<PersonInfo>(*person) : nullptr;
    m_customerType = ViewMode;
    // Edit is offered for a negative id only, the mark of a customer made on the device: -3 shows
    // the button, while 12, no id or no customer hides it.
    m_editButton->setHidden(!m_personInfo || m_personInfo->pid.value_or(0) >= 0);
    rebuildSections();
    m_tableCustomerInfo->reloadData();
}

// Opens the form directly in edit mode. Cancel and Done are not shown here; addNewCustomer does
// that.
void CustomerInfoView::setNewPersonInfo(const std::shared_ptr<PersonInfo>& person)
{
    dropPendingFocus();
    m_personInfo = person ? std::make_shared<PersonInfo>(*person) : nullptr;
    m_customerType = EditMode;
    m_editButton->setHidden(true);
    rebuildSections();
    m_tableCustomerInfo->reloadData();
}

void CustomerInfoView::addNewCustomer()
{
    m_cancelButton->setHidden(false);
    m_doneButton->setHidden(false);
}

void CustomerInfoView::customerHiddenNewCustomerViews()
{
    m_cancelButton->setHidden(true);
    m_doneButton->setHidden(true);
}

// An id other than the shown customer's leaves the form as it is, and so does a shown customer
// without an id, since an empty optional equals no number.
void CustomerInfoView::deleteLocalCustomer(int customerId)
{
    if (!m_personInfo || m_personInfo->pid != customerId)
        return;
    setPersonInfo(nullptr);
    m_editButton->setHidden(true);
    customerHiddenNewCustomerViews();
}

// The sections stay as they are; the reload is needed because edit mode adds two sections and
// shifts the contacts by one.
void CustomerInfoView::editAction()
{
    m_customerType = EditMode;
    m_cancelButton->setHidden(false);
    m_doneButton->setHidden(false);
    m_editButton->setHidden(true);
    m_tableCustomerInfo->reloadData();
}

// The order matters. Ending the edit writes the field's text into its row by group index, which
// needs the mode still in force, and the rebuild after it then discards that text. Dropping the
// pending move first keeps held typing from landing later in the rebuilt rows.
void CustomerInfoView::cancelAction()
{
    dropPendingFocus();
    (void)endEditing();
    customerHiddenNewCustomerViews();
    if (m_personInfo && m_personInfo->pid) {
        m_editButton->setHidden(false);
        // What was typed, added, removed or chosen during the edit goes; the customer is shown
        // as stored.
        rebuildSections();
    } else {
        // A customer that was never stored has nothing to go back to, and empty lists give a table
        // without sections.
        m_customerInfoGroupData.removeAllObjects();
    }
    m_customerType = ViewMode;
    m_tableCustomerInfo->reloadData();
    if (auto delegate = m_delegate.lock())
        delegate->customerInfoViewCancel(m_cancelButton.get());
}

void CustomerInfoView::doneAction()
{
    finishForm(m_doneButton.get());
}

// Reached from the Done button, or with a null sender when Return is pressed in the last row. A
// failed check shows a message and returns before the delegate is called, so the form stays open
// with what was typed.
void CustomerInfoView::finishForm(ui::Button* sender)
{
    // The field being edited puts its text into its row first, and so does the row the
    // keyboard was moving to.
    landPendingFocus();
    (void)endEditing();
    const auto& companies = m_customerInfoGroupData.customerCompanyData();
    auto nameRow = companies.empty() ? nullptr : companies.front()->rowOfKind("NAME");
    if (!nameRow || nameRow->attributeValue.value_or("").empty()) {
        std::make_shared<UIToast>()->show(Language::stringWithName("NEEDINPUTNAME"));
        return;
    }
    // Every contact section needs both names, even one just added and left blank; it must be
    // filled in or deleted before the form can finish.
    for (const auto& contact : m_customerInfoGroupData.customerContactData()) {
        for (const char* key : {"FIRSTNAME", "LASTNAME"}) {
            auto row = contact->rowOfKind(key);
            if (row && row->attributeValue.value_or("").empty()) {
                std::make_shared<UIToast>()->show(Language::stringWithName("NEEDINPUTCONTACTNAME"));
                return;
            }
        }
    }
    if (auto delegate = m_delegate.lock())
        delegate->customerInfoViewDone(sender, m_customerInfoGroupData);
}

int CustomerInfoView::numberOfSectionsInTableView(ui::TableView&)
{
    return m_personInfo ? m_customerInfoGroupData.numberOfSections(mode()) : 0;
}

int CustomerInfoView::numberOfRowsInSection(ui::TableView&, int section)
{
    return m_customerInfoGroupData.numberOfRowsInSection(section, mode());
}

// The taller column sets the height. A label of 40 over a value of 20 gives 60 in both modes; with
// both at 20 the row is 37 high in edit mode, where the value sits in a one-line field, and 40 in
// view mode.
double CustomerInfoView::rowHeight(const std::string& label, const std::string& value, bool editing)
{
    double labelHeight = measuredHeight(label, kLabelWidth);
    double valueHeight = measuredHeight(value, kValueWidth);
    if (labelHeight > valueHeight)
        return labelHeight + 20;
    return editing ? 37 : valueHeight + 20;
}

// The lookup uses the current mode, so the table has to be reloaded whenever the mode changes, or
// its paths would name other sections.
std::optional<double> CustomerInfoView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    auto section = m_customerInfoGroupData.sectionAtGroupIndex(indexPath.section - 1, mode());
    if (!section || indexPath.row >= int(section->customerAttributes.size()))
        return std::nullopt;
    const auto& row = *section->customerAttributes[size_t(indexPath.row)];
    return rowHeight(row.fieldName.value_or(""), row.attributeValue.value_or(""), isEditing());
}

std::optional<double> CustomerInfoView::heightForHeaderInSection(ui::TableView&, int section)
{
    return section == 0 ? 70 : 50;
}

// Used for the two edit-mode sections that have no rows: their header is just a button that runs
// the given action.
std::shared_ptr<ui::View> CustomerInfoView::addSectionHeader(const char* titleKey, void (CustomerInfoView::*action)())
{
    auto holder = std::make_shared<ui::View>(gfx::Rect{0, 0, m_tableCustomerInfo->bounds().size.width, 50});
    auto button = std::make_shared<ui::Button>(gfx::Rect{45, 15, 120, 30});
    PublicFunction::initializeToButtonHeight30(*button);
    button->setTitle(Language::stringWithName(titleKey), ui::StateNormal);
    button->addTarget(std::static_pointer_cast<CustomerInfoView>(sharedFromThis()), action, ui::TouchDown);
    holder->addSubview(button);
    return holder;
}

std::shared_ptr<ui::View> CustomerInfoView::viewForHeaderInSection(ui::TableView& table, int section)
{
    auto self = std::static_pointer_cast<CustomerInfoView>(sharedFromThis());
    int companies = int(m_customerInfoGroupData.customerCompanyData().size());
    int contacts = int(m_customerInfoGroupData.customerContactData().size());
    if (section == 0) {
        // The table gives the header its own frame, the header's row across the table.
        auto header = CustomerInfoViewHiddenCell::create({45, 15, 570, 70});
        header->setDelegate(std::weak_ptr<CustomerInfoViewHiddenCellDelegate>(self));
        header->switchView()->setOn(m_personInfo && m_personInfo->hidden);
        // A customer being entered has no stored row to hide; only a stored one made on the
        // device, and not while it is edited, can be uploaded.
        bool stored = m_personInfo && m_personInfo->pid;
        header->switchView()->setHidden(!stored);
        header->hiddenFromLabel()->setHidden(!stored);
        header->submitButton()->setHidden(!stored || *m_personInfo->pid >= 0 || isEditing());
        return header;
    }
    // Tested before the lookup below, which gives null for these sections. With 3 company and 2
    // contact sections they are table sections 4 and 7.
    if (isEditing() && section == companies + 1)
        return addSectionHeader("ADDADDRESS", &CustomerInfoView::addAddress);
    if (isEditing() && section == companies + contacts + 2)
        return addSectionHeader("ADDCONTACTS", &CustomerInfoView::addContacts);
    auto group = m_customerInfoGroupData.sectionAtGroupIndex(section - 1, mode());
    if (!group)
        return nullptr;
    bool company = section - 1 < companies;
    auto header = CustomerInfoGroupView::create({0, 0, table.bounds().size.width, 50});
    header->setDelegate(std::weak_ptr<CustomerInfoGroupViewDelegate>(self));
    header->lblGroupName()->setText(group->groupName);
    header->setIndexId(group->indexId);
    header->setIsSelect(group->isDefault);
    header->setType(company ? CustomerInfoGroupView::Company : CustomerInfoGroupView::Contact);
    // Base information can be neither chosen as default nor deleted; groupViewClick and
    // deleteSection leave the lists alone for its type.
    if (section == 1) {
        header->setSelectButtonHidden(true);
        header->setType(CustomerInfoGroupView::BaseInformation);
    }
    // Table section 1 is the base information and 2 the primary address, so deletion starts at the
    // first alternate address and covers every contact.
    header->deleteButton()->setHidden(!(isEditing() && section >= 3));
    return header;
}

// Cells are reused between rows and modes, so both branches set visibility for each control; one
// left out would keep the state of the row shown before.
std::shared_ptr<ui::TableViewCell> CustomerInfoView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<CustomerAttributeCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = CustomerAttributeCell::create(kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setDelegate(std::weak_ptr<CustomerAttributeCellDelegate>(std::static_pointer_cast<CustomerInfoView>(sharedFromThis())));
    int group = indexPath.section - 1;
    cell->setRow(indexPath.row);
    // The cell gets the group index, not the table section, because the callbacks below look rows
    // up by group index.
    cell->setSection(group);
    auto section = m_customerInfoGroupData.sectionAtGroupIndex(group, mode());
    if (!section || indexPath.row >= int(section->customerAttributes.size()))
        return cell;
    const auto& row = *section->customerAttributes[size_t(indexPath.row)];
    std::string label = row.fieldName.value_or("");
    std::string value = row.attributeValue.value_or("");

    auto fitHeight = [](ui::Label& onto, const std::string& text, double width) {
        gfx::Rect frame = onto.frame();
        frame.size.height = measuredHeight(text, width);
        onto.setFrame(frame);
    };
    cell->lblFiledName()->setText(label);
    // The frame is reset first because alignBaseline may have moved the label of a reused cell,
    // and fitHeight changes only the height.
    cell->lblFiledName()->setFrame(CustomerAttributeCell::kLabelFrame);
    fitHeight(*cell->lblFiledName(), label, kLabelWidth);
    // The base information and the sections marked as default stand out in the accent colour; the
    // others are grey.
    gfx::Color valueColour = indexPath.section == 1 || section->isDefault ? customer_style::kAccent : kOtherSectionText;
    auto field = cell->txtAttributeValue();
    auto shown = cell->lblAttributeValueDefaul();
    field->setTextColor(valueColour);
    shown->setTextColor(valueColour);
    if (isEditing()) {
        field->setText(value);
        field->setEnabled(true);
        field->setFrame(CustomerAttributeCell::kValueFrame);
        // The fitted caption would stand at the box's top, above the field's centred text.
        PublicFunction::alignBaseline(*cell->lblFiledName(), *field);
        field->setReturnKeyType(returnFinishesForm(group, indexPath.row) ? ui::ReturnKeyType::Done : ui::ReturnKeyType::Next);
        cell->redStarFlag()->setHidden(!isRequired(row));
        bool toggle = isSwitch(row);
        cell->switchValue()->setHidden(!toggle);
        // Exactly "YES" turns the switch on; any other value shows it off.
        cell->switchValue()->setOn(value == "YES");
        field->setHidden(toggle);
        shown->setHidden(true);
    } else {
        cell->switchValue()->setHidden(true);
        cell->redStarFlag()->setHidden(true);
        field->setHidden(true);
        field->setEnabled(false);
        shown->setHidden(false);
        shown->setText(value);
        fitHeight(*shown, value, kValueWidth);
    }
    return cell;
}

void CustomerInfoView::customerAttributeCellTextFieldBegin(ui::TextField& field)
{
    m_tableInputViewFocus = true;
    auto cell = std::dynamic_pointer_cast<CustomerAttributeCell>(field.superview());
    if (!cell)
        return;
    // The return key is worked out again here, since sections may have been added or removed after
    // the cell was filled.
    if (auto path = m_tableCustomerInfo->indexPathForCell(*cell)) {
        m_tableCustomerInfo->scrollToRowAtIndexPath(*path, ui::TableViewScrollPosition::Middle, true);
        field.setReturnKeyType(returnFinishesForm(path->section - 1, path->row) ? ui::ReturnKeyType::Done : ui::ReturnKeyType::Next);
    }
    // Kept for keyboardWasShown, which brings this row back into view once the table has shrunk.
    m_curCell = cell;
}

// The position is resolved in the current mode, so an edit has to end before the mode changes or
// sections are inserted; otherwise a contact's text would go to its neighbour.
void CustomerInfoView::customerAttributeCellTextFieldcEnd(const std::string& text, int section, int row, const std::string&)
{
    m_tableInputViewFocus = false;
    // The row at the cell's position, whatever its label reads.
    auto group = m_customerInfoGroupData.sectionAtGroupIndex(section, mode());
    if (group && row >= 0 && row < int(group->customerAttributes.size()))
        group->customerAttributes[size_t(row)]->attributeValue = text;
}

void CustomerInfoView::customerAttributeCellSwitchViewAction(bool on)
{
    m_customerInfoGroupData.switchActivi(on);
}

// Takes a group index and returns a table section, stepping over the add-address section. With 3
// company sections, group 2 is table section 3; the next would be 4, the add section, so the
// result is 5, the first contact if there is one.
int CustomerInfoView::nextTableSection(int group) const
{
    int next = group + 2;
    if (next == int(m_customerInfoGroupData.customerCompanyData().size()) + 1)
        ++next;
    return next;
}

// True for the last row of a section when the next section has no rows, as after the last contact,
// where the add-contact section follows.
bool CustomerInfoView::returnFinishesForm(int group, int row) const
{
    int rows = m_customerInfoGroupData.numberOfRowsInSection(group + 1, CustomerInfoGroupData::Mode::Edit);
    return row + 1 == rows && m_customerInfoGroupData.numberOfRowsInSection(nextTableSection(group), CustomerInfoGroupData::Mode::Edit) == 0;
}

// A key pressed during a pending move belongs to the row being moved to, not to the one that still
// has the keyboard. The target is copied before landing clears it, and its table section is turned
// into a group index: a pending {4, 1} gives {3, 1}.
ui::IndexPath CustomerInfoView::rowToGoOnFrom(int section, int row)
{
    if (!m_pendingFocus)
        return {section, row};
    ui::IndexPath target = m_pendingFocus->target;
    landPendingFocus();
    return {target.section - 1, target.row};
}

void CustomerInfoView::customerAttributeCellShouldReturnWithSection(int section, int row)
{
    auto from = rowToGoOnFrom(section, row);
    (void)focusRowAfter(from.section, from.row, true);
}

// Any pending move is landed even when the answer is false, so held typing reaches its row before
// the focus goes elsewhere.
bool CustomerInfoView::customerAttributeCellMoveFocus(int section, int row, bool forward)
{
    auto from = rowToGoOnFrom(section, row);
    // Forward goes where Next goes, to rows scrolled out of view too, but never finishes the form;
    // backward the row above is the one on screen above.
    return forward && focusRowAfter(from.section, from.row, false);
}

// Collects keys for a row that has no keyboard yet; false means no move is pending. Deletions
// first shorten the held text and are counted only once it is empty. Typing "ab" and deleting
// three times leaves no text and one deletion, which is meant for the value already in the row.
bool CustomerInfoView::customerAttributeCellHoldsTyping(const std::string& replacement)
{
    if (!m_pendingFocus)
        return false;
    auto& pending = *m_pendingFocus;
    if (!replacement.empty())
        pending.typed += replacement;
    else if (!pending.typed.empty())
        pending.typed.resize(ui::byteOffset(pending.typed, ui::characterCount(pending.typed) - 1));
    else
        ++pending.deleted;
    return true;
}

// Takes a group index, while target holds a table section. A true result means that the focus is
// moving or that the form was told to finish; false leaves the focus where it is.
bool CustomerInfoView::focusRowAfter(int section, int row, bool finishAtEnd)
{
    auto group = m_customerInfoGroupData.sectionAtGroupIndex(section, CustomerInfoGroupData::Mode::Edit);
    if (!group)
        return false;
    const auto& rows = group->customerAttributes;
    int count = int(rows.size());
    ui::IndexPath target {section + 1, row + 1};
    if (row + 1 < count) {
        // The ACTIVE row takes no typing: the one after it does.
        if (isSwitch(*rows[size_t(row + 1)]))
            target = row + 2 < count ? ui::IndexPath {section + 1, row + 2} : ui::IndexPath {section + 2, 0};
    } else {
        int next = nextTableSection(section);
        if (m_customerInfoGroupData.numberOfRowsInSection(next, CustomerInfoGroupData::Mode::Edit) == 0) {
            if (!finishAtEnd)
                return false;
            finishForm(nullptr);
            return true;
        }
        target = {next, 0};
    }
    // The target may lie in a section without rows after ACTIVE was skipped, and then there is no
    // field to go to.
    if (target.row >= m_customerInfoGroupData.numberOfRowsInSection(target.section, CustomerInfoGroupData::Mode::Edit))
        return false;
    // Keys of a physical keyboard come faster than a scroll: the next row takes them at once.
    bool atOnce = window() && window()->usesPhysicalKeyboard();
    m_tableCustomerInfo->scrollToRowAtIndexPath(target, ui::TableViewScrollPosition::Middle, !atOnce);
    if (!atOnce) {
        focusRowLater(target);
        return true;
    }
    m_pendingFocus = PendingFocus {target, {}, 0};
    // Landing looks the cell up by its path, so the table is laid out first to give the row just
    // scrolled to its cell.
    m_tableCustomerInfo->layoutIfNeeded();
    landPendingFocus();
    return true;
}

void CustomerInfoView::focusRowLater(ui::IndexPath indexPath)
{
    m_nextField.cancel();
    // Asking again for the same row keeps what was already typed for it; another target starts
    // with nothing held.
    if (!m_pendingFocus || m_pendingFocus->target != indexPath)
        m_pendingFocus = PendingFocus {indexPath, {}, 0};
    std::weak_ptr<CustomerInfoView> weak = std::static_pointer_cast<CustomerInfoView>(sharedFromThis());
    m_nextField = core::RunLoop::main().after(kNextFieldDelay, weak, [weak] {
        if (auto form = weak.lock())
            form->landPendingFocus();
    });
}

// Gives the target row the keyboard and replays the held keys, or edits the stored value directly
// if the row cannot take focus. Deletions come first, as they were made before the text that is
// still held.
void CustomerInfoView::landPendingFocus()
{
    m_nextField.cancel();
    if (!m_pendingFocus)
        return;
    // Moved out and cleared before the field is touched, so the replay works on its own copy and a
    // callback meanwhile finds no move pending.
    PendingFocus pending = std::move(*m_pendingFocus);
    m_pendingFocus.reset();
    // Found again by its position; a row that has scrolled out of view takes no keyboard, but
    // what was typed for it still goes into its value.
    auto cell = std::dynamic_pointer_cast<CustomerAttributeCell>(m_tableCustomerInfo->cellForRowAtIndexPath(pending.target));
    auto field = cell ? cell->txtAttributeValue() : nullptr;
    if (field && field->becomeFirstResponder()) {
        for (size_t i = 0; i < pending.deleted; ++i)
            field->deleteBackward();
        if (!pending.typed.empty())
            field->insertText(pending.typed);
        return;
    }
    if (pending.typed.empty() && pending.deleted == 0)
        return;
    auto group = m_customerInfoGroupData.sectionAtGroupIndex(pending.target.section - 1, CustomerInfoGroupData::Mode::Edit);
    if (!group || pending.target.row >= int(group->customerAttributes.size()))
        return;
    auto& value = group->customerAttributes[size_t(pending.target.row)]->attributeValue;
    std::string text = value.value_or("");
    // Counted in characters and cut at a byte offset, so a multi-byte character is never split.
    // "Oslo" with one deletion and "x" typed becomes "Oslx"; the minimum keeps six deletions on
    // four characters from wrapping below zero.
    size_t kept = ui::characterCount(text) - std::min(pending.deleted, ui::characterCount(text));
    value = text.substr(0, ui::byteOffset(text, kept)) + pending.typed;
}

// Unlike landPendingFocus this discards the held typing, so it suits the places where the rows
// themselves are about to be thrown away.
void CustomerInfoView::dropPendingFocus()
{
    m_nextField.cancel();
    m_pendingFocus.reset();
}

// Takes height off the bottom of the table and leaves its position and width alone. When nothing
// is given up the result equals kTableFrame, which keyboardWasShown tests for.
gfx::Rect CustomerInfoView::tableFrameOverKeyboard(gfx::Rect keyboard) const
{
    double given = ui::keyboardCoverage(convertRectTo(kTableFrame, nullptr), keyboard, kTableFrame.height() - kTableFrameOverKeyboard.height());
    return {kTableFrame.x(), kTableFrame.y(), kTableFrame.width(), kTableFrame.height() - given};
}

// The notification reaches the form even when the keyboard belongs to a field elsewhere, hence the
// check for an edit in this table.
void CustomerInfoView::keyboardWasShown(const core::Notification& notification)
{
    if (!m_tableInputViewFocus)
        return;
    const auto* info = std::any_cast<ui::KeyboardInfo>(&notification.object);
    gfx::Rect frame = tableFrameOverKeyboard(info ? info->frameEnd : gfx::Rect {});
    auto table = m_tableCustomerInfo;
    auto cell = m_curCell.lock();
    m_curCell.reset();
    // A physical keyboard covers nothing: the table keeps its size and its rows stay where they are.
    if (frame == kTableFrame)
        return;
    ui::Animation::beginAnimations("move");
    ui::Animation::setAnimationCurve(ui::AnimationCurve::EaseOut);
    ui::Animation::setAnimationDuration(0.3);
    table->setFrame(frame);
    ui::Animation::commitAnimations();
    // The shorter table may have cut off the row being edited, so it is scrolled to the top after
    // the new frame is set.
    if (cell) {
        if (auto path = table->indexPathForCell(*cell))
            table->scrollToRowAtIndexPath(*path, ui::TableViewScrollPosition::Top, false);
    }
}

// Does not check m_tableInputViewFocus, because the end of the edit may already have cleared it;
// setting the full frame again does no harm.
void CustomerInfoView::keyboardWasHidden(const core::Notification&)
{
    m_tableCustomerInfo->setFrame(kTableFrame);
}

// The edit ends before the list grows. A new address raises the group index of each contact by
// one, so text written afterwards would land in the wrong section.
void CustomerInfoView::addAddress()
{
    (void)endEditing();
    auto& companies = m_customerInfoGroupData.customerCompanyData();
    auto section = CustomerInfoGroupData::newAddressSection();
    // The id is chosen within this list alone, which is why later calls need the type as well to
    // tell an address from a contact.
    section->indexId = CustomerInfoGroupData::unusedIndexId(companies);
    companies.push_back(section);
    m_tableCustomerInfo->reloadData();
}

void CustomerInfoView::addContacts()
{
    (void)endEditing();
    auto& contacts = m_customerInfoGroupData.customerContactData();
    auto section = CustomerInfoGroupData::newContactSection();
    section->indexId = CustomerInfoGroupData::unusedIndexId(contacts);
    contacts.push_back(section);
    // In an empty list the new contact becomes the primary and default one; otherwise the existing
    // default stays.
    m_customerInfoGroupData.setFirstContactToPromary();
    m_tableCustomerInfo->reloadData();
}

void CustomerInfoView::deleteSection(int indexId, int type)
{
    auto& data = m_customerInfoGroupData;
    if (type == CustomerInfoGroupView::Company) {
        auto& companies = data.customerCompanyData();
        // Only alternate addresses can go; base information and primary address stay.
        for (size_t i = 2; i < companies.size(); ++i) {
            if (companies[i]->indexId != indexId)
                continue;
            // Read before the section is erased. If the default address goes, the primary address
            // at index 1 takes over, so one address remains the default.
            bool wasDefault = companies[i]->isDefault;
            companies.erase(companies.begin() + long(i));
            if (wasDefault)
                companies[1]->isDefault = true;
            break;
        }
    } else if (type == CustomerInfoGroupView::Contact) {
        auto& contacts = data.customerContactData();
        for (size_t i = 0; i < contacts.size(); ++i) {
            if (contacts[i]->indexId != indexId)
                continue;
            bool wasDefault = contacts[i]->isDefault;
            contacts.erase(contacts.begin() + long(i));
            // The primary contact takes the default; when the primary one went, the next one
            // becomes primary and default below.
            if (wasDefault && i > 0)
                contacts.front()->isDefault = true;
            break;
        }
        data.setFirstContactToPromary();
    }
    m_tableCustomerInfo->reloadData();
}

// Rewrites the flag of every section in the chosen list, so the former default loses it in the
// same pass. The list must match the type, since an address and a contact can have equal ids.
void CustomerInfoView::groupViewClick(int indexId, int type)
{
    bool company = type == CustomerInfoGroupView::Company;
    if (!company && type != CustomerInfoGroupView::Contact)
        return;
    auto& sections = company ? m_customerInfoGroupData.customerCompanyData() : m_customerInfoGroupData.customerContactData();
    for (const auto& section : sections)
        section->isDefault = section->indexId == indexId;
    // In edit mode the choice waits for DONE with the rest; in view mode it is stored at once.
    if (!isEditing() && m_personInfo && m_personInfo->pid) {
        if (auto store = DataAccessManager::sharedDataModel()) {
            bool stored = company ? store->updateAddressToDefault(*m_personInfo->pid, indexId) : store->updateContactToDefault(*m_personInfo->pid, indexId);
            (void)stored;
        }
        if (auto delegate = m_delegate.lock())
            delegate->customerInfoViewChangePrimary();
    }
    // The headers take their tick from the sections when they are made, so the new choice shows
    // after this reload.
    m_tableCustomerInfo->reloadData();
}

// The flag is kept in the database, in the form's own copy and in the shared customer model. All
// three are updated before the delegate is told, so that a list refreshed from there does not read
// the old state.
void CustomerInfoView::switchViewAction(bool on)
{
    if (!m_personInfo || !m_personInfo->pid)
        return;
    if (auto store = DataAccessManager::sharedDataModel())
        (void)store->updateCustomerTableHiddenWithCustomerId(*m_personInfo->pid, on);
    m_personInfo->hidden = on;
    CustomerDataModel::sharedInstance()->updateCustomerInfoDic(*m_personInfo->pid, on);
    if (auto delegate = m_delegate.lock())
        delegate->customerInfoViewHiddenChange(on);
}

// Passes on the form's copy of the customer, not the sections, so an edit in progress is not part
// of what is submitted.
void CustomerInfoView::submitAction(ui::Button&)
{
    if (auto delegate = m_delegate.lock())
        delegate->submitCustomer(m_personInfo);
}

// Acts only on a notification that carries the value true; false or another type leaves the form
// as it is.
void CustomerInfoView::uploadCustomerFinish(const core::Notification& notification)
{
    const bool* applied = std::any_cast<bool>(&notification.object);
    if (!applied || !*applied)
        return;
    // The customer just uploaded stays shown, now under the server's id and as the server has it.
    if (m_personInfo && m_personInfo->pid) {
        // The shown customer still has its device id here, and the model maps it to the server's.
        // If there is no mapping or no stored customer under the new id, the form is emptied
        // below.
        if (auto serverId = CustomerDataModel::sharedInstance()->serverIdOf(*m_personInfo->pid)) {
            if (auto uploaded = CustomerDataModel::storedPerson(*serverId)) {
                setPersonInfo(uploaded);
                customerHiddenNewCustomerViews();
                return;
            }
        }
    }
    m_customerInfoGroupData.removeAllObjects();
    m_customerType = ViewMode;
    m_editButton->setHidden(true);
    m_tableCustomerInfo->reloadData();
}

// Section titles and row labels are texts fixed when the sections are built, so a table reload
// alone would keep them in the former language.
void CustomerInfoView::notifiChangelanguage()
{
    setTexts();
    rebuildSections();
    m_tableCustomerInfo->reloadData();
}
