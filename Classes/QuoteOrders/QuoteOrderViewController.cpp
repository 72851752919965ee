/*
 * Shows one quote order as a header of fields, a table of lines and a footer of totals, and
 * carries it through editing, saving, submitting and leaving. Field contents are written back to
 * the order when editing ends, so saving and submitting close the open field first. Storing and
 * uploading go through QuoteOrderStore, which reports to the screen that registered as its
 * delegate on appearing. Alerts that need an answer return to one handler, which tells them apart
 * by tag. What the user may touch follows from the screen state, the order's isInEdit, its lines
 * and the configuration.
 */
#include "Classes/QuoteOrders/QuoteOrderViewController.h"

#include "Classes/Catalogue/ProductAttributeView.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/QVTextField.h"
#include "Classes/Common/SkinManager.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/SearchResultTableView.h"
#include "Classes/QuoteOrders/DiscountPopController.h"
#include "Classes/QuoteOrders/QuoteOrderEndQuestion.h"
#include "Classes/QuoteOrders/QuoteOrderItemsTableViewCell.h"
#include "Classes/QuoteOrders/QuoteOrderPDFViewController.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/Formatting.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/NumberFormat.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/ValueConversion.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/KeyboardInfo.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/LayerAnimation.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The footer's top and the table's height change as a pair while the amount is typed: 346 - 292
// and 199 - 145 are both 54, so the gap between table and footer stays the same.
// changekeyBoardFrame also recognises a raised footer by these exact values, so a new position has
// to be known there too.
constexpr double kFooterHighY = 292;
constexpr double kFooterLowY = 346;
constexpr double kTableHeightHigh = 145;
constexpr double kTableHeightLow = 199;
constexpr double kTableHeightEditingLine = 240;
// The editable field sits 2 points higher than the fixed one. setButtonsEnable swaps the two
// frames together with the border style and then realigns the currency label.
constexpr gfx::Rect kDiscountFieldEditable{490, 13, 140, 30};
constexpr gfx::Rect kDiscountFieldFixed{490, 15, 140, 30};
// Popover anchors, in the coordinates of the whole view. The discount anchor repeats the x of 280
// and the 40 by 40 size of the discount button, whose own frame is relative to the footer, so
// moving the button means changing both.
constexpr gfx::Rect kCustomerAnchor{180, 120, 10, 10};
constexpr gfx::Rect kDiscountAnchor{280, 637, 40, 40};

std::string text(const char* key)
{
    return Language::stringWithName(key);
}

std::string caption(const char* key)
{
    return text(key) + ":";
}

// Strips the commas so that a formatted amount can be edited or parsed as a plain number: "1,250"
// becomes "1250".
std::string bare(const std::string& value)
{
    return Formatting::stringRemoveTag(value, ",");
}

std::shared_ptr<ui::Label> makeLabel(gfx::Rect frame, const gfx::Font& font, gfx::TextAlignment alignment = gfx::TextAlignment::Left)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(font);
    label->setTextAlignment(alignment);
    return label;
}

// The style function runs after the frame is set, so it can rely on the button's size.
std::shared_ptr<ui::Button> makeButton(gfx::Rect frame, void (*style)(ui::Button&))
{
    auto button = std::make_shared<ui::Button>(frame);
    style(*button);
    return button;
}


}

QuoteOrderViewController::QuoteOrderViewController()
    : BaseViewController("QuoteOrderViewController")
    , m_endQuestion(std::make_shared<QuoteOrderEndQuestion>())
{
}

// Ends what could still call back into this screen: notifications, the keyboard check and the
// customer search. The store is looked up with existingInstance, because a screen going away after
// a logout must not make a new one.
QuoteOrderViewController::~QuoteOrderViewController()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    m_timer.cancel();
    cancelCustomerSearch();
    auto store = QuoteOrderStore::existingInstance();
    // A weak reference to this screen has already expired when its destructor runs, so a null
    // listener may well be this screen and is cleared too. Another live screen that has registered
    // in the meantime stays the delegate.
    if (auto listener = store ? store->delegate() : nullptr; store && (!listener || listener.get() == static_cast<QuoteOrderStoreDelegate*>(this)))
        store->setDelegate({});
}

// Needs the screen to be owned by a shared pointer, so it cannot be used from the constructor or
// the destructor.
std::shared_ptr<QuoteOrderViewController> QuoteOrderViewController::self()
{
    return std::static_pointer_cast<QuoteOrderViewController>(sharedFromThis());
}

// The controls have to exist before anything else here, since the note, the button states and the
// configuration are all applied to them. The first load also registers the observers; a view built
// again later needs just the configuration applied to its new controls.
void QuoteOrderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    buildViews();
    if (m_quoteOrder)
        m_txtNote->setText(m_quoteOrder->customerNote());
    // Hiding Save and Submit once is enough for a submitted order: later calls of setButtonsEnable
    // change whether these two respond, not whether they are hidden.
    if (m_state == kStateSubmitted) {
        setButtonsEnable(false);
        setButtonsHidden(true);
    }
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
    else
        loadByConfig();
}

// Observers are registered here and not in viewDidLoad, so that building the view a second time
// does not register them twice and have each notification handled twice.
void QuoteOrderViewController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    auto me = self();
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(me, ui::kKeyboardWillChangeFrameNotification, &QuoteOrderViewController::changekeyBoardFrame);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    loadByConfig();
    center.addObserver(me, CustomerDataModel::kUploadNotification, &QuoteOrderViewController::uploadCustomerFinish);
    center.addObserver(me, ui::kKeyboardWillHideNotification, &QuoteOrderViewController::keyboardWillHidden);
}

