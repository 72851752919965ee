/*
 * Runs the customer list panel: a title bar with a NEW button, sort segments, a search bar and the
 * table. The panel keeps the full set of customers in m_allCustomerdic and hands the table either
 * that set or the matches of a search, then has it refreshed by the chosen sort index. Typing only
 * informs the delegate, while the search button runs the full search, on a worker when the panel
 * holds the model's own customers. The panel is also the table's delegate and forwards its calls
 * to its own delegate.
 */
#include "Classes/Customers/CustomerListView.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Classes/Customers/CustomerStyle.h"
#include "Classes/Customers/CustomerTable.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TableView.h"


namespace {

// The position of a key is the segment's index, and that index goes to the table as the sort type:
// choosing BYCITY gives m_selectedRow 1. Reordering the keys changes which sort a title stands
// for.
constexpr const char* kSegmentKeys[] = {"BYNAME", "BYCITY", "BYSTATE"};

}

// Delegates, targets and the language registration need a shared or weak pointer to the panel, so
// they are set here, after construction. A panel made by the constructor alone reacts to none of
// them.
std::shared_ptr<CustomerListView> CustomerListView::create(gfx::Rect frame)
{
    auto panel = std::make_shared<CustomerListView>(frame);
    panel->m_tableCustomer->setDelegate(std::weak_ptr<CustomerListControllerDelegate>(panel));
    panel->m_searchBar->setDelegate(std::weak_ptr<ui::SearchBarDelegate>(panel));
    panel->m_sortSegmentedCtrl->addTarget(panel, &CustomerListView::sortChanged, ui::ValueChanged);
    panel->m_addNewCustomerButton->addTarget(panel, &CustomerListView::addNewCustomerAction, ui::TouchDown);
    panel->m_languageRegistration = LanguageManager::sharedInstance()->registerLanugageNotification(std::weak_ptr<LanguageManagerDelegate>(panel));
    return panel;
}

CustomerListView::CustomerListView(gfx::Rect frame)
    : View(frame)
{
    setBackgroundColor(gfx::Color::rgb255(225, 228, 233));
    m_titleBar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 360, 44});
    m_titleBar->setImage(SkinManager::skinFromImageName("topbar-left-bg.png"));
    addSubview(m_titleBar);

    m_lblCustomer = std::make_shared<ui::Label>(gfx::Rect{100, 12, 160, 20});
    m_lblCustomer->setFont(gfx::Font::named("Helvetica-Bold", 20));
    m_lblCustomer->setTextColor(gfx::Color::white());
    m_lblCustomer->setTextAlignment(gfx::TextAlignment::Center);
    m_lblCustomer->setBackgroundColor(gfx::Color::clear());
    addSubview(m_lblCustomer);

    m_addNewCustomerButton = std::make_shared<ui::Button>(gfx::Rect{290, 5, 60, 34});
    PublicFunction::initializeToButtonHeight34(*m_addNewCustomerButton);
    addSubview(m_addNewCustomerButton);

    // Three empty titles create the three segments; setTexts() fills them in at the end of the
    // constructor.
    m_sortSegmentedCtrl = std::make_shared<ui::SegmentedControl>(std::vector<std::string>(std::size(kSegmentKeys)));
    m_sortSegmentedCtrl->setFrame({10, 50, 340, 40});
    m_sortSegmentedCtrl->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
    m_sortSegmentedCtrl->setSelectedSegmentIndex(0);
    m_sortSegmentedCtrl->setMultipleTouchEnabled(false);
    addSubview(m_sortSegmentedCtrl);

    m_searchBar = std::make_shared<ui::SearchBar>(gfx::Rect{10, 94, 250, 34});
    m_searchBar->setTintColor(gfx::Color{0.72, 0, 0, 1});
    m_searchBar->setBackgroundColor(gfx::Color::clear());
    m_searchBar->setBackgroundImage(SkinManager::skinFromImageName("search-input.png"));
    addSubview(m_searchBar);

    m_newCustomerCell = std::make_shared<ui::Button>(gfx::Rect{0, 133, 360, 60});
    m_newCustomerCell->titleLabel()->setFont(gfx::Font::italicSystemFont(20));
    m_newCustomerCell->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    m_newCustomerCell->setTitleEdgeInsets({0, 15, 0, 0});
    m_newCustomerCell->setTitleColor(gfx::Color::white(), ui::StateNormal);
    m_newCustomerCell->setBackgroundColor(customer_style::kAccent);
    m_newCustomerCell->setHidden(true);
    addSubview(m_newCustomerCell);

    m_tableCustomer = std::make_shared<CustomerTable>();
    m_tableCustomer->tableView()->setFrame(kListFrame);
    addSubview(m_tableCustomer->tableView());
    setTexts();
}

