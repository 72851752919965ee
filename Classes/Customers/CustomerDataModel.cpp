/*
 * Keeps the customer list in memory, searches it, and uploads customers created on the device. A
 * load produces a Loaded value off to the side, takeLoaded() swaps it in as a whole, and a
 * notification tells the lists. In the background this happens in up to three stages, each
 * submitting the next under one cancel token. Searches work on positions: a place in the search
 * texts is the same place in the customer dictionary, so both must come from the same load.
 * Uploads gather rows into JSON, and the reply's ids are stored in one transaction before anything
 * in memory changes.
 */
#include "Classes/Customers/CustomerDataModel.h"

#include "Classes/Common/MessageBox.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerFieldNames.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Database/DataManager/CustomerModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/StoreReader.h"
#include "Network/NetworkModel.h"
#include "Network/RequestUploadCustomer.h"
#include "Network/SubmitCustomerRst.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/AlertView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace {

constinit core::SharedInstance<CustomerDataModel> g_shared;

// Entries of the summaries in one block that they share rather than one allocation each: a
// hundred thousand customers are made and freed at once, and pack tighter. An entry kept holds
// the block.
std::vector<CustomerDictionary::Entry> entriesOf(std::vector<CustomerSummary> summaries)
{
    summaries.shrink_to_fit();
    auto block = std::make_shared<std::vector<CustomerSummary>>(std::move(summaries));
    std::vector<CustomerDictionary::Entry> entries;
    entries.reserve(block->size());
    // Each entry points into the block and shares its ownership. The vector must not grow or
    // shrink from here on, since that would move the summaries the entries point to.
    for (auto& summary : *block)
        entries.emplace_back(block, &summary);
    return entries;
}

}

// What one load yields and what is swapped in together. The search texts are null after the
// partial stages, and then a search finds nothing.
struct CustomerDataModel::Loaded {
    CustomerDictionary customers;
    std::shared_ptr<const SearchTexts> search;
    RecordList<customer_attribute_cell_Entity> attributes;
};

// A load still running has no model left to deliver to.
CustomerDataModel::~CustomerDataModel()
{
    cancelReload();
}

// The first call loads every customer before it returns, on the caller's thread. Later calls
// return the same model without reading again.
std::shared_ptr<CustomerDataModel> CustomerDataModel::sharedInstance()
{
    return g_shared.get([] {
        auto model = std::make_shared<CustomerDataModel>(Key{});
        model->reloadCustomerData();
        return model;
    });
}

// Those who hold the model keep it alive. The next call for the shared instance makes a new one
// and loads it afresh.
void CustomerDataModel::freeInstance()
{
    g_shared.set(nullptr);
}

void CustomerDataModel::reloadAfterSync()
{
    if (auto model = g_shared.existing())
        model->reloadCustomerDataInBackground();
    else
        (void)sharedInstanceLoadingInBackground();
}

// A new model is returned while still empty, and its customers arrive with kReloadedNotification.
// An existing model is returned as it is, without a reload.
std::shared_ptr<CustomerDataModel> CustomerDataModel::sharedInstanceLoadingInBackground()
{
    if (auto model = g_shared.existing())
        return model;
    auto model = g_shared.get([] { return std::make_shared<CustomerDataModel>(Key {}); });
    model->reloadCustomerDataInBackground();
    return model;
}

void CustomerDataModel::reloadCustomerData()
{
    // A background load begun earlier must not land later and replace this newer result.
    cancelReload();
    dropOnWorker(takeLoaded(load(ConfigManager::sharedInstance()->isShowAllCustomer())));
}

void CustomerDataModel::reloadCustomerDataInBackground()
{
    cancelReload();
    m_reload = core::CancelToken();
    m_reloading = true;
    // Nothing shown yet: a screenful comes first, then every customer's row, so that the list
    // shows at once.
    submitLoad(m_customerInfoDic.empty() ? Stage::screenful : Stage::all, ConfigManager::sharedInstance()->isShowAllCustomer());
}