// Lays out the screen at fixed positions for a width of 1024 and leaves the captions to retext,
// which therefore has to come last. Controls get this screen as a weak delegate, so they do not
// keep it alive.
void QuoteOrderViewController::buildViews()
{
    auto me = self();
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    auto fieldDelegate = std::weak_ptr<ui::TextFieldDelegate>(me);
    auto bold16 = gfx::Font::boldSystemFont(16);

    m_imgTitleBar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 44});
    m_imgTitleBar->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    root->addSubview(m_imgTitleBar);
    m_imgHeader = std::make_shared<ui::ImageView>(gfx::Rect{0, 44, 1024, 100});
    m_imgHeader->setImage(SkinManager::skinFromImageName("quote-topbar.png"));
    root->addSubview(m_imgHeader);
    m_lblTitle = makeLabel({446, 11, 132, 21}, gfx::Font::named("Helvetica-Bold", 20), gfx::TextAlignment::Center);
    m_lblTitle->setTextColor(gfx::Color::white());
    root->addSubview(m_lblTitle);
    m_btnBack = makeButton({15, 5, 100, 34}, &PublicFunction::initializeToBackButtonHeight34);
    m_btnBack->addTarget(me, &QuoteOrderViewController::btnHistoryClick, ui::TouchUpInside);
    root->addSubview(m_btnBack);

    m_lblOrderTimeTitle = makeLabel({20, 59, 100, 30}, bold16);
    root->addSubview(m_lblOrderTimeTitle);
    m_lblOrderTime = makeLabel({120, 59, 160, 30}, gfx::Font::systemFont(16));
    root->addSubview(m_lblOrderTime);
    m_lblNoteTitle = makeLabel({380, 59, 60, 30}, bold16);
    root->addSubview(m_lblNoteTitle);
    m_txtNote = std::make_shared<ui::TextField>(gfx::Rect{455, 59, 560, 30});
    m_txtNote->setTag(kNoteFieldTag);
    m_txtNote->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    m_txtNote->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    m_txtNote->setDelegate(fieldDelegate);
    root->addSubview(m_txtNote);
    m_lblCustomerTitle = makeLabel({20, 99, 90, 30}, bold16);
    root->addSubview(m_lblCustomerTitle);
    m_txtCustomer = std::make_shared<ui::TextField>(gfx::Rect{110, 99, 220, 30});
    m_txtCustomer->setTag(kCustomerFieldTag);
    m_txtCustomer->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    m_txtCustomer->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    m_txtCustomer->setDelegate(fieldDelegate);
    root->addSubview(m_txtCustomer);
    m_lblAddressTitle = makeLabel({380, 99, 130, 30}, bold16);
    root->addSubview(m_lblAddressTitle);
    // The address is for display: it is looked up from the customer, and setButtonsEnable switches
    // the field off again whenever it is visible.
    m_txtAddress = std::make_shared<ui::TextField>(gfx::Rect{455, 99, 450, 30});
    m_txtAddress->setTag(kAddressFieldTag);
    m_txtAddress->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    m_txtAddress->setEnabled(false);
    root->addSubview(m_txtAddress);

    m_columnHeader = std::make_shared<ui::ImageView>(gfx::Rect{0, 144, 1024, 46});
    m_columnHeader->setImage(SkinManager::skinFromImageName("titlebar.png"));
    m_columnHeader->setUserInteractionEnabled(true);
    root->addSubview(m_columnHeader);
    // The view can be built more than once; without this the list would still hold the labels of
    // the former view.
    m_columnTitles.clear();
    // Language key, then the column's x and width inside the header image. The label is kept
    // beside its key so that retext can translate it again.
    const std::pair<const char*, std::pair<double, double>> columns[] = {
        {"PRODUCT", {125, 80}}, {"DETAILS", {340, 100}}, {"QUANTITY", {470, 80}}, {"ITEMPRICE", {570, 80}},
        {"DISCOUNT", {665, 80}}, {"DISCOUNTEDPRICE", {755, 140}}, {"ITEMIZEDTOTAL", {900, 120}},
    };
    for (const auto& [key, span] : columns) {
        auto label = makeLabel({span.first, 0, span.second, 46}, bold16, gfx::TextAlignment::Center);
        m_columnHeader->addSubview(label);
        m_columnTitles.emplace_back(label, key);
    }

    m_tblItems = std::make_shared<ui::TableView>(kTableFrame);
    m_tblItems->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tblItems->setAllowsSelection(false);
    m_tblItems->setRowHeight(QuoteOrderItemsTableViewCell::kRowHeight);
    m_tblItems->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
    m_tblItems->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
    root->addSubview(m_tblItems);

    auto footer = std::make_shared<ui::ImageView>(kFooterFrame);
    footer->setImage(SkinManager::skinFromImageName("quote-btmbar.png"));
    // The footer is an image view that holds buttons and a field; with interaction off, they would
    // receive no touches.
    footer->setUserInteractionEnabled(true);
    m_footer = footer;
    root->addSubview(m_footer);
    m_lblOriginalTotalTitle = makeLabel({20, 5, 110, 40}, gfx::Font::systemFont(17), gfx::TextAlignment::Center);
    m_footer->addSubview(m_lblOriginalTotalTitle);
    m_lblOriginalTotal = makeLabel({135, 5, 140, 40}, gfx::Font::systemFont(17));
    m_footer->addSubview(m_lblOriginalTotal);
    m_btnDiscountRat = std::make_shared<ui::Button>(gfx::Rect{280, 5, 40, 40});
    m_btnDiscountRat->setImage(BundleImage::named("Icon_Discount_30x30.png"), ui::StateNormal);
    m_btnDiscountRat->setImageEdgeInsets({5, 5, 5, 5});
    m_btnDiscountRat->addTarget(me, &QuoteOrderViewController::btnDiscountRatClick, ui::TouchUpInside);
    m_footer->addSubview(m_btnDiscountRat);
    m_lblDiscountTitle = makeLabel({330, 5, 140, 40}, gfx::Font::systemFont(17), gfx::TextAlignment::Center);
    m_footer->addSubview(m_lblDiscountTitle);
    m_lblCurrency = makeLabel({480, 5, 10, 40}, gfx::Font::systemFont(17));
    m_footer->addSubview(m_lblCurrency);
    m_txtDiscount = std::make_shared<QVTextField>(kDiscountFieldFixed);
    m_txtDiscount->setTag(kDiscountFieldTag);
    m_txtDiscount->setInputValidator(std::make_shared<NumericInputValidator>());
    m_txtDiscount->setKeyboardType(ui::KeyboardType::NumberPad);
    m_txtDiscount->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    m_txtDiscount->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    m_txtDiscount->setDelegate(fieldDelegate);
    m_footer->addSubview(m_txtDiscount);
    m_btnSave = makeButton({660, 7, 80, 34}, &PublicFunction::initializeToButtonHeight34);
    // The tag records what the button currently means, Save or Edit. btnSaveClick acts on it and
    // retext picks the caption from it, so tag and title have to change together.
    m_btnSave->setTag(kSaveTag);
    m_btnSave->addTarget(me, &QuoteOrderViewController::btnSaveTapped, ui::TouchUpInside);
    m_footer->addSubview(m_btnSave);
    m_btnSubmit = makeButton({770, 7, 80, 34}, &PublicFunction::initializeToButtonHeight34);
    m_btnSubmit->addTarget(me, &QuoteOrderViewController::btnSubmitClick, ui::TouchUpInside);
    m_footer->addSubview(m_btnSubmit);
    m_btnViewAsPDF = makeButton({880, 7, 120, 34}, &PublicFunction::initializeToButtonHeight34);
    m_btnViewAsPDF->addTarget(me, &QuoteOrderViewController::btnViewAsPDFClick, ui::TouchUpInside);
    m_footer->addSubview(m_btnViewAsPDF);

    // The popovers and their contents are kept as members and shown on demand. They are released
    // in hightVersionViewDidUnload, which is why code that presents or dismisses them tests for
    // null first.
    m_tableResult = std::make_shared<SearchResultTableView>();
    m_tableResult->setDelegate(std::weak_ptr<SearchResultTableDelegate>(me));
    m_popResult = std::make_shared<ui::PopoverController>(m_tableResult);
    m_popResult->setDelegate(std::weak_ptr<ui::PopoverControllerDelegate>(me));
    m_popResult->setPopoverContentSize({263, 200});
    m_discountPopController = std::make_shared<DiscountPopController>();
    m_discountPopController->setDelegate(std::weak_ptr<DiscountPopControllerDelegate>(me));
    m_discountPopController->view()->setBackgroundColor(gfx::Color::white());
    m_discountPopover = std::make_shared<ui::PopoverController>(m_discountPopController);
    m_discountPopover->setDelegate(std::weak_ptr<ui::PopoverControllerDelegate>(me));
    m_discountPopover->setPopoverContentSize(DiscountPopController::kPopoverSize);
    retext();
}

// The search is cancelled before its popover goes, because its result would be shown there.
void QuoteOrderViewController::hightVersionViewDidUnload()
{
    cancelCustomerSearch();
    m_popResult.reset();
    m_tableResult.reset();
    m_discountPopover.reset();
    m_discountPopController.reset();
}

// Reads the configuration into members used across the screen: whether customers are shown decides
// how the customer field is treated, and whether prices may change decides if the discount can be
// edited here and in the cells. The address controls must already exist.
void QuoteOrderViewController::loadByConfig()
{
    auto config = ConfigManager::sharedInstance();
    m_isCustomerOnShow = config->isOnShow(ConfigManager::Customers);
    m_lblAddressTitle->setHidden(!m_isCustomerOnShow);
    m_txtAddress->setHidden(!m_isCustomerOnShow);
    m_couldModifyPrice = config->couldModifyPrice();
}

