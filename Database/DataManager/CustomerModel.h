#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/CustomerListEntry.h"
#include "Database/Records/CustomerSummary.h"
#include "Database/Records/customer_attribute_cell_Entity.h"
#include "Database/Records/kalvoria_customer_Entity.h"
#include "Database/Records/kalvoria_customer_address_Entity.h"
#include "Database/Records/kalvoria_customer_attribute_Entity.h"
#include "Database/Records/kalvoria_customer_contact_entity.h"
#include "Database/Records/kalvoria_fields_customer_attribute_Entity.h"

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

// The client's customers with their attributes, attribute fields, addresses and contacts.
// Shown customers have customer_publish 1; rows made on the device carry negative ids until an
// upload maps them to the server's.
class CustomerModel : public BaseDataModel {
public:
    static constexpr const char* kCreateAddressTable = "CREATE TABLE IF NOT EXISTS kalvoria_customer_address (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, customer_id INTEGER NOT NULL, address VARCHAR(64), city VARCHAR(64), state VARCHAR(64), zip_code VARCHAR(64), isDefault INTEGER NOT NULL DEFAULT 0)";
    static constexpr const char* kCreateContactTable = "CREATE TABLE IF NOT EXISTS kalvoria_customer_contact (contact_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, customer_id INTEGER NOT NULL, first_name VARCHAR(64), last_name VARCHAR(64), job_title VARCHAR(64), work_phone VARCHAR(64), mobile_phone VARCHAR(64), email VARCHAR(64), im VARCHAR(64), note VARCHAR(64), isDefault INTEGER NOT NULL DEFAULT 0)";

    bool updateVersion() override;

    // With showAll NO, customers whose hidden is 1 are left out.
    std::map<int, std::shared_ptr<CustomerListEntry>> getAllCustomers(bool showAll);
    // The shown customers made on the device, hidden or not, in the shape of getAllCustomers.
    std::map<int, std::shared_ptr<CustomerListEntry>> getLocalCustomers();
    RecordList<customer_attribute_cell_Entity> getAllAttributes();
    // One customer in the shape of getAllCustomers, whatever its hidden flag; none when it is not
    // a shown customer or the read failed.
    std::shared_ptr<CustomerListEntry> getCustomerEntry(int customerId);
    // The customers of getAllCustomers without their lists, in id order; none when a read failed.
    // With each, also their city and state (the values of the first displayed fields of those
    // names), and each(index, text) for every value of a published, displayed field and every
    // street, city, state and zip code of an address, in no given order; index is the customer's
    // place in the list. Three passes over the tables, whatever their size.
    using EachText = std::function<void(std::size_t index, std::string_view text)>;
    std::optional<std::vector<CustomerSummary>> getCustomerSummaries(bool showAll, const EachText& each = {});
    // At most count customers of getCustomerSummaries that come first in a list by the name's
    // initial (rows by id within an initial), among those whose initial is ASCII or whose capital
    // is: every other initial sorts after those, so they begin the list. In the list's order.
    std::optional<std::vector<CustomerSummary>> getFirstCustomersByInitial(bool showAll, int count);
    RecordList<kalvoria_customer_attribute_Entity> getCustomerAttributes(int customerId);
    RecordList<kalvoria_customer_address_Entity> getCustomerAddress(int customerId);
    RecordList<kalvoria_customer_contact_entity> getCustomerContact(int customerId);
    // customer_id 0 when no shown customer has exactly that name.
    std::shared_ptr<kalvoria_customer_Entity> getCustomerByCustomerName(const std::optional<std::string>& name);
    // Whatever its publish flag; the empty record when there is none.
    std::shared_ptr<kalvoria_customer_Entity> getCustomerByCustomerId(int customerId);
    // The smallest device-side id (0 when there is none), from which a new device-side row
    // counts down; none when the read failed, so that no new row can take a used id.
    [[nodiscard]] std::optional<int> getLastLocalCustomerId();
    [[nodiscard]] std::optional<int> getLastLocalCustomerAddressId();
    [[nodiscard]] std::optional<int> getLastLocalCustomerAttributesId();
    [[nodiscard]] std::optional<int> getLastLocalCustomerContactsId();

    [[nodiscard]] bool saveToDatabaseCustomer(const std::optional<RecordList<kalvoria_customer_Entity>>& customers);
    [[nodiscard]] bool saveToDatabaseCustomerAttribute(const std::optional<RecordList<kalvoria_customer_attribute_Entity>>& attributes);
    [[nodiscard]] bool saveToDatabaseCustomerContact(const std::optional<RecordList<kalvoria_customer_contact_entity>>& contacts);
    [[nodiscard]] bool saveToDatabaseCustomerAddress(const std::optional<RecordList<kalvoria_customer_address_Entity>>& addresses);
    // Replaces every field in one transaction, all or nothing: a failed save leaves the old fields.
    [[nodiscard]] bool saveToDatabaseFieldsCustomerAttribute(const std::optional<RecordList<kalvoria_fields_customer_attribute_Entity>>& fields);

    [[nodiscard]] bool deleteCustomerTableWithID(int customerId);
    // Copies the customer's rows (its own, its addresses, attributes and contacts) beside the
    // database, on this connection only, until the next keep, so that a deletion that may not
    // have reached the disk can be undone (putBackKeptCustomer()).
    [[nodiscard]] bool keepCustomer(int customerId);
    // Puts the kept rows back, in one unit, unless the customer's id is in use again. The commit
    // does not wait for the disk: the rows are what the disk may still hold.
    [[nodiscard]] bool putBackKeptCustomer(int customerId);
    [[nodiscard]] bool updateCustomerTableHiddenWithCustomerId(int customerId, int hidden);
    [[nodiscard]] bool updateAddressToDefault(int customerId, int addressId);
    [[nodiscard]] bool updateContactToDefault(int customerId, int contactId);

    // The renumbering after an upload: each is all or nothing, so that no customer is left half
    // renumbered.
    [[nodiscard]] bool updateCustomerTable(const std::optional<RecordList<kalvoria_customer_Entity>>& customers);
    [[nodiscard]] bool updateCustomerAddressTable(const std::optional<RecordList<kalvoria_customer_address_Entity>>& addresses);
    [[nodiscard]] bool updateCustomerAttributeTable(const std::optional<RecordList<kalvoria_customer_attribute_Entity>>& attributes);
    [[nodiscard]] bool updateContactIdAfterUpload(const std::optional<RecordList<kalvoria_customer_contact_entity>>& contacts);
    // Moves the address, attribute and contact rows that still name a renumbered customer's
    // device-side id (pid) to its server id (customer_id).
    [[nodiscard]] bool updateCustomerRowsAfterUpload(const std::optional<RecordList<kalvoria_customer_Entity>>& customers);

private:
    std::map<int, std::shared_ptr<CustomerListEntry>> readCustomers(const char* condition, const char* rowCondition, const std::vector<DataBaseValue>& values = {});
    std::optional<int> smallestNegative(const char* sql);
};