// Runs one stage: the read on a worker, the swap in the completion. The completion holds the model
// weakly, so a load does not keep a freed model alive.
void CustomerDataModel::submitLoad(Stage stage, bool showAll)
{
    // Taken before the work is queued, so the worker reads the file that is current at the time of
    // the call.
    auto path = DataAccessManager::dataFilePath();
    std::weak_ptr<CustomerDataModel> weak = shared_from_this();
    core::WorkQueue::shared()->submit(
        [path, showAll, stage]() -> std::optional<Loaded> {
            Loaded loaded;
            if (!StoreReader::read(path, [&] {
                    loaded = stage == Stage::screenful ? loadScreenful(showAll) : stage == Stage::rows ? loadRows(showAll) : load(showAll);
                }))
                return std::nullopt;
            return loaded;
        },
        [weak, stage, showAll](std::optional<Loaded> loaded) {
            auto model = weak.lock();
            if (!model)
                return;
            if (stage != Stage::all) {
                // The rest is read on; a failed or empty read leaves it to the next one.
                if (loaded && !loaded->customers.empty()) {
                    auto old = model->takeLoaded(std::move(*loaded));
                    core::NotificationCenter::defaultCenter().post(kReloadedNotification);
                    dropOnWorker(std::move(old));
                }
                // Reuses the token of this reload, so one cancelReload() stops the whole chain
                // whichever stage it is in. showAll is passed along as well, so a setting changed
                // halfway does not mix two lists.
                model->submitLoad(stage == Stage::screenful ? Stage::rows : Stage::all, showAll);
                return;
            }
            // Cleared before the notification, so an observer sees the reload as finished and may
            // start another. If the last read failed, the customers shown so far stay, and the
            // notification is still posted so that nobody waits for it in vain.
            model->m_reloading = false;
            model->m_reload.reset();
            std::shared_ptr<Loaded> old;
            if (loaded)
                old = model->takeLoaded(std::move(*loaded));
            core::NotificationCenter::defaultCenter().post(kReloadedNotification);
            dropOnWorker(std::move(old));
        },
        *m_reload);
}

// Does nothing harmful when no reload is running, so callers need not check first.
void CustomerDataModel::cancelReload()
{
    if (m_reload)
        m_reload->cancel();
    m_reload.reset();
    m_reloading = false;
}

CustomerDataModel::Loaded CustomerDataModel::loadScreenful(bool showAll)
{
    CustomerModel model;
    return rowsLoaded(model, model.getFirstCustomersByInitial(showAll, kScreenful));
}

CustomerDataModel::Loaded CustomerDataModel::loadRows(bool showAll)
{
    CustomerModel model;
    return rowsLoaded(model, model.getCustomerSummaries(showAll));
}

// A failed query gives an empty result, which submitLoad() passes over in favour of the next
// stage. No search texts are built here, which is what makes the partial stages quicker than
// load().
CustomerDataModel::Loaded CustomerDataModel::rowsLoaded(CustomerModel& model, std::optional<std::vector<CustomerSummary>> summaries)
{
    Loaded loaded;
    if (!summaries)
        return loaded;
    auto entries = entriesOf(std::move(*summaries));
    // A screenful comes in the list's order, every row in id order already.
    auto byId = [](const auto& a, const auto& b) { return a->customer_id < b->customer_id; };
    if (!std::is_sorted(entries.begin(), entries.end(), byId))
        std::sort(entries.begin(), entries.end(), byId);
    loaded.customers = CustomerDictionary(std::move(entries), false);
    loaded.customers.groupAll();
    loaded.attributes = model.getAllAttributes();
    return loaded;
}