// Sets the texts that depend on the language, both after building the view and when the language
// changes while the screen is loaded.
void QuoteOrderViewController::retext()
{
    m_lblTitle->setText(text("QUOTEORDER"));
    m_btnBack->setTitle(text("ORDERLIST"), ui::StateNormal);
    m_lblOrderTimeTitle->setText(caption("ORDERTIME"));
    m_lblNoteTitle->setText(caption("NOTE"));
    m_lblCustomerTitle->setText(caption("CUSTOMER"));
    m_lblAddressTitle->setText(caption("ADDRESS"));
    for (const auto& [label, key] : m_columnTitles)
        label->setText(text(key));
    m_lblOriginalTotalTitle->setText(caption("ORIGINALTOTAL"));
    m_lblDiscountTitle->setText(caption("DISCOUNTEDTOTAL"));
    // The caption follows the tag, so a language change does not turn an Edit button back into
    // Save.
    m_btnSave->setTitle(text(m_btnSave->tag() == kEditTag ? "EDIT" : "SAVE"), ui::StateNormal);
    m_btnSubmit->setTitle(text("SUBMIT"), ui::StateNormal);
    m_btnViewAsPDF->setTitle(text("VIEWINPDF"), ui::StateNormal);
    m_txtNote->setPlaceholder(m_txtNote->isEnabled() ? text("NOTEPLACEHOLDER") : std::string());
    // The address is composed anew from its stored parts because their order depends on the
    // language.
    if (m_isCustomerOnShow)
        m_txtAddress->setText(getAddressValue());
}

// The language can change before the view has been loaded, when there are no labels to write to.
void QuoteOrderViewController::updateLanguage(BaseViewController& sender)
{
    BaseViewController::updateLanguage(sender);
    if (isViewLoaded())
        retext();
}

// Makes this screen the one the store reports to and fills the fields from the order. This runs
// again on return from the product or PDF screen, so typed text is kept across such a visit only
// if it was written to the order before.
void QuoteOrderViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    store->setDelegate(std::weak_ptr<QuoteOrderStoreDelegate>(self()));
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    if (m_quoteOrder) {
        const auto& customer = m_quoteOrder->customer;
        // An order without customer asks for the address of id 0.
        m_customerAddress = CustomerDataModel::sharedInstance()->getDefaultAddressByCustomer(customer ? customer->customer_id : 0);
        m_txtCustomer->setText(customer ? customer->customer_name.value_or("") : std::string());
        m_txtNote->setText(m_quoteOrder->customerNote());
        m_lblOrderTime->setText(m_quoteOrder->mdateShow(Formatting::getFormateString()));
        m_lblCurrency->setText(Formatting::flagWithCurrency(m_quoteOrder->currency.value_or("")));
        if (m_isCustomerOnShow)
            m_txtAddress->setText(getAddressValue());
    }
    // A saved order can be changed only after Edit has set isInEdit, a submitted one not at all,
    // and a new one as soon as there is an order.
    if (m_state == kStateSaved)
        setButtonsEnable(m_quoteOrder && m_quoteOrder->isInEdit);
    else if (m_state == kStateSubmitted)
        setButtonsEnable(false);
    else
        setButtonsEnable(m_quoteOrder != nullptr);
    // The currency was written above from the order alone; without lines there is no amount for it
    // to stand beside.
    if (!m_quoteOrder || !m_quoteOrder->hasItems())
        m_lblCurrency->setText("");
}

// Reloads lines and totals, since the product screen or the catalogue may have changed them, and
// then settles which order the store treats as current.
void QuoteOrderViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    m_tblItems->reloadData();
    updateTotal();
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    // A screen that already shows a new order is left out, so that it does not open a further
    // screen on top of itself.
    if (m_state != kStateNew && store->addQuoteOrder()) {
        // A product was added from the catalogue while no order was being edited.
        auto screen = std::make_shared<QuoteOrderViewController>();
        screen->setState(kStateNew);
        // createNewQuoteOrder hands back the waiting order when there is one, so it has to be
        // called before the store lets go of that order. Once cleared there, the same order cannot
        // open another screen when this one appears again.
        screen->setQuoteOrder(store->createNewQuoteOrder());
        screen->setIsOrderChanged(true);
        store->setAddQuoteOrder(nullptr);
        if (auto navigation = navigationController())
            navigation->pushViewController(screen, false);
        return;
    }
    // From here on, products added in the catalogue go into this order. An order that is merely
    // being read is not made current, so additions do not land in it.
    if (m_quoteOrder && m_quoteOrder->isInEdit)
        store->setCurQuoteOrder(m_quoteOrder);
}

// Shows the original and the discounted total as the order computes them. It also changes the
// order: without lines, its currency is dropped along with the shown amounts. Code that alters
// lines has to update the order's discount before calling this.
void QuoteOrderViewController::updateTotal()
{
    if (!m_quoteOrder)
        return;
    if (m_quoteOrder->hasItems()) {
        m_lblOriginalTotal->setText(Formatting::flagWithCurrency(m_quoteOrder->currency.value_or(""))
                                    + Formatting::doubleFormate(m_quoteOrder->originalTotal()));
        m_txtDiscount->setText(Formatting::doubleFormate(m_quoteOrder->discount()));
        return;
    }
    m_lblOriginalTotal->setText("");
    m_txtDiscount->setText("");
    m_quoteOrder->currency.reset();
    m_lblCurrency->setText("");
}

// Brings the controls in line with the order. The argument speaks for the editing fields, but the
// result also depends on the lines, the price setting and the screen state, so it has to be called
// again after lines were added or removed. PDF and Submit do not follow the argument: a saved
// order with lines can be viewed or submitted without being opened for editing.
void QuoteOrderViewController::setButtonsEnable(bool enable)
{
    bool lines = m_quoteOrder && m_quoteOrder->hasItems();
    m_btnDiscountRat->setEnabled(enable);
    m_btnSave->setEnabled(enable);
    m_txtCustomer->setEnabled(enable);
    m_txtNote->setEnabled(enable);
    m_txtAddress->setEnabled(enable);
    m_txtNote->setBorderStyle(enable ? ui::TextBorderStyle::RoundedRect : ui::TextBorderStyle::None);
    m_txtNote->setPlaceholder(enable ? text("NOTEPLACEHOLDER") : std::string());
    m_txtCustomer->setBorderStyle(enable ? ui::TextBorderStyle::RoundedRect : ui::TextBorderStyle::None);
    m_btnViewAsPDF->setEnabled(lines);
    refreshSubmitEnabled();
    // Takes back what was just set from the argument, because a visible address stays read-only
    // even while the order is edited.
    if (!m_txtAddress->isHidden()) {
        m_txtAddress->setEnabled(false);
        m_txtAddress->setBorderStyle(ui::TextBorderStyle::None);
        m_txtAddress->setFrame({455, 99, 450, 30});
    }
    // A discount needs permission to change prices and at least one line to apply to. The button
    // is hidden rather than disabled when this fails, and the field stays as a plain display of
    // the amount.
    bool discountEditable = enable && m_couldModifyPrice && lines;
    m_btnDiscountRat->setHidden(!discountEditable);
    m_txtDiscount->setEnabled(discountEditable);
    m_txtDiscount->setBorderStyle(discountEditable ? ui::TextBorderStyle::RoundedRect : ui::TextBorderStyle::None);
    m_txtDiscount->setFrame(discountEditable ? kDiscountFieldEditable : kDiscountFieldFixed);
    // Comes after the frame change, because the field's top has just moved by up to 2 points.
    PublicFunction::alignBaseline(*m_lblCurrency, *m_txtDiscount);
    // A saved order that is not being edited offers Edit in place of Save. The button was disabled
    // above with the other controls and has to be enabled again here, or there would be no way
    // into editing.
    if (!enable && m_quoteOrder && !m_quoteOrder->isInEdit && m_state == kStateSaved) {
        m_btnSave->setTitle(text("EDIT"), ui::StateNormal);
        m_btnSave->setEnabled(true);
        m_btnSave->setTag(kEditTag);
    }
}

