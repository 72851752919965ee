#include "Classes/Customers/CustomerViewController.h"

#include "Classes/Common/MessageBox.h"
#include "Classes/Common/ScreenWarmUp.h"
#include "Classes/Common/UIToast.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/CustomerFieldNames.h"
#include "Classes/Customers/CustomerInfoView.h"
#include "Classes/Customers/CustomerListView.h"
#include "Classes/Customers/CustomerTable.h"
#include "Classes/Customers/SearchResultTableView.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/Language.h"
#include "Database/DataManager/CustomerModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TableView.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

constexpr const char* kReloadFlag = "Needreloadcustomer";

std::string valueOfKind(const kalvoria_customer_group_Entity& section, std::string_view key)
{
    auto row = section.rowOfKind(key);
    return row ? row->attributeValue.value_or("") : std::string();
}

}

CustomerViewController::CustomerViewController(std::string nibName)
    : BaseViewController(std::move(nibName))
{
    ScreenWarmUp::addImages({"topbar-left-bg.png", "topbar-right-bg.png", "search-input.png", "titlebar.png", "Icon_Local_68x30.png", "Button-default_H34.png"});
}

CustomerViewController::~CustomerViewController()
{
    cancelSearch();
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

void CustomerViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<CustomerViewController>(sharedFromThis());
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(self, CustomerDataModel::kUploadNotification, &CustomerViewController::uploadCustomerFinish);
    center.addObserver(self, ConfigManager::kShowAllCustomerChangeNotification, &CustomerViewController::settingsSwitchChange);
    center.addObserver(self, CustomerDataModel::kReloadedNotification, &CustomerViewController::customerDataReloaded);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    view()->setBackgroundColor(gfx::Color::black());

    m_customerList = CustomerListView::create(kListFrame);
    m_customerList->setDelegate(std::weak_ptr<CustomerListViewDelegate>(self));
    view()->addSubview(m_customerList);
    reloadList(false);
    // The list just read is the one a synchronisation asked for.
    ConfigManager::sharedInstance()->flagDic()[kReloadFlag] = "NO";

    m_customerInfo = CustomerInfoView::create(kFormFrame);
    m_customerInfo->setDelegate(std::weak_ptr<CustomerInfoViewDelegate>(self));
    view()->addSubview(m_customerInfo);

    m_tableResult = std::make_shared<SearchResultTableView>();
    m_tableResult->setDelegate(std::weak_ptr<SearchResultTableDelegate>(self));
    m_popResult = std::make_shared<ui::PopoverController>(m_tableResult);
    m_popResult->setDelegate(std::weak_ptr<ui::PopoverControllerDelegate>(self));
    m_popResult->setPopoverContentSize({263, 200});
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void CustomerViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    auto& flags = ConfigManager::sharedInstance()->flagDic();
    if (flags[kReloadFlag] == "YES") {
        // The synchronisation reloaded the model already.
        m_customerInfo->setPersonInfo(nullptr);
        reloadList(false);
        flags[kReloadFlag] = "NO";
    }
}

void CustomerViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    m_customerInfo->tableCustomerInfo()->flashScrollIndicators();
}

void CustomerViewController::loadByConfig()
{
    QuoteOrderStore::sharedQuoteOrderStore()->setIsCustomerOnShow(ConfigManager::sharedInstance()->isOnShow(ConfigManager::Customers));
}

void CustomerViewController::reloadList(bool reloadModel)
{
    // The first open does not wait for the customers: they are listed when their read lands.
    auto model = CustomerDataModel::sharedInstanceLoadingInBackground();
    if (reloadModel) {
        // Reading every customer takes longer than a frame: the list keeps what it shows until
        // the new customers land (customerDataReloaded).
        model->reloadCustomerDataInBackground();
        return;
    }
    m_customerList->setAllCustomerdic(model->customerInfoDic());
}