// Runs on a worker on the worker's connection, or on the main loop on the shared one.
CustomerDataModel::Loaded CustomerDataModel::load(bool showAll)
{
    Loaded loaded;
    CustomerModel model;
    std::vector<std::string> texts;
    // The callback gets the texts one at a time with the index of their customer. The zero byte
    // put before each keeps a search from matching across the end of one text and the start of the
    // next.
    auto summaries = model.getCustomerSummaries(showAll, [&](std::size_t index, std::string_view text) {
        if (texts.size() <= index)
            texts.resize(index + 1);
        auto& joined = texts[index];
        joined += '\0';
        joined += text;
    });
    if (!summaries)
        return loaded;
    // Customers at the end of the list without any text have no slot yet, and the loop below reads
    // one for each summary.
    texts.resize(summaries->size());
    auto search = std::make_shared<SearchTexts>();
    search->starts.reserve(summaries->size() + 1);
    // Joins name and texts of each customer and notes where they start. A customer "Anna" with the
    // text "Paris" takes 4 + 1 + 5 characters and a closing zero byte, so if it is the first, the
    // second starts at 11.
    for (size_t i = 0; i < summaries->size(); ++i) {
        search->starts.push_back(std::uint32_t(search->text.size()));
        search->text += core::foldedCase((*summaries)[i].customer_name + texts[i]);
        search->text += '\0';
        // Frees each text as soon as it is copied, so that the parts and the joined string are not
        // both held in full.
        std::string().swap(texts[i]);
    }
    // One more start than there are customers: the end of the last one's texts. matchesIn() relies
    // on it to find where any customer ends.
    search->starts.push_back(std::uint32_t(search->text.size()));
    search->text.shrink_to_fit();
    loaded.search = std::move(search);
    // Moved only now, since the loop above still reads the names. The order must stay that of the
    // search texts, because a match is turned into a customer by its position.
    loaded.customers = CustomerDictionary(entriesOf(std::move(*summaries)));
    loaded.customers.groupAll();
    loaded.attributes = model.getAllAttributes();
    return loaded;
}

// Hands back the previous data instead of freeing it, so the caller can decide when and where that
// happens.
std::shared_ptr<CustomerDataModel::Loaded> CustomerDataModel::takeLoaded(Loaded loaded)
{
    auto old = std::make_shared<Loaded>(Loaded {std::move(m_customerInfoDic), std::move(m_search), std::move(m_allAttributes)});
    m_customerInfoDic = std::move(loaded.customers);
    m_search = std::move(loaded.search);
    m_allAttributes = std::move(loaded.attributes);
    return old;
}

// The job empties the object itself instead of just letting go of its pointer. The customers are
// thus freed on the worker, whoever holds the last reference to the shell. Null is ignored.
void CustomerDataModel::dropOnWorker(std::shared_ptr<Loaded> old)
{
    // Freeing a hundred thousand customers takes longer than a frame: a worker does it, once the
    // lists told of the new ones have let go of the old.
    if (old)
        core::WorkQueue::shared()->submit([old]() mutable { *old = {}; }, [] { });
}

// Search results carry no attributes, addresses or contacts; this reads them from the store. The
// person passed in is left unchanged: the result is a filled copy, or the same pointer when there
// is no id, no store or no such customer.
std::shared_ptr<PersonInfo> CustomerDataModel::withRecords(const std::shared_ptr<PersonInfo>& person)
{
    auto store = DataAccessManager::sharedDataModel();
    if (!person || !person->pid || !store || !store->customerModel())
        return person;
    auto entry = store->customerModel()->getCustomerEntry(*person->pid);
    if (!entry)
        return person;
    auto full = std::make_shared<PersonInfo>(*person);
    takeRecords(*full, entry);
    return full;
}

// Reads from the store rather than from the loaded list, so it also finds a customer the list does
// not contain. Null when the store has none.
std::shared_ptr<PersonInfo> CustomerDataModel::storedPerson(int customerId)
{
    auto store = DataAccessManager::sharedDataModel();
    auto entry = store && store->customerModel() ? store->customerModel()->getCustomerEntry(customerId) : nullptr;
    if (!entry)
        return nullptr;
    auto person = std::make_shared<PersonInfo>();
    person->pid = customerId;
    person->name = entry->customer_name;
    person->customer_info_id = entry->customer_info_id;
    person->discount = entry->discount;
    person->hidden = entry->hidden;
    takeRecords(*person, entry);
    return person;
}