// With customers shown, some customer text is required as well as a line. Whether that text names
// a known customer is checked later, in btnSubmitClick, so the button can be enabled for a name
// that is then refused.
void QuoteOrderViewController::refreshSubmitEnabled()
{
    bool lines = m_quoteOrder && m_quoteOrder->hasItems();
    m_btnSubmit->setEnabled(lines && (!m_isCustomerOnShow || !m_txtCustomer->text().empty()));
}

void QuoteOrderViewController::setButtonsHidden(bool hidden)
{
    m_btnDiscountRat->setHidden(hidden);
    m_btnSave->setHidden(hidden);
    m_btnSubmit->setHidden(hidden);
}

// Empties the display alone; the order keeps its customer, note and date.
void QuoteOrderViewController::clearValues()
{
    for (const auto& label : {m_lblOriginalTotal, m_lblCurrency, m_lblOrderTime})
        label->setText("");
    for (const auto& field : {m_txtCustomer, m_txtAddress, m_txtNote})
        field->setText("");
    m_txtDiscount->setText("");
}

// Composes the address from the customer's stored parts. With street "1 Main St", no city, region
// "CA" and zip "90001", the street leaves ", " pending, the missing city changes nothing, the
// region adds ", CA" and leaves a blank pending, and the zip gives "1 Main St, CA 90001".
std::string QuoteOrderViewController::getAddressValue() const
{
    auto part = [this](const char* key) -> std::string {
        auto found = m_customerAddress.find(key);
        return found == m_customerAddress.end() ? std::string() : found->second;
    };
    // Only the parts present are joined, each by the separator that follows the one before it,
    // so that a missing street or zip code leaves no stray comma or blank.
    std::string line;
    // Holds the separator of the last part that was actually added; it is written only when
    // another part follows, so the line cannot end in one.
    const char* pending = "";
    auto append = [&](const std::string& value, const char* separator) {
        if (value.find_first_not_of(" \t") == std::string::npos)
            return;
        line += (line.empty() ? "" : pending) + value;
        pending = separator;
    };
    // This language runs from region to street, separated by blanks; the others start with the
    // street.
    if (LanguageManager::sharedInstance()->currentLanguage() == 2) {
        append(part("State/Province/Region"), " ");
        append(part("City"), " ");
        append(part("Address"), " ");
    } else {
        append(part("Address"), ", ");
        append(part("City"), ", ");
        append(part("State/Province/Region"), " ");
    }
    append(part("Zip Code"), "");
    return line;
}

// The address parts are kept in a member as well as shown, so that retext can rebuild the line
// without asking for them again.
void QuoteOrderViewController::showCustomer(int customerId)
{
    m_customerAddress = CustomerDataModel::sharedInstance()->getDefaultAddressByCustomer(customerId);
    m_txtAddress->setText(getAddressValue());
}

// While the field still bears the name of the order's customer, the result is that very object.
// textFieldDidEndEditing relies on this and compares pointers to see whether the customer changed.
std::shared_ptr<kalvoria_customer_Entity> QuoteOrderViewController::customerOfField() const
{
    return m_quoteOrder ? QuoteOrderStore::customerNamed(*m_quoteOrder, m_txtCustomer->text()) : nullptr;
}

// The message is finished text, while the button captions are language keys. With answered false
// the box gets no delegate, so closing it has no effect here; otherwise the tag decides what
// clickedButtonAtIndex does, and tag 0 does nothing there.
void QuoteOrderViewController::alert(const std::string& message, int tag, bool answered, const std::string& cancelKey,
                                     const std::vector<std::string>& otherKeys)
{
    std::vector<std::string> others;
    for (const auto& key : otherKeys)
        others.push_back(text(key.c_str()));
    auto box = std::make_shared<ui::AlertView>(text("NOTIFICATION"), message,
                                               answered ? std::weak_ptr<ui::AlertViewDelegate>(self()) : std::weak_ptr<ui::AlertViewDelegate>(),
                                               text(cancelKey.c_str()), others);
    box->setTag(tag);
    box->show();
}

// Answers the alerts raised by alert(). Index 0 is the cancel button and 1 the first of the other
// buttons. Line tags cover a range and are handled before the fixed ones.
void QuoteOrderViewController::clickedButtonAtIndex(ui::AlertView& box, int buttonIndex)
{
    int tag = box.tag();
    if (isLineTag(tag)) {
        // The row travels in the tag: kLineTagBase + 2 stands for row 2.
        int row = tag - kLineTagBase;
        if (buttonIndex == 1) {
            deleteLine(row);
            return;
        }
        // The deletion was declined. There is something to restore only if the question came from
        // typing a quantity of 0; after a swipe the field still holds its old number and the check
        // below returns. A row scrolled out of sight may have no cell.
        auto cell = std::dynamic_pointer_cast<QuoteOrderItemsTableViewCell>(m_tblItems->cellForRowAtIndexPath({0, row}));
        if (!cell)
            return;
        auto field = cell->quantityTextField();
        if (core::ValueConversion::intValue(bare(field->text())) != 0)
            return;
        // The zero is taken back: the cell processes its old quantity again and reports it.
        field->setText(cell->editingFieldOldValue());
        if (field->becomeFirstResponder())
            (void)field->resignFirstResponder();
        return;
    }
    switch (tag) {
    // Saving and submitting both store the order before their alert appears, so the screen can let
    // go of it and leave. The submit alert is the same for a refused upload as for an accepted
    // one, and the order then remains stored on the device.
    case kSavedAlertTag:
    case kSubmittedAlertTag:
        m_quoteOrder = nullptr;
        QuoteOrderStore::sharedQuoteOrderStore()->setCurQuoteOrder(nullptr);
        popSelf();
        break;
    // Saving does not leave the screen by itself: its own success alert does that once it is
    // answered, and a refusal keeps the screen open. The other button leaves without storing.
    case kSaveChangesAlertTag:
        if (buttonIndex == 1)
            btnSaveClick(*m_btnSave);
        else
            popSelf();
        break;
    case kCustomerFirstAlertTag:
        if (buttonIndex == 1 && m_quoteOrder && m_quoteOrder->customer) {
            // Set before the customer is sent, because uploadCustomerFinish ignores an answer that
            // arrives while the flag is down.
            m_isNeedSubmit = true;
            CustomerDataModel::sharedInstance()->submitCustomer(m_quoteOrder->customer->customer_id);
        }
        break;
    default:
        break;
    }
}

// Ends editing of the field that was entered last, which makes textFieldDidEndEditing write its
// content to the order. Returns false when the discount amount does not pass validation; callers
// must then stop, since the order does not hold what the field shows. With no field in use there
// is nothing to do and the result is true.
bool QuoteOrderViewController::closeEditing()
{
    auto field = m_currentEditingField.lock();
    if (!field || !field->isFirstResponder())
        return true;
    if (field.get() == m_txtDiscount.get()) {
        m_txtDiscount->setTraget(std::weak_ptr<ui::AlertViewDelegate>(self()));
        if (!m_txtDiscount->validate())
            return false;
    }
    (void)field->resignFirstResponder();
    return true;
}

std::int64_t QuoteOrderViewController::storeOrder()
{
    return QuoteOrderStore::sharedQuoteOrderStore()->storeOrder(m_quoteOrder);
}

// Adapts the control event to btnSaveClick. The cast relies on this being wired to m_btnSave
// alone.
void QuoteOrderViewController::btnSaveTapped(ui::Control& sender)
{
    btnSaveClick(static_cast<ui::Button&>(sender));
}