void CustomerViewController::changedCustomer(const std::shared_ptr<PersonInfo>& person)
{
    // A reload that lands selects the list's row again; while the user enters data (an edit, a
    // new customer) the form keeps what is typed.
    if (m_reloadLanding && isEnteringData())
        return;
    // The list's persons carry no records; the form shows the one customer's from the store.
    m_selectOnReload.reset();
    m_curPersonInfo = CustomerDataModel::withRecords(person);
    m_customerInfo->setPersonInfo(m_curPersonInfo);
    m_customerInfo->customerHiddenNewCustomerViews();
    if (m_customerList->isEditType())
        m_customerList->customerListViewCancle(nullptr);
}

bool CustomerViewController::isEnteringData() const
{
    return m_customerInfo->customerType() == CustomerInfoView::EditMode || m_customerList->isEditType();
}

void CustomerViewController::searchTextDidChange(const std::string& text)
{
    // Tens of thousands of customers are searched on a worker; a newer keystroke drops the
    // search of the one before.
    cancelSearch();
    std::weak_ptr<CustomerViewController> weak = std::static_pointer_cast<CustomerViewController>(sharedFromThis());
    m_search = CustomerDataModel::sharedInstance()->customerSearchInBackground(text, [weak](CustomerDataModel::PersonList found) {
        auto self = weak.lock();
        if (!self || !self->m_search)
            return;
        self->m_search.reset();
        self->m_tableResult->setArrResult(std::move(found));
        self->m_tableResult->tableView()->reloadData();
        self->m_popResult->presentPopoverFromRect(kSearchAnchor, self->view(), ui::PopoverArrowAny, true);
    });
}

void CustomerViewController::cancelSearch()
{
    if (m_search)
        m_search->cancel();
    m_search.reset();
}

void CustomerViewController::dismissPopoverController()
{
    cancelSearch();
    m_popResult->dismissPopoverAnimated(false);
    dropResults();
}

void CustomerViewController::popoverControllerDidDismissPopover(ui::PopoverController&)
{
    // Closed by Escape or a touch beside it: the search ends, as the catalogue's does.
    cancelSearch();
    dropResults();
    m_customerList->clearSearch();
}

void CustomerViewController::dropResults()
{
    // Tens of thousands of results are no longer shown; a search shows its own when it lands.
    if (m_tableResult->arrResult().empty())
        return;
    m_tableResult->setArrResult({});
    m_tableResult->tableView()->reloadData();
}

void CustomerViewController::didSelectCell(const std::shared_ptr<PersonInfo>& person)
{
    // The person may be one of the results, which go with the popover.
    auto chosen = person;
    m_popResult->dismissPopoverAnimated(false);
    dropResults();
    if (chosen && chosen->pid)
        m_customerList->selectedCustomer(*chosen->pid);
    m_customerInfo->customerHiddenNewCustomerViews();
    m_customerList->customerListViewCancle(nullptr);
}

void CustomerViewController::addNewCustomer(ui::Button&)
{
    m_customerInfo->addNewCustomer();
    auto person = std::make_shared<PersonInfo>();
    person->attribute = std::make_shared<const RecordList<customer_attribute_cell_Entity>>(CustomerDataModel::sharedInstance()->allAttributes());
    m_customerInfo->setNewPersonInfo(person);
}

void CustomerViewController::customerInfoViewCancel(ui::Button* sender)
{
    m_customerList->customerListViewCancle(sender);
}

void CustomerViewController::customerInfoViewDone(ui::Button* sender, CustomerInfoGroupData& data)
{
    const auto& shown = m_customerInfo->personInfo();
    auto stored = storeCustomer(shown ? shown->pid : std::nullopt, data);
    if (!stored) {
        // Nothing of the entry was stored; the form keeps it for another try.
        core::Log::write("customer tab: the customer could not be stored; nothing was changed");
        std::make_shared<UIToast>()->show(Language::stringWithName("FAILED"));
        return;
    }
    m_customerList->customerListViewDone(sender);
    // The form shows the customer as stored at once; the list selects it once the reload has
    // brought it in.
    if (auto person = CustomerDataModel::storedPerson(*stored)) {
        m_curPersonInfo = person;
        m_customerInfo->setPersonInfo(person);
        m_customerInfo->customerHiddenNewCustomerViews();
    }
    reloadList();
    m_selectOnReload = *stored;
}