void CustomerDataModel::takeRecords(PersonInfo& person, const std::shared_ptr<CustomerListEntry>& entry)
{
    // Views of the entry's lists that keep the entry alive.
    person.attribute = PersonInfo::SharedList<customer_attribute_cell_Entity>(entry, &entry->attribute);
    person.address = PersonInfo::SharedList<kalvoria_customer_address_Entity>(entry, &entry->address);
    person.contact = PersonInfo::SharedList<kalvoria_customer_contact_entity>(entry, &entry->contact);
}

// No text or an empty one gives an empty result, not the whole list.
CustomerDataModel::PersonList CustomerDataModel::customerSearch(const std::optional<std::string>& text) const
{
    auto places = matchesIn(m_search.get(), m_customerInfoDic.size(), text);
    auto found = personsAt(m_customerInfoDic, places);
    takeFlags(found, m_customerInfoDic, places);
    return found;
}

core::CancelToken CustomerDataModel::customerSearchInBackground(const std::string& text, std::function<void(PersonList)> done) const
{
    struct Found {
        std::vector<size_t> places;
        PersonList persons;
    };
    // Both are taken together at the start. A reload may replace the model's own meanwhile, but
    // the places found still fit this list.
    auto search = m_search;
    auto customers = m_customerInfoDic;
    // The flags too: tens of thousands of results take longer than a frame to read them on the
    // main loop, and a worker may read them (SharedFlag). Only a flag changed meanwhile has
    // them read again when they land.
    return core::WorkQueue::shared()->submit(
        [search, customers, text] {
            Found found;
            found.places = matchesIn(search.get(), customers.size(), text);
            found.persons = personsAt(customers, found.places);
            takeFlags(found.persons, customers, found.places);
            // The change counter below is read before the work is queued, so a flag changed at any
            // moment of the search is noticed when the results land.
            return found;
        },
        [customers, changes = CustomerDictionary::hiddenChanges(), done = std::move(done)](Found found) {
            if (CustomerDictionary::hiddenChanges() != changes)
                takeFlags(found.persons, customers, found.places);
            done(std::move(found.persons));
        });
}

void CustomerDataModel::takeFlags(PersonList& persons, const CustomerDictionary& customers, const std::vector<size_t>& places)
{
    // By place rather than by id: tens of thousands of results within a frame. The entries are
    // the ones the model shares, so the flags are those of the moment they are read.
    for (size_t i = 0; i < persons.size() && i < places.size(); ++i)
        persons[i]->hidden = customers[places[i]]->hidden;
}

// Like customerSearch(), but yields the shared entries in a dictionary instead of new PersonInfo
// objects.
CustomerDataModel::CustomerDictionary CustomerDataModel::customersMatching(const std::string& text) const
{
    return m_customerInfoDic.subset(matchesIn(m_search.get(), m_customerInfoDic.size(), text));
}

core::CancelToken CustomerDataModel::customersMatchingInBackground(const std::string& text, std::function<void(CustomerDictionary)> done) const
{
    auto search = m_search;
    auto customers = m_customerInfoDic;
    // The entries' hidden flags are not read: the dictionary only shares them.
    return core::WorkQueue::shared()->submit(
        [search, customers, text] { return customers.subset(matchesIn(search.get(), customers.size(), text)); }, std::move(done));
}

// Returns the positions of the matching customers in ascending order, each once however often the
// text occurs in it. No text, an empty one or missing search texts give no matches.
std::vector<size_t> CustomerDataModel::matchesIn(const SearchTexts* search, size_t customers, const std::optional<std::string>& text)
{
    std::vector<size_t> matching;
    if (!search || !text || text->empty())
        return matching;
    // The stored texts were folded in the same way, so upper and lower case compare equal.
    std::string wanted = core::foldedCase(*text);
    // A zero byte in the wanted text could match the separators and so join texts that do not
    // belong together.
    if (wanted.find('\0') != std::string::npos)
        return matching;
    // One pass over every customer's texts; a match skips the rest of its customer's.
    // memmem, unlike a search for the first byte and a compare, stays fast when that byte is
    // in every name.
    const auto& starts = search->starts;
    const char* all = search->text.data();
    size_t size = search->text.size();
    for (size_t at = 0; at < size;) {
        const void* match = memmem(all + at, size - at, wanted.data(), wanted.size());
        if (!match)
            break;
        // Finds the first start beyond the match; the customer before it owns the match. With
        // starts 0, 11 and 20, a match at 5 gives 11, so the index is 0 and the search goes on at
        // 11.
        auto next = std::upper_bound(starts.begin(), starts.end(), std::uint32_t(static_cast<const char*>(match) - all));
        size_t index = size_t(next - starts.begin()) - 1;
        // Stops rather than return a position the dictionary does not have.
        if (index >= customers || next == starts.end())
            break;
        matching.push_back(index);
        at = *next;
    }
    return matching;
}