// Acts on the button's tag. As Edit, it opens the order for changes and makes it the store's
// current order; as Save, it stores the order.
void QuoteOrderViewController::btnSaveClick(ui::Button& sender)
{
    if (!m_quoteOrder)
        return;
    if (sender.tag() == kEditTag) {
        m_btnSave->setTitle(text("SAVE"), ui::StateNormal);
        m_btnSave->setTag(kSaveTag);
        // Set before the rows are reloaded, because linesEditable reads it to decide whether a
        // cell is read-only.
        m_quoteOrder->isInEdit = true;
        setButtonsEnable(true);
        QuoteOrderStore::sharedQuoteOrderStore()->setCurQuoteOrder(m_quoteOrder);
        m_tblItems->reloadData();
        return;
    }
    // A refusal has already shown its own alert, so nothing more is said here when the result is
    // false.
    if (saveEditedOrder())
        alert(text("SAVEDSUCCESS"), kSavedAlertTag, true);
}

// Shared by the Save button and the question asked before the application ends. Returns true only
// once the order is stored; a false result leaves order and fields in place for another try. The
// customer is passed as the field's text, while the note has reached the order through the end of
// its editing.
bool QuoteOrderViewController::saveEditedOrder()
{
    if (!m_quoteOrder || !closeEditing())
        return false;
    auto saved = QuoteOrderStore::sharedQuoteOrderStore()->saveEditedOrder(m_quoteOrder, m_txtCustomer->text(), m_isCustomerOnShow);
    // Comparing through string_view compares the characters; comparing the two pointers would
    // depend on where the literals are kept.
    if (saved.refusal) {
        // The unknown customer's alert is the screen's to answer, as Submit's is.
        alert(text(saved.refusal), 0, saved.refusal != std::string_view("FAILED"));
        return false;
    }
    // The lines are emptied after storing, so the stored order keeps them. This has to come before
    // the reload and setButtonsEnable, which count them: the table empties, and PDF and Submit
    // switch off.
    m_quoteOrder->items.clear();
    m_tblItems->reloadData();
    setButtonsEnable(false);
    clearValues();
    // Cleared after setButtonsEnable(false), which would otherwise turn the button of a saved
    // order into Edit, and enable it, behind the success alert.
    m_quoteOrder->isInEdit = false;
    m_isOrderChanged = false;
    return true;
}

// Carries the fields into the order just before it is stored for submitting. The customer's name
// is taken from the field for a new order only. Expects an order to be present, which its callers
// check.
bool QuoteOrderViewController::fillCurrentQuoteOrder()
{
    if (m_state == kStateNew && m_quoteOrder->customer)
        m_quoteOrder->customer->customer_name = m_txtCustomer->text();
    m_quoteOrder->setCustomerNote(m_txtNote->text());
    return true;
}

// Stores first, because the upload is started by the id of a stored order; an id below 1 means
// that nothing was stored and nothing is sent.
void QuoteOrderViewController::storeAndUpload()
{
    fillCurrentQuoteOrder();
    auto id = storeOrder();
    if (id < 1) {
        alert(text("FAILED"), 0, false);
        return;
    }
    m_isOrderChanged = false;
    // The wait has to begin before the upload starts: without a session the store reports at once,
    // and finishedUploadQuoteOrders would then end a wait that had not begun.
    MessageBox::sharedInstance()->BeginBlockWait(text("SUBMITINGORDER"), kSubmitWaitSeconds);
    QuoteOrderStore::sharedQuoteOrderStore()->startUploadQuoteOrder(id);
}

// Submits in steps that can each stop it: the open field must close, the customer must be known
// when customers are shown, and a customer that exists only on the device is sent first. In that
// last case the work goes on in uploadCustomerFinish.
void QuoteOrderViewController::btnSubmitClick()
{
    if (!m_quoteOrder || !closeEditing())
        return;
    if (m_txtNote->isFirstResponder())
        (void)m_txtNote->resignFirstResponder();
    auto customer = customerOfField();
    if (m_isCustomerOnShow && !customer) {
        alert(text("CUSTOMERNOTEXIST"), 0, true);
        return;
    }
    if (m_isCustomerOnShow)
        m_quoteOrder->customer = customer;
    // A negative id marks a customer without a server id yet. The order cannot go up under it, so
    // the user is asked to submit the customer before the order.
    if (customer && customer->customer_id < 0) {
        alert(text("SUBMITORDERALERT"), kCustomerFirstAlertTag, true, "CANCEL", {"SUBMIT"});
        return;
    }
    storeAndUpload();
}

// Continues a submit that was waiting for its customer. Customer uploads started elsewhere send
// the same notification, so it is ignored unless m_isNeedSubmit is set; clearing the flag at once
// makes one request lead to at most one order upload.
void QuoteOrderViewController::uploadCustomerFinish(const core::Notification& notification)
{
    if (!m_isNeedSubmit)
        return;
    m_isNeedSubmit = false;
    // The pointer form of any_cast yields null when the notification carries something other than
    // a bool, and such an answer is dropped without uploading.
    const bool* applied = std::any_cast<bool>(&notification.object);
    if (!applied || !m_quoteOrder)
        return;
    // The customer was not accepted, so the order is not sent and the screen becomes usable again.
    if (!*applied) {
        MessageBox::sharedInstance()->EndBlockWait();
        setButtonsEnable(true);
        return;
    }
    // The store moved its own orders; this one may be a stored order shown without EDIT.
    QuoteOrderStore::sharedQuoteOrderStore()->moveToServerCustomer(*m_quoteOrder);
    storeAndUpload();
}

// Called by the store when an upload has ended. On "200" the order is released and the screen
// emptied, with a text of its own in place of the server's message; on another status the message
// is shown and the controls come back. Both ways end the wait begun in storeAndUpload.
void QuoteOrderViewController::finishedUploadQuoteOrders(const std::string& status, const std::string& message)
{
    std::string shown = message;
    if (status == "200") {
        shown = text("SUCCESSFULLYSUBMIT");
        if (m_quoteOrder)
            m_quoteOrder->items.clear();
        QuoteOrderStore::sharedQuoteOrderStore()->setCurQuoteOrder(nullptr);
        clearValues();
        setButtonsEnable(false);
        MessageBox::sharedInstance()->EndBlockWait();
        m_tblItems->reloadData();
    } else {
        MessageBox::sharedInstance()->EndBlockWait();
        setButtonsEnable(true);
    }
    alert(shown, kSubmittedAlertTag, true);
}

// A new order with lines counts as unsaved even if nothing was touched, since it came from the
// catalogue and not from storage. m_isOrderChanged is already set by entering a field, so it can
// be true without a real difference.
bool QuoteOrderViewController::hasUnsavedChanges() const
{
    bool unsavedLines = m_state == kStateNew && m_quoteOrder && m_quoteOrder->hasItems();
    return unsavedLines || m_isOrderChanged;
}

void QuoteOrderViewController::btnHistoryClick()
{
    if (hasUnsavedChanges()) {
        // NOTSAVE is passed as the cancel button and arrives as index 0, SAVE as index 1.
        alert(text("SAVECHANGES"), kSaveChangesAlertTag, true, "NOTSAVE", {"SAVE"});
        return;
    }
    popSelf();
}

// Also counts lines that the catalogue merged into the order while it was current, because those
// do not set m_isOrderChanged. The pointer comparison makes sure that the store's answer is about
// this order and not another one.
bool QuoteOrderViewController::wouldLoseWorkOnEnd() const
{
    auto store = QuoteOrderStore::existingInstance();
    bool addedLines = store && m_quoteOrder && store->curQuoteOrder() == m_quoteOrder && store->holdsUnstoredLines();
    return hasUnsavedChanges() || addedLines;
}

// The question holds the screen weakly. If the screen has gone by the time of the answer, there is
// nothing left to save and the step counts as done; otherwise the result is whether the save
// succeeded.
void QuoteOrderViewController::askBeforeEnding(std::function<void()> end)
{
    std::weak_ptr<QuoteOrderViewController> weak = self();
    m_endQuestion->ask([weak] {
        auto me = weak.lock();
        return !me || me->saveEditedOrder();
    }, std::move(end));
}