std::optional<int> CustomerViewController::storeCustomer(const std::optional<int>& editedId, CustomerInfoGroupData& data)
{
    auto store = DataAccessManager::sharedDataModel();
    const auto& companies = data.customerCompanyData();
    if (!store || companies.size() < 2)
        return std::nullopt;
    const auto& fields = CustomerDataModel::sharedInstance()->allAttributes();
    auto fieldNamed = [&](std::string_view name) -> std::optional<int> {
        for (const auto& field : fields) {
            if (field && field->fieldName == name)
                return field->field_id;
        }
        return std::nullopt;
    };
    auto isField = [&](int fieldId) {
        return std::any_of(fields.begin(), fields.end(), [fieldId](const auto& field) { return field && field->field_id == fieldId; });
    };
    // The field a row is stored under: a row the form names by a key goes by that key's field
    // name, a server field's row by its own id; none when no definition matches.
    auto fieldOf = [&](const customer_attribute_cell_Entity& row) -> std::optional<int> {
        if (row.labelKey) {
            auto name = customer_fields::fieldOfKey(*row.labelKey);
            return name ? fieldNamed(*name) : std::nullopt;
        }
        return isField(row.field_id) ? std::optional<int>(row.field_id) : std::nullopt;
    };

    auto unit = store->transaction();
    if (!unit.isActive())
        return std::nullopt;
    int customerId = 0;
    bool hidden = false;
    RecordList<kalvoria_customer_attribute_Entity> kept;
    if (editedId) {
        customerId = *editedId;
        hidden = store->customerModel()->getCustomerByCustomerId(customerId)->hidden == 1;
        // Values of published fields that the form did not show stay with the customer.
        std::set<int> formFields;
        for (size_t i = 0; i < 2; ++i) {
            for (const auto& row : companies[i]->customerAttributes) {
                if (auto field = fieldOf(*row))
                    formFields.insert(*field);
            }
        }
        for (const auto& value : store->getCustomerAttributes(customerId)) {
            if (isField(value->attribute_fields_id) && !formFields.count(value->attribute_fields_id))
                kept.push_back(value);
        }
        if (!store->deleteCustomerTableWithID(customerId))
            return std::nullopt;
    } else {
        auto last = store->getLastLocalCustomerId();
        if (!last)
            return std::nullopt;
        customerId = *last - 1;
    }

    // The customer first: its save also clears the values and addresses of its id.
    auto customer = std::make_shared<kalvoria_customer_Entity>();
    customer->customer_id = customerId;
    customer->customer_info_id = std::string();
    customer->customer_name = valueOfKind(*companies[0], "NAME");
    customer->customer_publish = 1;
    if (!store->saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity> {customer}))
        return std::nullopt;
    if (hidden && !store->updateCustomerTableHiddenWithCustomerId(customerId, 1))
        return std::nullopt;
    // Kept values go back before new ids are counted, so that no new row takes one of theirs.
    if (!kept.empty() && !store->saveToDatabaseCustomerAttribute(kept))
        return std::nullopt;

    if (companies.size() >= 3) {
        auto last = store->getLastLocalCustomerAddressId();
        if (!last)
            return std::nullopt;
        int next = *last;
        RecordList<kalvoria_customer_address_Entity> addresses;
        for (size_t i = 2; i < companies.size(); ++i) {
            const auto& section = *companies[i];
            auto address = std::make_shared<kalvoria_customer_address_Entity>();
            // An empty section uses up its id all the same.
            address->indexId = --next;
            address->customerId = customerId;
            address->customerAddress = valueOfKind(section, "STREETADDRESS");
            address->customerCity = valueOfKind(section, "CITY");
            address->customerState = valueOfKind(section, "STATE");
            address->customerZipCode = valueOfKind(section, "ZIPCODE");
            address->isDefault = section.isDefault;
            bool any = !address->customerAddress->empty() || !address->customerCity->empty() || !address->customerState->empty()
                || !address->customerZipCode->empty();
            if (any)
                addresses.push_back(address);
        }
        if (!addresses.empty() && !store->saveToDatabaseCustomerAddress(addresses))
            return std::nullopt;
    }

    auto lastAttribute = store->getLastLocalCustomerAttributesId();
    if (!lastAttribute)
        return std::nullopt;
    int nextAttribute = *lastAttribute;
    RecordList<kalvoria_customer_attribute_Entity> values;
    for (size_t i = 0; i < 2; ++i) {
        for (const auto& row : companies[i]->customerAttributes) {
            // Every row uses up an id, the NAME row and rows of no field too.
            int id = --nextAttribute;
            auto field = fieldOf(*row);
            if (!field)
                continue;
            auto value = std::make_shared<kalvoria_customer_attribute_Entity>();
            value->attribute_id = id;
            value->customer_id = customerId;
            value->attribute_fields_id = *field;
            value->attribute_value = row->attributeValue.value_or("");
            values.push_back(value);
        }
    }
    if (!values.empty() && !store->saveToDatabaseCustomerAttribute(values))
        return std::nullopt;

    auto lastContact = store->getLastLocalCustomerContactsId();
    if (!lastContact)
        return std::nullopt;
    int nextContact = *lastContact;
    RecordList<kalvoria_customer_contact_entity> contacts;
    for (const auto& section : data.customerContactData()) {
        auto contact = std::make_shared<kalvoria_customer_contact_entity>();
        contact->contactID = --nextContact;
        contact->customerID = customerId;
        contact->isDeful = section->isDefault;
        contact->first_name = valueOfKind(*section, "FIRSTNAME");
        contact->last_name = valueOfKind(*section, "LASTNAME");
        contact->job_title = valueOfKind(*section, "JOBTITLE");
        contact->work_phone = valueOfKind(*section, "WORKPHONE");
        contact->mobile_phone = valueOfKind(*section, "MOBILEPHONE");
        contact->email = valueOfKind(*section, "EMAILCONTACT");
        contact->im = valueOfKind(*section, "IM");
        contact->note = valueOfKind(*section, "NOTE");
        contacts.push_back(contact);
    }
    if (!contacts.empty() && !store->saveToDatabaseCustomerContact(contacts))
        return std::nullopt;
    if (!unit.commit())
        return std::nullopt;
    return customerId;
}