// Reads only what never changes once loaded: the persons' hidden flags are left for takeFlags().
CustomerDataModel::PersonList CustomerDataModel::personsAt(const CustomerDictionary& customers, const std::vector<size_t>& matching)
{
    PersonList found;
    // One block for all the results: tens of thousands of them within a frame.
    auto block = std::make_shared<std::vector<PersonInfo>>(matching.size());
    found.reserve(matching.size());
    for (size_t i = 0; i < matching.size(); ++i) {
        auto& person = (*block)[i];
        const auto& entry = *customers[matching[i]];
        person.pid = entry.customer_id;
        person.name = entry.customer_name;
        person.customer_info_id = entry.customer_info_id;
        person.discount = entry.discount;
        found.emplace_back(block, &person);
    }
    return found;
}

// Changes the entry in memory only, and an unknown id is ignored. Searches under way share the
// entry, so the change is counted after the flag is set, which makes them read the flags again.
void CustomerDataModel::updateCustomerInfoDic(int customerId, bool hidden)
{
    if (auto entry = m_customerInfoDic.find(customerId)) {
        entry->hidden = hidden;
        CustomerDictionary::noteHiddenChange();
    }
}

// The customers the store lists as local, or none without a store.
std::vector<int> CustomerDataModel::allLocalCustomers() const
{
    std::vector<int> ids;
    auto store = DataAccessManager::sharedDataModel();
    if (!store)
        return ids;
    for (const auto& [id, entry] : store->getLocalCustomers())
        ids.push_back(id);
    return ids;
}

// Collects the form's values under the field names. A customer missing from the loaded list or
// from the store gives an empty map.
std::map<std::string, std::string> CustomerDataModel::getDefaultAddressByCustomer(int customerId) const
{
    using namespace customer_fields;
    std::map<std::string, std::string> found;
    auto store = DataAccessManager::sharedDataModel();
    if (!m_customerInfoDic.contains(customerId) || !store || !store->customerModel())
        return found;
    auto entry = store->customerModel()->getCustomerEntry(customerId);
    if (!entry)
        return found;
    bool hasDefault = false;
    // Only the first default address counts. Its missing parts become empty texts, so that all
    // four fields are present.
    for (const auto& address : entry->address) {
        if (!address || !address->isDefault)
            continue;
        found[std::string(kAddress)] = address->customerAddress.value_or("");
        found[std::string(kCity)] = address->customerCity.value_or("");
        found[std::string(kState)] = address->customerState.value_or("");
        found[std::string(kZipCode)] = address->customerZipCode.value_or("");
        hasDefault = true;
        break;
    }
    for (const auto& cell : entry->attribute) {
        const auto* known = cell ? knownField(cell->fieldName.value_or("")) : nullptr;
        // An attribute that belongs to the address is used only when there is no default address.
        // With a default address in Rome and a city attribute of Oslo the result is Rome; without
        // that address it is Oslo. Attributes with names knownField() does not recognise are left
        // out.
        if (known && (!known->address || !hasDefault))
            found[std::string(known->name)] = cell->attributeValue.value_or("");
    }
    return found;
}

// Uses the same path as the upload of all. An id that is not a local customer adds nothing to the
// payload.
void CustomerDataModel::submitCustomer(int customerId)
{
    submitCustomerInfo(getCustomerInfoById({customerId}));
}