void QuoteOrderViewController::popSelfView()
{
    popSelf();
}

// Clears the store's current order only when this screen was editing one, so that leaving an order
// that was just being read does not drop another order in progress.
void QuoteOrderViewController::popSelf()
{
    if (m_state == kStateNew || (m_quoteOrder && m_quoteOrder->isInEdit))
        QuoteOrderStore::sharedQuoteOrderStore()->setCurQuoteOrder(nullptr);
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The pop itself is not animated; this transition on the navigation layer provides the
    // movement and must be added before the pop.
    auto reveal = std::make_shared<ui::Transition>();
    reveal->type = ui::TransitionType::Reveal;
    reveal->duration = 0.4;
    reveal->curve = ui::AnimationCurve::EaseInOut;
    navigation->view()->layer()->addAnimation(reveal, "transition");
    (void)navigation->popViewController(false);
}

// Starts a customer search while a name is being typed and accepts the change in either case. The
// field still holds the old text at this point, so the new one is worked out first: with "An" in
// the field and "n" typed at its end, the search is for "Ann".
bool QuoteOrderViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement)
{
    if (field.tag() != kCustomerFieldTag || !m_isCustomerOnShow)
        return true;
    std::string typed = ui::replacingCharacters(field.text(), range, replacement);
    // Every customer is searched on a worker; a newer keystroke drops the search before.
    cancelCustomerSearch();
    if (!typed.empty() && m_tableResult && m_popResult) {
        std::weak_ptr<QuoteOrderViewController> weak = self();
        m_customerSearch = CustomerDataModel::sharedInstance()->customerSearchInBackground(typed, [weak](CustomerDataModel::PersonList found) {
            auto me = weak.lock();
            // Cancelling clears m_customerSearch, so a result that arrives after that is dropped
            // instead of opening the popover over a finished choice.
            if (!me || !me->m_customerSearch)
                return;
            me->m_customerSearch.reset();
            if (!me->m_tableResult || !me->m_popResult)
                return;
            me->m_tableResult->setArrResult(std::move(found));
            me->m_tableResult->tableView()->reloadData();
            me->m_popResult->presentPopoverFromRect(kCustomerAnchor, me->view(), ui::PopoverArrowAny, true);
        });
    }
    return true;
}

// May be called with no search under way. Clearing the member matters as much as the cancel, since
// the result handler checks it.
void QuoteOrderViewController::cancelCustomerSearch()
{
    if (m_customerSearch)
        m_customerSearch->cancel();
    m_customerSearch.reset();
}

// Takes a customer picked from the search list. The order's customer record is changed in place,
// or made if there is none, and a person without pid gets id 0.
void QuoteOrderViewController::didSelectCell(const std::shared_ptr<PersonInfo>& person)
{
    if (!person || !m_quoteOrder)
        return;
    m_isOrderChanged = true;
    // A result still on its way would open the popover again after the choice.
    cancelCustomerSearch();
    if (m_popResult)
        m_popResult->dismissPopoverAnimated(false);
    m_txtCustomer->setText(person->name);
    if (!m_quoteOrder->customer)
        m_quoteOrder->customer = std::make_shared<kalvoria_customer_Entity>();
    m_quoteOrder->customer->customer_id = person->pid.value_or(0);
    m_quoteOrder->customer->customer_name = person->name;
    showCustomer(m_quoteOrder->customer->customer_id);
    if (!person->name.empty() && m_quoteOrder->hasItems())
        m_btnSubmit->setEnabled(true);
}

// Remembers the field for closeEditing and marks the order as changed on entry, before anything is
// typed. For the discount it also removes the commas, so that plain digits are edited, and
// schedules the move of the footer above the keyboard.
void QuoteOrderViewController::textFieldDidBeginEditing(ui::TextField& field)
{
    m_isOrderChanged = true;
    m_currentEditingField = std::static_pointer_cast<ui::TextField>(field.sharedFromThis());
    if (field.tag() != kDiscountFieldTag)
        return;
    if (!field.text().empty())
        field.setText(bare(field.text()));
    startTimer();
}

// Writes the finished field into the order; saving and submitting depend on this having run.
void QuoteOrderViewController::textFieldDidEndEditing(ui::TextField& field)
{
    if (!m_quoteOrder)
        return;
    switch (field.tag()) {
    case kCustomerFieldTag: {
        // Without the customer module the name is free text and is not looked up.
        if (!m_isCustomerOnShow) {
            m_quoteOrder->customer->customer_name = field.text();
            break;
        }
        // A name that matches nobody leaves the order with id 0 and no name, while the field keeps
        // what was typed; Save and Submit work from that text and can refuse it. A different known
        // customer is copied into the order's own record.
        auto customer = customerOfField();
        if (!customer) {
            m_quoteOrder->customer->customer_id = 0;
            m_quoteOrder->customer->customer_name.reset();
        } else if (customer != m_quoteOrder->customer) {
            m_quoteOrder->customer->customer_id = customer->customer_id;
            m_quoteOrder->customer->customer_name = customer->customer_name;
        }
        showCustomer(m_quoteOrder->customer->customer_id);
        m_btnSubmit->setEnabled(!field.text().empty() && m_quoteOrder->hasItems());
        break;
    }
    case kNoteFieldTag:
        m_quoteOrder->setCustomerNote(field.text());
        break;
    case kDiscountFieldTag: {
        m_txtDiscount->setTraget(std::weak_ptr<ui::AlertViewDelegate>(self()));
        // The amount is the total after discount, and the rate is its share of the full total: 150
        // of 200 gives 150 * 100 / 200 = 75. With a total of 0 the previous rate stays, which
        // avoids dividing by zero. An amount that fails validation leaves the order as it was.
        if (m_txtDiscount->validate()) {
            double amount = core::ValueConversion::doubleValue(m_txtDiscount->text());
            m_quoteOrder->setDiscount(amount);
            m_txtDiscount->setText(Formatting::doubleFormate(amount));
            if (double total = m_quoteOrder->total(); total != 0)
                m_quoteOrder->discountRat = amount * 100 / total;
        }
        // The pending keyboard check is stopped before the footer goes down, or it could raise the
        // footer again afterwards. The table keeps its height here; keyboardWillHidden restores
        // it.
        stopTimer();
        moveFooter(kFooterFrame.y(), m_tblItems->frame().height(), ui::AnimationCurve::EaseInOut);
        break;
    }
    default:
        break;
    }
}

// Giving up focus leads to textFieldDidEndEditing, so Return also writes the value to the order.
bool QuoteOrderViewController::textFieldShouldReturn(ui::TextField& field)
{
    (void)field.resignFirstResponder();
    return true;
}

void QuoteOrderViewController::btnDiscountRatClick()
{
    if (!m_quoteOrder || !m_discountPopover)
        return;
    // Rounds to two decimals for display, so 66.6667 is shown as 66.67; the order keeps the exact
    // rate.
    double rate = std::round(m_quoteOrder->discountRat * 100) / 100;
    m_discountPopController->txtDiscountRat()->setText(core::NumberFormat::fixed(rate, 2));
    m_discountPopover->presentPopoverFromRect(kDiscountAnchor, view(), ui::PopoverArrowAny, true);
}

// The reverse of typing an amount: a rate of 75 on a total of 200 sets the discounted total to
// 150, and 100 means no reduction.
void QuoteOrderViewController::discountRatChanged(double rate)
{
    if (!m_quoteOrder)
        return;
    m_isOrderChanged = true;
    m_quoteOrder->setDiscount(m_quoteOrder->total() * rate / 100);
    m_quoteOrder->discountRat = rate;
    m_txtDiscount->setText(Formatting::doubleFormate(m_quoteOrder->discount()));
}