void CustomerViewController::customerInfoViewHiddenChange(bool hidden)
{
    // The list's row shows its entry's flag, which the form set in the model, when it is drawn
    // next.
    if (m_curPersonInfo)
        m_curPersonInfo->hidden = hidden;
    if (ConfigManager::sharedInstance()->isShowAllCustomer())
        return;
    reloadList();
    m_customerInfo->setPersonInfo(nullptr);
}

void CustomerViewController::customerDataReloaded(const core::Notification&)
{
    if (!m_customerList)
        return;
    auto select = std::exchange(m_selectOnReload, std::nullopt);
    if (m_curPersonInfo && m_curPersonInfo->pid && !CustomerDataModel::sharedInstance()->customerInfoDic().contains(*m_curPersonInfo->pid))
        m_customerInfo->setPersonInfo(nullptr);
    m_reloadLanding = true;
    reloadList(false);
    m_reloadLanding = false;
    // A reload of a first load's rows alone is not the one the stored customer waits for. Once
    // the user enters data again the selection would throw that away: it is dropped.
    if (select && CustomerDataModel::sharedInstance()->isReloading())
        m_selectOnReload = select;
    else if (select && !isEnteringData())
        m_customerList->selectedCustomer(*select);
    // Results shown or awaited were found among the customers before: they are searched again.
    std::string text = m_customerList->searchBar()->text();
    if (!text.empty() && (m_search || m_popResult->isPopoverVisible()))
        searchTextDidChange(text);
}