void CustomerDataModel::submitAllLocalCustomer()
{
    submitCustomerInfo(getCustomerInfoById(allLocalCustomers()));
}

// Builds four flat arrays, one for each table, whose rows belong together by customer_id. Ids not
// among the local customers are skipped.
std::string CustomerDataModel::getCustomerInfoById(const std::vector<int>& customerIds) const
{
    using json = nlohmann::json;
    json customers = json::array();
    json addresses = json::array();
    json attributes = json::array();
    json contacts = json::array();
    auto store = DataAccessManager::sharedDataModel();
    auto local = store ? store->getLocalCustomers() : std::map<int, std::shared_ptr<CustomerListEntry>> {};
    // Only the field of an "Active" definition holds a switch; without one no value is one.
    std::optional<int> activeField;
    for (const auto& field : m_allAttributes) {
        if (field && field->fieldName == customer_fields::kActive) {
            activeField = field->field_id;
            break;
        }
    }
    auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
    for (int id : customerIds) {
        auto found = local.find(id);
        if (found == local.end() || !found->second)
            continue;
        const auto& entry = *found->second;
        customers.push_back({{"customer_id", id}, {"customer_info_id", ""}, {"customer_name", entry.customer_name},
            {"customer_publish", 1}, {"customer_ordering", 0}, {"discount", 0}});
        for (const auto& a : entry.address) {
            if (a)
                addresses.push_back({{"id", a->indexId}, {"customer_id", a->customerId}, {"address", text(a->customerAddress)},
                    {"city", text(a->customerCity)}, {"state", text(a->customerState)}, {"zip_code", text(a->customerZipCode)}});
        }
        // Read from the store by id, as these rows carry the attribute ids the payload needs. The
        // store exists here, since without one the local map is empty and the loop has moved on.
        for (const auto& a : store->getCustomerAttributes(id)) {
            if (!a)
                continue;
            json value = text(a->attribute_value);
            // The switch is sent as a number instead of a text: "NO" becomes 0, and anything else,
            // a missing value included, becomes 1.
            if (activeField && a->attribute_fields_id == *activeField)
                value = a->attribute_value == "NO" ? 0 : 1;
            attributes.push_back({{"attribute_id", a->attribute_id}, {"customer_id", a->customer_id},
                {"attribute_fields_id", a->attribute_fields_id}, {"attribute_value", value}});
        }
        for (const auto& c : entry.contact) {
            if (c)
                contacts.push_back({{"customer_id", c->customerID}, {"contact_id", c->contactID}, {"first_name", text(c->first_name)},
                    {"last_name", text(c->last_name)}, {"job_title", text(c->job_title)}, {"work_phone", text(c->work_phone)},
                    {"mobile_phone", text(c->mobile_phone)}, {"email", text(c->email)}, {"im", text(c->im)}, {"note", text(c->note)}});
        }
    }
    json payload = {{"kalvoria_customer", customers}, {"kalvoria_customer_address", addresses},
        {"kalvoria_customer_attribute", attributes}, {"kalvoria_customer_contact", contacts}};
    // A stored text that is not UTF-8 is sent with replacement characters rather than not at all.
    return payload.dump(-1, ' ', false, json::error_handler_t::replace);
}

void CustomerDataModel::submitCustomerInfo(const std::string& payload)
{
    auto request = std::make_shared<RequestUploadCustomer>();
    request->syncData = payload;
    request->setReceiveDelegete(shared_from_this());
    // The wait box on screen now is noted under the request's tag. Its reply can then close that
    // box and leave one opened later alone.
    int waitBox = MessageBox::sharedInstance()->waitMsgBoxtag();
    int tag = NetworkModel::sharedInstance()->sendRequest(request);
    m_waitBoxOfUpload[tag] = waitBox;
    core::Log::printf("submit customer rst is %d", tag);
}