void QuoteOrderViewController::btnViewAsPDFClick()
{
    // The form gets the order as it is on the screen, including changes not stored yet.
    auto form = std::make_shared<QuoteOrderPDFViewController>();
    form->setOrder(m_quoteOrder);
    if (auto navigation = navigationController())
        navigation->pushViewController(form, true);
}

// Does nothing while a check is pending, so entering the field again does not queue a second one.
// The timer refers to the screen weakly.
void QuoteOrderViewController::startTimer()
{
    if (m_timer.isActive())
        return;
    // Acts once, at the next pass: the keyboard's language is known by then.
    m_timer = core::RunLoop::main().after(0, std::weak_ptr<QuoteOrderViewController>(self()), &QuoteOrderViewController::checkKeyboardLanguage);
}

// The timer is replaced by an empty one as well, because startTimer and changekeyBoardFrame ask it
// whether a check is still pending.
void QuoteOrderViewController::stopTimer()
{
    m_timer.cancel();
    m_timer = {};
}

// Moves the footer and resizes the table in one animation, so that no gap or overlap shows between
// them on the way. The table keeps its top edge and width; only its height changes.
void QuoteOrderViewController::moveFooter(double y, double tableHeight, ui::AnimationCurve curve)
{
    auto table = m_tblItems;
    auto footer = m_footer;
    ui::Animation::beginAnimations("move");
    ui::Animation::setAnimationCurve(curve);
    ui::Animation::setAnimationDuration(0.3);
    footer->setFrame({0, y, kFooterFrame.width(), kFooterFrame.height()});
    gfx::Rect frame = table->frame();
    table->setFrame({frame.x(), frame.y(), frame.width(), tableHeight});
    ui::Animation::commitAnimations();
}

// False without a window and with a physical keyboard, which covers no part of the screen.
bool QuoteOrderViewController::keyboardCoversScreen()
{
    auto* window = view()->window();
    return window && window->coveredKeyboardFrame().height() > 0;
}

// Raises the footer for the amount being typed. Chinese input gets the higher position, 292
// instead of 346, and the table becomes 145 instead of 199 high to match.
void QuoteOrderViewController::checkKeyboardLanguage()
{
    auto* window = view()->window();
    bool chinese = window && window->inputLanguage() == "zh-Hans";
    // A physical keyboard covers nothing: the footer stays where it is.
    if (keyboardCoversScreen())
        moveFooter(chinese ? kFooterHighY : kFooterLowY, chinese ? kTableHeightHigh : kTableHeightLow, ui::AnimationCurve::EaseOut);
    // The footer now lies where the table was, so it has to be in front to stay visible and
    // reachable.
    view()->bringSubviewToFront(m_footer);
    stopTimer();
}

// Corrects the footer when the keyboard changes during editing, using the footer's present
// position as the state. Switching to Chinese input with the footer at 346, for example, moves it
// to 292 and shortens the table to 145; switching back reverses this.
void QuoteOrderViewController::changekeyBoardFrame(const core::Notification&)
{
    if (!isViewLoaded() || !view()->window())
        return;
    bool chinese = view()->window()->inputLanguage() == "zh-Hans";
    gfx::Rect footer = m_footer->frame();
    gfx::Rect table = m_tblItems->frame();
    auto place = [&](double y, double tableHeight) {
        m_footer->setFrame({footer.x(), y, footer.width(), footer.height()});
        m_tblItems->setFrame({table.x(), table.y(), table.width(), tableHeight});
    };
    // Exact comparison works because the footer is placed at these same constants; a computed
    // position would not be recognised.
    bool riding = footer.y() == kFooterLowY || footer.y() == kFooterHighY;
    // While the check is pending the first placing belongs to checkKeyboardLanguage, so this
    // handler leaves a lowered footer alone.
    bool editingAmount = m_txtDiscount->isFirstResponder() && !m_timer.isActive();
    if (riding && !keyboardCoversScreen()) {
        // The on-screen keyboard gave way to a physical one.
        place(kFooterFrame.y(), kTableFrame.height());
    } else if (chinese && footer.y() == kFooterLowY) {
        place(kFooterHighY, kTableHeightHigh);
    } else if (!chinese && footer.y() == kFooterHighY) {
        place(kFooterLowY, kTableHeightLow);
    } else if (!riding && editingAmount && keyboardCoversScreen()) {
        // The on-screen keyboard came back while the amount is typed.
        place(chinese ? kFooterHighY : kFooterLowY, chinese ? kTableHeightHigh : kTableHeightLow);
    }
}

// Gives the table its full height back after editing a line or the discount. The footer is not
// touched here, since the end of discount editing moves it down.
void QuoteOrderViewController::keyboardWillHidden(const core::Notification&)
{
    if (!isViewLoaded())
        return;
    auto table = m_tblItems;
    ui::Animation::beginAnimations("move");
    ui::Animation::setAnimationCurve(ui::AnimationCurve::EaseOut);
    ui::Animation::setAnimationDuration(0.3);
    table->setFrame(kTableFrame);
    ui::Animation::commitAnimations();
}

// Stricter than the table's own rule for deletion: a saved order has to be opened with Edit before
// quantities or prices can change.
bool QuoteOrderViewController::linesEditable() const
{
    return m_state != kStateSubmitted && m_quoteOrder && m_quoteOrder->isInEdit;
}

// Reporting no rows without an order is what allows cellForRowAtIndexPath to use the order
// unchecked.
int QuoteOrderViewController::numberOfRowsInSection(ui::TableView&, int)
{
    return m_quoteOrder ? int(m_quoteOrder->items.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> QuoteOrderViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<QuoteOrderItemsTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QuoteOrderItemsTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<QuoteOrderItemsTableViewCell>(ui::TableViewCellStyle::Default, QuoteOrderItemsTableViewCell::kReuseIdentifier);
    const auto& line = m_quoteOrder->items[size_t(indexPath.row)];
    cell->setDelegate(std::weak_ptr<QuoteOrderItemDelegate>(self()));
    // The tag is how the cell's later messages, the deletion question and its answer find the row
    // again. It is right only until rows shift, which is why deleteLine reloads the table.
    cell->setTag(kLineTagBase + indexPath.row);
    cell->setQuoteOrderItem(line);
    cell->setReadOnly(!linesEditable());
    cell->setCouldModifyPrice(m_couldModifyPrice);
    // A negative price marks a line without a price.
    cell->setIsNullPrice(line->price < 0);
    cell->fitDiscountPrice();
    return cell;
}

std::optional<double> QuoteOrderViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    return QuoteOrderItemsTableViewCell::kRowHeight;
}

// Lines of a saved order can be deleted without pressing Edit; a submitted order allows no
// deletion.
bool QuoteOrderViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    return m_state != kStateSubmitted;
}

std::string QuoteOrderViewController::titleForDeleteConfirmationButton(ui::TableView&, ui::IndexPath)
{
    return text("DELETE");
}

// Nothing is removed yet: the swipe only raises the question, and deleteLine runs once it is
// confirmed.
void QuoteOrderViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath)
{
    if (style == ui::TableViewCellEditingStyle::Delete)
        askLineDeletion(kLineTagBase + indexPath.row);
}

void QuoteOrderViewController::askLineDeletion(int tag)
{
    alert(text("DELETE_PRODUCT_FROM_ORDER"), tag, true, "CANCEL", {"OK"});
}