// Holds every text of the panel that depends on the language, so that construction and a language
// change share it. A new caption belongs here, or it keeps its first language.
void CustomerListView::setTexts()
{
    m_lblCustomer->setText(Language::stringWithName("CUSTOMER"));
    m_addNewCustomerButton->setTitle(Language::stringWithName("NEW"), ui::StateNormal);
    for (int i = 0; i < int(std::size(kSegmentKeys)); ++i)
        m_sortSegmentedCtrl->setTitle(Language::stringWithName(kSegmentKeys[i]), i);
    m_searchBar->setPlaceholder(Language::stringWithName("CUSTOMERSEARCHHOLD"));
    m_newCustomerCell->setTitle(Language::stringWithName("NEWCUSTOMER"), ui::StateNormal);
}

// Shows all of the new customers in the current sort, also when an earlier search had narrowed the
// table.
void CustomerListView::setAllCustomerdic(const CustomerDataModel::CustomerDictionary& customers)
{
    // A full search in flight searched the customers before.
    cancelFullSearch();
    m_allCustomerdic = customers;
    m_tableCustomer->setAllcustomerdic(m_allCustomerdic);
    m_tableCustomer->RefrashByType(m_selectedRow);
}

void CustomerListView::selectedCustomer(int customerId)
{
    (void)m_searchBar->resignFirstResponder();
    m_tableCustomer->focuseCustomerName(customerId);
}

void CustomerListView::clearSearch()
{
    (void)m_searchBar->resignFirstResponder();
    if (m_searchBar->text().empty())
        return;
    m_searchBar->setText("");
    // Called directly, so that the full list comes back and a running search is cancelled without
    // relying on setText to report the change.
    textDidChange(*m_searchBar, "");
}

// The visibility of the new-customer row is itself the mode flag; no separate field has to be kept
// in step with it.
bool CustomerListView::isEditType() const
{
    return !m_newCustomerCell->isHidden();
}

// Entering the mode cleared the table's selection, so cancelling asks the table to restore its
// focus. customerListViewDone() leaves that out.
void CustomerListView::customerListViewCancle(ui::View*)
{
    leaveNewCustomerMode();
    m_tableCustomer->refreshFocus();
}

void CustomerListView::customerListViewDone(ui::View*)
{
    leaveNewCustomerMode();
}

// Undoes what addNewCustomerAction() changed in the layout: the two buttons swap visibility and
// the table returns to its normal frame.
void CustomerListView::leaveNewCustomerMode()
{
    auto table = m_tableCustomer->tableView();
    ui::Animation::animate(0.3, 0, ui::AnimationCurve::EaseOut, [&] {
        m_addNewCustomerButton->setHidden(false);
        m_newCustomerCell->setHidden(true);
        table->setFrame(kListFrame);
    });
}

void CustomerListView::addNewCustomerAction()
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // Without customer attributes in the model the mode is not entered: a toast tells the user and
    // the layout stays as it was.
    if (CustomerDataModel::sharedInstance()->allAttributes().empty()) {
        std::make_shared<UIToast>()->show(Language::stringWithName("NOTEUPDATECUSTOMER"));
        return;
    }
    auto table = m_tableCustomer->tableView();
    ui::Animation::animate(0.3, 0, ui::AnimationCurve::EaseOut, [&] {
        m_addNewCustomerButton->setHidden(true);
        m_newCustomerCell->setHidden(false);
        table->setFrame(kNewModeListFrame);
    });
    m_tableCustomer->desSelected();
    delegate->addNewCustomer(*m_addNewCustomerButton);
}

void CustomerListView::sortChanged()
{
    m_selectedRow = m_sortSegmentedCtrl->selectedSegmentIndex();
    m_tableCustomer->groupPersonsBy(m_selectedRow);
}