void CustomerDataModel::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply)
        return;
    // Comes before the other checks, so the wait ends however the reply turns out.
    endWaitFor(*reply);
    if (reply->status == "207") {
        if (auto application = KalvoriaApplication::shared())
            application->logoutWithLockedUser(*reply->status, reply->message);
        // Every caller waiting for the upload's end hears of it, without a second notice.
        postUploadOutcome(false);
        return;
    }
    // Replies to other commands need nothing beyond the steps above.
    if (reply->cmdCode != kUploadCommand)
        return;
    // A reply of another type leaves this null, and the upload then counts as failed even if its
    // status reports success.
    auto submitted = std::dynamic_pointer_cast<SubmitCustomerRst>(reply);
    if (!reply->isSuccess() || !submitted) {
        postUploadOutcome(false);
        // A reply without a status carries no text of its own.
        showAlert(reply->message.value_or(Language::stringWithName("FAILED")));
        return;
    }
    if (!applyServerIds(*submitted)) {
        core::Log::write("customer upload: the server's ids could not be stored; nothing was changed");
        postUploadOutcome(false);
        showAlert(Language::stringWithName("FAILED"));
        return;
    }
    postUploadOutcome(true);
}

// Ends the wait and reports the upload as failed, but shows no alert, unlike a failed reply.
void CustomerDataModel::ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply)
        return;
    endWaitFor(*reply);
    postUploadOutcome(false);
}

// Replaces the device's ids by the server's in the customer tables and in the orders. Returns
// false when there is no store, no transaction, or any step fails.
bool CustomerDataModel::applyServerIds(const SubmitCustomerRst& reply)
{
    auto store = DataAccessManager::sharedDataModel();
    auto orders = QuoteOrderStore::sharedQuoteOrderStore();
    if (!store)
        return false;
    auto unit = store->transaction();
    // The chain stops at the first failure, so commit() is reached only when every update has
    // succeeded.
    bool stored = unit.isActive() && store->updateCustomerTable(reply.customerArry) && store->updateCustomerAddressTable(reply.customerAddress)
        && store->updateCustomerAttributeTable(reply.customerAttributes) && store->updateContactIdAfterUpload(reply.customerContacts)
        && store->updateCustomerRowsAfterUpload(reply.customerArry) && orders->updateOrderTable(reply.customerArry) && unit.commit();
    // Open orders and the id map follow only after the commit, so memory does not run ahead of the
    // store.
    if (stored) {
        orders->updateOpenOrders(reply.customerArry);
        for (const auto& customer : reply.customerArry) {
            // Lets those who still hold the old id find the new one: if the customer with pid 7
            // was given 5012, serverIdOf(7) returns 5012.
            if (customer)
                m_serverIds[customer->pid] = customer->customer_id;
        }
    }
    return stored;
}

// Empty for a customer that has had no successful upload through this model, as the map lives and
// dies with it.
std::optional<int> CustomerDataModel::serverIdOf(int deviceId) const
{
    auto found = m_serverIds.find(deviceId);
    return found == m_serverIds.end() ? std::nullopt : std::optional<int>(found->second);
}

// Closes the wait box only if it is still the one noted at sending. If 5 was noted and 6 is
// showing now, 6 stays open. A noted 0 closes nothing, and a reply with an unknown request code is
// ignored. The entry is erased first, so one reply cannot end a wait twice.
void CustomerDataModel::endWaitFor(const NetBaseRst& reply)
{
    auto sent = m_waitBoxOfUpload.find(reply.requestCode);
    if (sent == m_waitBoxOfUpload.end())
        return;
    int waitBox = sent->second;
    m_waitBoxOfUpload.erase(sent);
    auto box = MessageBox::sharedInstance();
    if (waitBox != 0 && box->waitMsgBoxtag() == waitBox)
        box->EndBlockWait();
}

// The flag tells listeners whether the server's ids are now stored.
void CustomerDataModel::postUploadOutcome(bool applied)
{
    core::NotificationCenter::defaultCenter().post(kUploadNotification, applied);
}

// Has no delegate, since nothing depends on how the notice is closed.
void CustomerDataModel::showAlert(const std::string& message)
{
    auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), message, std::weak_ptr<ui::AlertViewDelegate> {},
        Language::stringWithName("OK"));
    alert->show();
}