// Removes a confirmed line, from storage first and then from the order, so that a failed removal
// leaves both as they were. The row is checked again because the order may have changed while the
// question was open.
void QuoteOrderViewController::deleteLine(int row)
{
    if (!m_quoteOrder || row < 0 || size_t(row) >= m_quoteOrder->items.size())
        return;
    auto line = m_quoteOrder->items[size_t(row)];
    auto store = DataAccessManager::sharedDataModel();
    // A line of an order never stored lives only here.
    bool removed = m_quoteOrder->serial == 0 || line->serial == 0 || store->removeQuoteOrderItemKeepingTotals(line);
    if (removed) {
        m_quoteOrder->items.erase(m_quoteOrder->items.begin() + row);
        if (!m_quoteOrder->hasItems() && m_state == kStateSaved) {
            // An emptied stored order stays stored, without lines.
            m_quoteOrder->setDiscount(0);
            if (store->saveQuoteOrder(m_quoteOrder) < 1)
                core::Log::write("order screen: the emptied order could not be stored");
        }
        // The line has to leave the order's list before the row is deleted, since the table's row
        // count is read from that list.
        m_tblItems->deleteRowsAtIndexPaths({{0, row}}, ui::TableViewRowAnimation::Fade);
    } else {
        core::Log::write("order screen: the line could not be deleted; it stays");
    }
    // The cells after the deleted one still carry their old tags; without this, the cell now at
    // row 1 would act for row 2.
    m_tblItems->reloadData();
    // Has to precede updateTotal, which reads the discounted total back from the order.
    m_quoteOrder->setDiscount(-1);
    updateTotal();
    // The number of lines may have reached zero, which switches off PDF, Submit and the discount.
    setButtonsEnable(linesEditable() || m_state == kStateNew);
}

// Shortens the table while a line is edited with the on-screen keyboard and brings that line to
// the top. The scrolling comes after the new height, because it is the shortened table that has to
// show the row.
void QuoteOrderViewController::QuoteOrderItemCellBeginEdit(QuoteOrderItemsTableViewCell& cell)
{
    // The table makes room for the on-screen keyboard; a physical one covers nothing.
    if (!isLineTag(cell.tag()) || !view()->window() || view()->window()->usesPhysicalKeyboard())
        return;
    int row = cell.tag() - kLineTagBase;
    auto table = m_tblItems;
    gfx::Rect frame = table->frame();
    ui::Animation::beginAnimations("move");
    ui::Animation::setAnimationCurve(ui::AnimationCurve::EaseOut);
    ui::Animation::setAnimationDuration(0.3);
    table->setFrame({frame.x(), frame.y(), frame.width(), kTableHeightEditingLine});
    ui::Animation::commitAnimations();
    table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Top, false);
}

// Called when a cell's value has changed. A quantity of 0 is taken as a wish to delete and only
// raises the question; otherwise the totals are worked out again. The table gets its full height
// back in either case.
void QuoteOrderViewController::QuoteOrderItemCellChanged(QuoteOrderItemsTableViewCell& cell)
{
    m_isOrderChanged = true;
    if (isLineTag(cell.tag()) && m_quoteOrder) {
        size_t row = size_t(cell.tag() - kLineTagBase);
        const auto& edited = cell.quoteOrderItem();
        if (edited && edited->quantity == 0) {
            askLineDeletion(cell.tag());
        } else if (edited && row < m_quoteOrder->items.size()) {
            auto& line = m_quoteOrder->items[row];
            // Usually the cell holds the order's own line, which then already has the new values.
            // They are copied only when the cell holds a different object for that row.
            if (line != edited) {
                line->quantity = edited->quantity;
                line->finalPrice = edited->finalPrice;
            }
            m_quoteOrder->setDiscount(-1);
            updateTotal();
        }
    }
    m_tblItems->setFrame(kTableFrame);
}

// Opens the product of a line in the catalogue's detail screen, filled with that line's attributes
// and quantity. Whether they can be changed there depends on isInEdit; changes come back through
// saveOrderItem.
void QuoteOrderViewController::tapImage(int tag)
{
    if (!isLineTag(tag) || !m_quoteOrder || size_t(tag - kLineTagBase) >= m_quoteOrder->items.size())
        return;
    int index = tag - kLineTagBase;
    const auto& line = m_quoteOrder->items[size_t(index)];
    auto navigation = navigationController();
    if (!line->product || !navigation)
        return;
    auto detail = std::make_shared<ProductDetailController>();
    detail->setProductEntity(line->product);
    detail->setProductID(line->product->product_id);
    detail->setDelegate(std::weak_ptr<ProductDetailDelegate>(self()));
    navigation->pushViewController(detail, true);
    navigation->setNavigationBarHidden(false);

    auto back = std::make_shared<ui::Button>(gfx::Rect{0, 0, 78, 34});
    back->setTitle(text("BACK"), ui::StateNormal);
    PublicFunction::initializeToBackButtonHeight34(*back);
    // The button calls this screen, not the detail screen, so btnBackClick decides about the pop.
    back->addTarget(self(), &QuoteOrderViewController::btnBackClick, ui::TouchUpInside);
    detail->navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(back));
    auto barImage = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 44});
    barImage->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    navigation->navigationBar()->insertSubview(barImage, 1);
    (void)detail->view();
    // The view() call just before builds the detail's controls, which would not exist otherwise.
    // Arrows and swipes are taken away because the screen is tied to one line and must not move on
    // to another product.
    detail->_tapToLeftProduct()->setHidden(true);
    detail->_tapToRightProduct()->setHidden(true);
    for (const auto& recognizer : detail->swipeGestureRecognizers())
        detail->view()->removeGestureRecognizer(recognizer);
    detail->attributeView()->setAttributeValues(line->attributesArray());
    detail->countTextField()->setText(std::to_string(line->quantity));
    if (!m_quoteOrder->isInEdit) {
        for (const auto& control : std::initializer_list<std::shared_ptr<ui::View>>{detail->countTextField(), detail->deleteBtn(), detail->addBtn(),
                                                                                    detail->addToOrderBtn()})
            control->setHidden(true);
        detail->attributeView()->setReadOnly(true);
        return;
    }
    detail->setIsInEdit(true);
    // Tells saveOrderItem later which line the edited product belongs to.
    detail->setItemIndex(index);
    detail->attributeView()->setReadOnly(false);
}

// Takes over a line edited in the detail screen. If another line already has the same product and
// attributes, the two become one: with red at quantity 2 and blue at 3, changing blue to red
// leaves a single red line of 5. Missing attributes compare equal to empty ones. The totals follow
// when this screen appears again.
void QuoteOrderViewController::saveOrderItem(const std::shared_ptr<kalvoria_product_Entity>& product, int index)
{
    if (!product || !m_quoteOrder || index < 0 || size_t(index) >= m_quoteOrder->items.size())
        return;
    m_isOrderChanged = true;
    auto& items = m_quoteOrder->items;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& line = items[i];
        if (int(i) == index || line->attributes.value_or("") != product->attributes.value_or("") || line->sku != product->product_sku)
            continue;
        line->quantity = QuoteOrderStore::addQuantities(line->quantity, product->count);
        if (line->product)
            line->product->count = line->quantity;
        // Erasing shifts the lines and invalidates the references into the list, so the method has
        // to return right after it.
        items.erase(items.begin() + index);
        return;
    }
    const auto& line = items[size_t(index)];
    line->attributes = product->attributes;
    line->quantity = product->count;
    if (line->product)
        line->product->count = product->count;
}

void QuoteOrderViewController::back()
{
    btnBackClick();
}

// Pops only while a product detail is on top with something beneath it. A second tap after the
// detail has gone therefore does not close this order screen as well.
void QuoteOrderViewController::btnBackClick()
{
    auto navigation = navigationController();
    if (!navigation) {
        // The detail screen is on top: it is the one that knows the stack.
        return;
    }
    const auto& stack = navigation->viewControllers();
    if (stack.size() >= 2 && std::dynamic_pointer_cast<ProductDetailController>(stack.back()))
        (void)navigation->popViewController(true);
}