// Takes the model's result as it is when the panel holds the model's own dictionary, and otherwise
// keeps only the matches that the panel also holds. If the model finds ids 3, 7 and 9 and the
// panel holds 3 and 9, the result is 3 and 9.
CustomerDataModel::CustomerDictionary CustomerListView::SearchFromPersonList(const std::string& text) const
{
    // The model's rule on the panel's customers, which are the model's entries. The model
    // answers in id order, so each match goes in at the end.
    auto model = CustomerDataModel::sharedInstance();
    if (m_allCustomerdic.isSameAs(model->customerInfoDic()))
        return model->customersMatching(text);
    std::vector<CustomerDataModel::CustomerDictionary::Entry> matching;
    // A match without a pid cannot be looked up in the panel's dictionary and is left out.
    for (const auto& person : model->customerSearch(text)) {
        if (auto entry = person->pid ? m_allCustomerdic.find(*person->pid) : nullptr)
            matching.push_back(std::move(entry));
    }
    return CustomerDataModel::CustomerDictionary(std::move(matching));
}

void CustomerListView::textDidChange(ui::SearchBar&, const std::string& text)
{
    // A full search of another text finds no longer what is typed.
    if (text != m_fullSearchText)
        cancelFullSearch();
    // While text is being typed the table keeps its rows and only the delegate hears of it;
    // emptying the field brings the full list back.
    if (!text.empty()) {
        if (auto delegate = m_delegate.lock())
            delegate->searchTextDidChange(text);
        return;
    }
    m_tableCustomer->setAllcustomerdic(m_allCustomerdic);
    m_tableCustomer->RefrashByType(m_selectedRow);
}

// Starts the full search for the text in the bar, replacing one still running. The keyboard and
// the popover are dismissed at once, before a worker's result arrives; with empty text that is all
// that happens. The panel must be owned by a shared pointer, because sharedFromThis() is used.
void CustomerListView::searchButtonClicked(ui::SearchBar& bar)
{
    std::string text = bar.text();
    cancelFullSearch();
    if (!text.empty()) {
        auto model = CustomerDataModel::sharedInstance();
        if (m_allCustomerdic.isSameAs(model->customerInfoDic())) {
            // The model's own customers: searched on a worker, shown when found.
            std::weak_ptr<CustomerListView> weak = std::static_pointer_cast<CustomerListView>(sharedFromThis());
            // Remembered so that textDidChange() can tell a real edit from a repeat: after a
            // search for "ab", a change to "abc" cancels it, while "ab" again leaves it running.
            m_fullSearchText = text;
            // The callback holds the panel weakly, so a running search does not keep it alive, and
            // a result that comes after its end is ignored.
            m_fullSearch = model->customersMatchingInBackground(text, [weak](CustomerDataModel::CustomerDictionary matching) {
                if (auto self = weak.lock()) {
                    // The search is over, so its handle is dropped first and a later
                    // cancelFullSearch() finds nothing to cancel.
                    self->m_fullSearch.reset();
                    self->showFound(matching);
                }
            });
        } else {
            showFound(SearchFromPersonList(text));
        }
    }
    (void)bar.resignFirstResponder();
    if (auto delegate = m_delegate.lock())
        delegate->dismissPopoverController();
}

void CustomerListView::showFound(const CustomerDataModel::CustomerDictionary& matching)
{
    if (!matching.empty()) {
        m_tableCustomer->setAllcustomerdic(matching);
        m_tableCustomer->RefrashByType(m_selectedRow);
        return;
    }
    // Without a match the list keeps what it showed.
    auto alert = std::make_shared<ui::AlertView>("", Language::stringWithName("NORESULT"), std::weak_ptr<ui::AlertViewDelegate> {},
        Language::stringWithName("OK"));
    alert->show();
}

// Can be called at any time: with no search running it does nothing, and afterwards m_fullSearch
// is empty.
void CustomerListView::cancelFullSearch()
{
    if (m_fullSearch)
        m_fullSearch->cancel();
    m_fullSearch.reset();
}

CustomerListView::~CustomerListView()
{
    cancelFullSearch();
}

// The focus is refreshed after the reload, so that it applies to the reloaded rows.
void CustomerListView::notifiChangelanguage()
{
    setTexts();
    m_tableCustomer->tableView()->reloadData();
    m_tableCustomer->refreshFocus();
}

void CustomerListView::changedCustomer(const std::shared_ptr<PersonInfo>& person)
{
    if (auto delegate = m_delegate.lock())
        delegate->changedCustomer(person);
}

void CustomerListView::deleteLocalCustomer(int customerId)
{
    if (auto delegate = m_delegate.lock())
        delegate->deleteLocalCustomer(customerId);
}
