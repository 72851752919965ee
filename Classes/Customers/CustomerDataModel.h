#pragma once

#include "Classes/Customers/CustomerDictionary.h"
#include "Classes/Customers/PersonInfo.h"
#include "Database/Records/CustomerListEntry.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/customer_attribute_cell_Entity.h"
#include "Network/NetworkRecDelegate.h"
#include "Platform/Foundation/CancelToken.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CustomerModel;
class SubmitCustomerRst;

// The signed-in client's customers in memory, compactly: the published customers by id as the
// lists show them (the show-all switch decides whether hidden ones are in), the case-folded texts
// the search looks in, and the definitions of the server's customer fields. A customer's values,
// addresses and contacts are read from the store when a screen shows that customer. It also
// uploads the customers made on the device and, once the server's ids are stored in their place,
// posts "UPLOADCUSTOMERRESPOND" (a bool: YES when the ids were applied, NO otherwise) to every
// observer after every reply.
//
// Rules:
// - One instance per session: sharedInstance() makes and loads it, freeInstance() (logout) drops
//   it. It reloads only when told (reloadCustomerData); a store change made elsewhere is seen
//   after that.
// - reloadCustomerDataInBackground() reads the store on the work queue (StoreReader) and puts
//   what it read in place of the customers in memory on the main loop in one step, then posts
//   kReloadedNotification; until then the customers stay as they were. A later reload, a
//   synchronous one or freeInstance() cancels the one in flight, so an older read never lands
//   over a newer one. reloadAfterSync() is the one reload of a synchronisation: with no model
//   yet it makes one that loads in the background rather than loading twice.
// - A background load of a model that holds no customers yet lands three times: first the
//   customers that begin the list by name (those whose initial is ASCII, at most kScreenful),
//   then every customer's row (both dictionaries without places, no search texts: searches find
//   nothing yet), each posted with kReloadedNotification while isReloading() stays YES, then
//   everything. What each shows by name begins what the next shows.
// - The persons of search results and of the lists' rows carry no lists; withRecords() gives a
//   person its customer's values, addresses and contacts as the store holds them.
// - Uploads read the customers made on the device from the store, hidden or not; the reply's
//   ids are stored in one unit of work (customer, address, attribute and contact rows and the
//   stored orders), all or nothing.
// - The wait box open when an upload was sent is closed when its reply arrives, and only when it
//   is still the current one.
// - Main thread only.
class CustomerDataModel : public NetworkRecDelegate, public std::enable_shared_from_this<CustomerDataModel> {
    struct Key { };

public:
    using CustomerDictionary = ::CustomerDictionary;
    using PersonList = std::vector<std::shared_ptr<PersonInfo>>;

    static constexpr const char* kUploadNotification = "UPLOADCUSTOMERRESPOND";
    static constexpr int kUploadCommand = 520;
    static constexpr const char* kReloadedNotification = "CustomerDataReloaded";

    static std::shared_ptr<CustomerDataModel> sharedInstance();
    static void freeInstance();
    static void reloadAfterSync();
    // The model; with none yet, one that is empty until its background load lands.
    static std::shared_ptr<CustomerDataModel> sharedInstanceLoadingInBackground();

    explicit CustomerDataModel(Key) { }
    ~CustomerDataModel();

    void reloadCustomerData();
    void reloadCustomerDataInBackground();
    bool isReloading() const { return m_reloading; }
    // NO while only the customers' rows of a first load are in.
    bool isComplete() const { return m_customerInfoDic.hasPlaces(); }
    const CustomerDictionary& customerInfoDic() const { return m_customerInfoDic; }
    // A copy of the person with its customer's values, addresses and contacts read from the store;
    // the person itself when it has no id or the store has no such shown customer.
    static std::shared_ptr<PersonInfo> withRecords(const std::shared_ptr<PersonInfo>& person);
    // The shown customer of the id as the store holds it now, with its records; none when there is
    // no such customer. For a customer just stored, before a reload brings it into the lists.
    static std::shared_ptr<PersonInfo> storedPerson(int customerId);
    const RecordList<customer_attribute_cell_Entity>& allAttributes() const { return m_allAttributes; }