void CustomerViewController::settingsSwitchChange(const core::Notification&)
{
    if (!ConfigManager::sharedInstance()->isShowAllCustomer() && m_curPersonInfo && m_curPersonInfo->hidden)
        m_customerInfo->setPersonInfo(nullptr);
    reloadList();
}

void CustomerViewController::customerInfoViewChangePrimary()
{
    // The form shows the new default at once, read afresh; the list follows when the reload lands.
    if (m_curPersonInfo && m_curPersonInfo->pid) {
        if (auto person = CustomerDataModel::storedPerson(*m_curPersonInfo->pid)) {
            m_curPersonInfo = person;
            m_customerInfo->setPersonInfo(person);
        }
    }
    reloadList();
}

void CustomerViewController::deleteLocalCustomer(int customerId)
{
    m_customerInfo->deleteLocalCustomer(customerId);
    auto store = DataAccessManager::sharedDataModel();
    if (!store) {
        core::Log::printf("customer tab: customer %d could not be deleted", customerId);
        reloadList();
        return;
    }
    // The list leaves the customer out once the deletion is on the disk, which the main loop
    // does not wait for. A deletion that may not be on the disk is put back, so that the list
    // never shows deleted a customer that a power cut could bring back.
    std::weak_ptr<CustomerViewController> weak = std::static_pointer_cast<CustomerViewController>(sharedFromThis());
    bool kept = store->keepCustomer(customerId);
    store->writeSyncedAside([store, customerId] { return store->deleteCustomerTableWithID(customerId); },
        [weak, facade = std::weak_ptr(store), customerId, kept](bool deleted) {
            if (!deleted) {
                core::Log::printf("customer tab: customer %d could not be deleted", customerId);
                auto store = facade.lock();
                if (kept && store && !store->putBackKeptCustomer(customerId))
                    core::Log::printf("customer tab: customer %d could not be put back", customerId);
            }
            if (auto self = weak.lock())
                self->reloadList();
        });
}

void CustomerViewController::submitCustomer(const std::shared_ptr<PersonInfo>& person)
{
    m_submitPerson = person;
    auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName("CUSTOMERSUBMIT"),
        std::weak_ptr<ui::AlertViewDelegate>(std::static_pointer_cast<CustomerViewController>(sharedFromThis())),
        Language::stringWithName("CANCEL"), std::vector<std::string> {Language::stringWithName("SUBMIT")});
    alert->setTag(kSubmitQuestionTag);
    alert->show();
}

void CustomerViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex)
{
    if (alert.tag() != kSubmitQuestionTag)
        return;
    auto person = std::exchange(m_submitPerson, nullptr);
    if (buttonIndex != 1 || !person || !person->pid)
        return;
    MessageBox::sharedInstance()->BeginBlockWait(Language::stringWithName("UPLOADCUSTOMER"), 300);
    CustomerDataModel::sharedInstance()->submitCustomer(*person->pid);
}

void CustomerViewController::uploadCustomerFinish(const core::Notification& notification)
{
    const bool* applied = std::any_cast<bool>(&notification.object);
    if (!applied || !*applied)
        return;
    // The customer chosen stays chosen under the id the server gave it: the list selects that id
    // once the reload brings it in (the form shows it at once, as it does itself).
    if (m_curPersonInfo && m_curPersonInfo->pid) {
        if (auto serverId = CustomerDataModel::sharedInstance()->serverIdOf(*m_curPersonInfo->pid)) {
            if (auto uploaded = CustomerDataModel::storedPerson(*serverId)) {
                m_curPersonInfo = uploaded;
                reloadList();
                m_selectOnReload = *serverId;
                return;
            }
        }
    }
    reloadList();
}