    // The customers whose name, an attribute value, or the street, city, state or zip code of an
    // address contains the text, letter case ignored; none for an empty text.
    PersonList customerSearch(const std::optional<std::string>& text) const;
    // The customers the search finds, as a dictionary of the model's own entries; on a worker,
    // done(found) running on the main loop unless the answered token is cancelled first.
    CustomerDictionary customersMatching(const std::string& text) const;
    core::CancelToken customersMatchingInBackground(const std::string& text, std::function<void(CustomerDictionary)> done) const;
    // The same search on a worker over the customers of now; done(found) runs on the main loop
    // unless the answered token is cancelled first.
    core::CancelToken customerSearchInBackground(const std::string& text, std::function<void(PersonList)> done) const;
    // Sets the hidden flag of the customer's entry, which every copy of the dictionary shares.
    void updateCustomerInfoDic(int customerId, bool hidden);
    // The ids of the customers made on the device, hidden or not, from the store.
    std::vector<int> allLocalCustomers() const;
    // Field name -> text: the default address ("Address", "City", "State/Province/Region",
    // "Zip Code"), else the primary address of the attributes, and "Phone", "Bank Account" and
    // "Active"; empty for a customer that is not loaded.
    std::map<std::string, std::string> getDefaultAddressByCustomer(int customerId) const;

    // Uploads one customer made on the device, or all of them in one request.
    void submitCustomer(int customerId);
    void submitAllLocalCustomer();
    // The upload payload of those customers made on the device; other ids are left out.
    std::string getCustomerInfoById(const std::vector<int>& customerIds) const;
    void submitCustomerInfo(const std::string& payload);

    // The server's id of a customer made on the device, once an upload reply put it in place;
    // none for a customer no upload renumbered.
    std::optional<int> serverIdOf(int deviceId) const;

    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    // A "114" reply went to the locked-user handler: the upload ends with NO.
    void ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply) override;

private:
    // Each customer's searched texts case-folded and joined by NUL, one after another in the
    // dictionary's order, each customer's ended by NUL; no typed text holds a NUL. starts: where
    // each customer's texts begin, and the text's size last.
    struct SearchTexts {
        std::string text;
        std::vector<std::uint32_t> starts;
    };
    struct Loaded;
    // The places in the dictionary of the customers the search finds.
    static std::vector<size_t> matchesIn(const SearchTexts* search, size_t customers, const std::optional<std::string>& text);
    // Persons of the customers at those places, without their hidden flags.
    static PersonList personsAt(const CustomerDictionary& customers, const std::vector<size_t>& places);
    static void takeRecords(PersonInfo& person, const std::shared_ptr<CustomerListEntry>& entry);
    // Gives the persons found at those places the hidden flags of their entries.
    static void takeFlags(PersonList& persons, const CustomerDictionary& customers, const std::vector<size_t>& places);
    static Loaded load(bool showAll);
    // A first load's stages: the customers that begin the list by name, every customer's row,
    // everything.
    enum class Stage { screenful, rows, all };
    // More than a screenful of the list by name.
    static constexpr int kScreenful = 40;
    static Loaded loadScreenful(bool showAll);
    // The customers' rows alone.
    static Loaded loadRows(bool showAll);
    // Those rows in id order, grouped, without places.
    static Loaded rowsLoaded(CustomerModel& model, std::optional<std::vector<CustomerSummary>> summaries);
    void submitLoad(Stage stage, bool showAll);
    // Puts what was loaded in place; the customers it replaced.
    std::shared_ptr<Loaded> takeLoaded(Loaded loaded);
    static void dropOnWorker(std::shared_ptr<Loaded> old);
    void cancelReload();

    // Stores the reply's ids in place of the device's, all or nothing.
    bool applyServerIds(const SubmitCustomerRst& reply);
    void endWaitFor(const NetBaseRst& reply);
    static void postUploadOutcome(bool applied);
    static void showAlert(const std::string& message);

    CustomerDictionary m_customerInfoDic;
    std::shared_ptr<const SearchTexts> m_search;
    RecordList<customer_attribute_cell_Entity> m_allAttributes;
    // Request tag -> the wait box that was open when the upload was sent (0: none).
    std::map<int, int> m_waitBoxOfUpload;
    // Device id -> server id of every customer the uploads of this session renumbered.
    std::map<int, int> m_serverIds;
    std::optional<core::CancelToken> m_reload;
    bool m_reloading = false;
};
