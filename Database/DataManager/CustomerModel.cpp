/*
 * Keeps customers with their addresses, attribute values and contacts in SQLite, and reads them
 * back at three depths: a quick first screenful, flat summaries, and full entries with their
 * related rows. Rows made on the device carry negative ids; the smallestNegative lookups tell how
 * far these have gone, and the update methods later trade them for new ids, finding the old one in
 * pid or pID. The related tables are tied to a customer by customer_id, so deleting, keeping and
 * putting back walk one shared table list. updateVersion prepares the hidden column and the
 * indexes that the reads rely on.
 */
#include "Database/DataManager/CustomerModel.h"

#include "Database/DataManager/DataBaseResultSet.h"
#include "Platform/Foundation/TextCase.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

// A name's initial as the lists group by it, for names whose initial is ASCII (SQLite's upper()
// changes ASCII letters only) or ı or ſ, whose capitals are ASCII, or has no case: another
// initial stays as it is, which may not be its group's.
#define KV_CUSTOMER_INITIAL                                                                                                        \
    "(case when unicode(customer_name) between 48 and 57 then '#' when substr(customer_name, 1, 1) = 'ı' then 'I'"            \
    " when substr(customer_name, 1, 1) = 'ſ' then 'S' else upper(substr(customer_name, 1, 1)) end)"

}

// The two table statements and the added column are tried even if an earlier one failed, so one
// failure does not hold back the others. The result is true only when everything succeeded.
bool CustomerModel::updateVersion()
{
    auto db = checkedDatabase();
    if (!db)
        return false;
    bool created = db->executeUpdate(kCreateAddressTable);
    bool added = addColumnIfMissing(*db, "kalvoria_customer", "hidden", "INTEGER");
    bool contacts = db->executeUpdate(kCreateContactTable);
    // Comes last because an index needs its table to exist. This chain stops at its first failure,
    // and IF NOT EXISTS lets the whole method run again on a database that is already up to date.
    bool indexed = db->executeUpdate("CREATE INDEX IF NOT EXISTS kalvoria_customer_attribute_customer ON kalvoria_customer_attribute (customer_id)")
        && db->executeUpdate("CREATE INDEX IF NOT EXISTS kalvoria_customer_address_customer ON kalvoria_customer_address (customer_id)")
        && db->executeUpdate("CREATE INDEX IF NOT EXISTS kalvoria_customer_contact_customer ON kalvoria_customer_contact (customer_id)")
        && db->executeUpdate("CREATE INDEX IF NOT EXISTS kalvoria_customer_initial ON kalvoria_customer (" KV_CUSTOMER_INITIAL ", customer_id)");
    return created && added && contacts && indexed;
}

namespace {

// Needs a row with every customer column, hence the "select *" of its callers. Null texts are
// passed on as they come, while readSummary turns them into empty strings.
std::shared_ptr<kalvoria_customer_Entity> readCustomer(const DataBaseResultSet& row)
{
    auto customer = std::make_shared<kalvoria_customer_Entity>();
    customer->customer_id = row.intForColumn("customer_id");
    customer->customer_info_id = row.stringForColumn("customer_info_id");
    customer->customer_name = row.stringForColumn("customer_name");
    customer->customer_publish = row.intForColumn("customer_publish");
    customer->customer_ordering = row.intForColumn("customer_ordering");
    customer->discount = float(row.doubleForColumn("discount"));
    customer->hidden = row.intForColumn("hidden");
    return customer;
}

void readAddress(const DataBaseResultSet& row, kalvoria_customer_address_Entity& address)
{
    address.indexId = row.intForColumn("id");
    address.customerId = row.intForColumn("customer_id");
    address.customerAddress = row.stringForColumn("address");
    address.customerCity = row.stringForColumn("city");
    address.customerState = row.stringForColumn("state");
    address.customerZipCode = row.stringForColumn("zip_code");
    address.isDefault = row.boolForColumn("isDefault");
}

void readContact(const DataBaseResultSet& row, kalvoria_customer_contact_entity& contact)
{
    contact.contactID = row.intForColumn("contact_id");
    contact.customerID = row.intForColumn("customer_id");
    contact.first_name = row.stringForColumn("first_name");
    contact.last_name = row.stringForColumn("last_name");
    contact.job_title = row.stringForColumn("job_title");
    contact.work_phone = row.stringForColumn("work_phone");
    contact.mobile_phone = row.stringForColumn("mobile_phone");
    contact.email = row.stringForColumn("email");
    contact.im = row.stringForColumn("im");
    contact.note = row.stringForColumn("note");
    contact.isDeful = row.boolForColumn("isDefault");
}

// The rows of a whole table by customer, each customer's in the order getCustomerAddress and
// getCustomerContact give them: ascending ids for a server customer, descending (oldest first)
// for one made on the device. None when the read failed.
template <class Record, class CustomerOf>
std::optional<std::map<int, RecordList<Record>>> rowsByCustomer(const std::optional<RecordList<Record>>& rows, CustomerOf customerOf)
{
    if (!rows)
        return std::nullopt;
    std::map<int, RecordList<Record>> grouped;
    for (const auto& row : *rows)
        grouped[customerOf(*row)].push_back(row);
    // Relies on the rows having been read by ascending id. For customer -5 with rows -3, -2, -1
    // the reversal gives -1, -2, -3, the order in which they were made.
    for (auto& [customerId, list] : grouped) {
        if (customerId < 0)
            std::reverse(list.begin(), list.end());
    }
    return grouped;
}

}

std::map<int, std::shared_ptr<CustomerListEntry>> CustomerModel::getAllCustomers(bool showAll)
{
    // Null has to be turned into 0 here: in SQL, null <> 1 is not true, so customers whose hidden
    // was never set would drop out of the list.
    return readCustomers(showAll ? "" : " and ifnull(c.hidden, 0) <> 1", "");
}

std::map<int, std::shared_ptr<CustomerListEntry>> CustomerModel::getLocalCustomers()
{
    // The first condition continues the "where" of the customer query and needs its alias c. The
    // second starts the "where" of the plain address and contact queries, which have no alias.
    return readCustomers(" and c.customer_id < 0", " where customer_id < 0");
}

std::shared_ptr<CustomerListEntry> CustomerModel::getCustomerEntry(int customerId)
{
    // The id is bound once in each of the three reads. A customer that is not published is
    // filtered out by readCustomers, so it gives null just like an unknown id or a failed read.
    auto found = readCustomers(" and c.customer_id = ?", " where customer_id = ?", {customerId});
    auto entry = found.find(customerId);
    return entry == found.end() ? nullptr : entry->second;
}

namespace {

// Ends inside the "where" clause, so callers add further conditions with " and ..." before any
// "order by".
constexpr const char* kSummaryColumns = "select customer_id, customer_name, customer_info_id, discount, hidden from kalvoria_customer where customer_publish = 1";

// Leaves city and state alone: they are not columns of this query, and getCustomerSummaries fills
// them from the attribute values.
void readSummary(DataBaseResultSet& row, CustomerSummary& customer)
{
    customer.customer_id = row.intForColumn("customer_id");
    customer.customer_name = row.stringForColumn("customer_name").value_or("");
    customer.customer_info_id = row.stringForColumn("customer_info_id").value_or("");
    customer.discount = float(row.doubleForColumn("discount"));
    customer.hidden = row.boolForColumn("hidden");
}

}

// Gives at most count customers, and fewer when an initial outside the handled range comes up.
// With count 3 and the names Anna, Bob and Émile, the walk stops at É and returns Anna and Bob.
// Callers must therefore not take a short list as proof that there are no more customers.
std::optional<std::vector<CustomerSummary>> CustomerModel::getFirstCustomersByInitial(bool showAll, int count)
{
    auto db = database();
    if (!db)
        return std::nullopt;
    // In the order of kalvoria_customer_initial, which is walked until enough are found.
    std::string sql = kSummaryColumns;
    if (!showAll)
        sql += " and ifnull(hidden, 0) <> 1";
    // The sort expression has to stay the same text as in the index, which is why both use the
    // macro; otherwise SQLite would have to sort the whole table before the limit applies.
    // Customers with an empty or null name fail the comparison with '' and are left out.
    sql += " and customer_name <> '' order by " KV_CUSTOMER_INITIAL ", customer_id limit ?";
    std::vector<CustomerSummary> customers;
    // Past the ASCII initials the index orders initials as they are. The first initial that has
    // a case ends the screenful: its group's place is its capital's, which the rows after it may
    // precede.
    bool ended = false;
    // The callback returns nothing and so cannot stop the walk; the flag makes it pass over the
    // remaining rows instead.
    bool read = forEachRow(db->executeQuery(sql, {DataBaseValue(count)}), [&](DataBaseResultSet& row) {
        if (ended)
            return;
        readSummary(row, customers.emplace_back());
        const auto& name = customers.back().customer_name;
        if (static_cast<unsigned char>(name[0]) < 0x80 || name.starts_with("\u0131") || name.starts_with("\u017F") || core::firstCharacterIsCaseless(name))
            return;
        // The row was read straight into the vector, so it has to be taken out again. The
        // reference name is dead from here on.
        customers.pop_back();
        ended = true;
    });
    if (!read)
        return std::nullopt;
    return customers;
}

// Reads the customers first, then, if a callback was given, their shown attribute values and their
// addresses, handing each text over with the customer's index in the returned vector. The order of
// these texts is not fixed. Any failed read gives none, even though the callback may already have
// been called, so what it gathered has to be dropped in that case.
std::optional<std::vector<CustomerSummary>> CustomerModel::getCustomerSummaries(bool showAll, const EachText& each)
{
    auto db = database();
    if (!db)
        return std::nullopt;
    std::vector<CustomerSummary> customers;
    std::string sql = kSummaryColumns;
    if (!showAll)
        sql += " and ifnull(hidden, 0) <> 1";
    // The binary search below depends on this order.
    sql += " order by customer_id";
    bool read = forEachRow(db->executeQuery(sql), [&](DataBaseResultSet& row) { readSummary(row, customers.emplace_back()); });
    if (!read)
        return std::nullopt;
    // Without a callback the other tables are not read, so city and state stay unset in the
    // result.
    if (!each)
        return customers;

    // The ids apart, so that finding a row's customer stays in the cache.
    std::vector<int> ids;
    ids.reserve(customers.size());
    for (const auto& customer : customers)
        ids.push_back(customer.customer_id);
    // Gives none for a row whose customer is not in the list, such as a hidden or unpublished one.
    // With ids -2, 5, 9, looking up 5 gives index 1; looking up 6 lands on 9, which differs, and
    // gives none.
    auto indexOf = [&](int customerId) -> std::optional<std::size_t> {
        auto found = std::lower_bound(ids.begin(), ids.end(), customerId);
        if (found == ids.end() || *found != customerId)
            return std::nullopt;
        return std::size_t(found - ids.begin());
    };
    // The shown fields, and the first of each name the lists group by.
    std::set<int> shown;
    std::optional<int> cityField;
    std::optional<int> stateField;
    read = forEachRow(db->executeQuery("select field_id, field_name from kalvoria_fields_customer_attribute where published = 1 and display = 1"),
        [&](DataBaseResultSet& row) {
            int field = row.intForColumn("field_id");
            shown.insert(field);
            auto name = row.stringForColumn("field_name");
            // The query sets no order, so the lowest id is found by comparing: if City comes first
            // as field 12 and then as field 4, 4 is kept. This makes the choice the same on every
            // read.
            auto first = [&](std::optional<int>& known) {
                if (!known || field < *known)
                    known = field;
            };
            if (name == "City")
                first(cityField);
            else if (name == "State/Province/Region")
                first(stateField);
        });
    if (!read)
        return std::nullopt;
    // One pass over the values, without a join: the shown fields are few.
    read = forEachRow(db->executeQuery("select customer_id, attribute_fields_id, attribute_value from kalvoria_customer_attribute"), [&](DataBaseResultSet& row) {
        int field = row.intForColumn("attribute_fields_id");
        // Tested before the customer lookup, since a look in a small set spares the binary search
        // for values that are not shown.
        if (!shown.contains(field))
            return;
        auto index = indexOf(row.intForColumn("customer_id"));
        if (!index)
            return;
        std::string value = row.stringForColumn("attribute_value").value_or("");
        // Has to come before the moves below, which leave value without its text.
        each(*index, value);
        // An unset cityField equals no field id, so nothing is stored when no City field is shown.
        // Should a customer have several values for the field, the one read last stays.
        if (field == cityField)
            customers[*index].city = std::move(value);
        else if (field == stateField)
            customers[*index].state = std::move(value);
    });
    if (!read)
        return std::nullopt;
    // Address texts go to the callback alone; the city and state of a summary come from the
    // attribute values. A customer with two addresses gets eight calls, empty columns included.
    read = forEachRow(db->executeQuery("select customer_id, address, city, state, zip_code from kalvoria_customer_address"), [&](DataBaseResultSet& row) {
        auto index = indexOf(row.intForColumn("customer_id"));
        if (!index)
            return;
        for (const char* column : {"address", "city", "state", "zip_code"})
            each(*index, row.stringForColumn(column).value_or(""));
    });
    if (!read)
        return std::nullopt;
    return customers;
}

// Builds full entries from three reads: customers joined with their shown values, then addresses,
// then contacts. The same values are bound in all three, so condition and rowCondition must hold
// the same number of placeholders in the same order. The result is a map and runs by customer_id;
// a caller that wants the list order has to sort by customer_ordering.
std::map<int, std::shared_ptr<CustomerListEntry>> CustomerModel::readCustomers(const char* condition, const char* rowCondition,
    const std::vector<DataBaseValue>& values)
{
    std::map<int, std::shared_ptr<CustomerListEntry>> customers;
    auto db = database();
    if (!db)
        return customers;
    // The published and display tests sit inside the joined subquery. In the outer "where" they
    // would remove customers without shown values, which the left join is there to keep.
    std::string sql =
        "select c.customer_id as customer_id, c.customer_info_id as customer_info_id, c.customer_name as customer_name, "
        "c.customer_publish as customer_publish, c.customer_ordering as customer_ordering, c.discount as discount, c.hidden as hidden, "
        "v.field_id as field_id, v.field_name as field_name, v.attribute_value as attribute_value, v.customer_id as value_customer "
        "from kalvoria_customer c left join (select a.customer_id as customer_id, a.attribute_value as attribute_value, f.field_name as field_name, "
        "f.field_id as field_id from kalvoria_customer_attribute a join kalvoria_fields_customer_attribute f on f.field_id = a.attribute_fields_id "
        "where f.published = 1 and f.display = 1) v on v.customer_id = c.customer_id where c.customer_publish = 1";
    sql += condition;
    sql += " order by c.customer_ordering, c.customer_id, v.field_id";
    bool readAll = forEachRow(db->executeQuery(sql, values), [&](DataBaseResultSet& row) {
        int customerId = row.intForColumn("customer_id");
        auto cell = std::make_shared<customer_attribute_cell_Entity>();
        cell->field_id = row.intForColumn("field_id");
        cell->fieldName = row.stringForColumn("field_name").value_or("");
        cell->attributeValue = row.stringForColumn("attribute_value").value_or("");
        // The lookup adds an empty pointer for a new id, which marks the customer's first row. A
        // customer with three shown values comes as three rows: the first makes the entry, and
        // each adds one cell, in field_id order. A customer without shown values still gets one
        // cell, with empty texts.
        auto& entry = customers[customerId];
        if (entry) {
            entry->attribute.push_back(cell);
            return;
        }
        entry = std::make_shared<CustomerListEntry>();
        entry->customer_name = row.stringForColumn("customer_name").value_or("");
        entry->customer_info_id = row.stringForColumn("customer_info_id").value_or("");
        entry->customer_publish = row.intForColumn("customer_publish");
        entry->customer_ordering = row.intForColumn("customer_ordering");
        entry->discount = float(row.doubleForColumn("discount"));
        entry->hidden = row.boolForColumn("hidden");
        entry->attribute.push_back(cell);
    });
    // Two reads for every customer's addresses and contacts, not two for each customer.
    auto addresses = rowsByCustomer<kalvoria_customer_address_Entity>(
        tryReadRecords<kalvoria_customer_address_Entity>(
            db->executeQuery(std::string("select * from kalvoria_customer_address") + rowCondition + " order by id", values), readAddress),
        [](const kalvoria_customer_address_Entity& a) { return a.customerId; });
    auto contacts = rowsByCustomer<kalvoria_customer_contact_entity>(
        tryReadRecords<kalvoria_customer_contact_entity>(
            db->executeQuery(std::string("select * from kalvoria_customer_contact") + rowCondition + " order by contact_id", values), readContact),
        [](const kalvoria_customer_contact_entity& c) { return c.customerID; });
    // A partly read customer is not handed out: one failed read empties the whole result, which
    // callers cannot tell from there being no customers.
    if (!readAll || !addresses || !contacts)
        return {};
    for (auto& [customerId, entry] : customers) {
        // Customers without addresses or contacts have no group and keep their empty lists. Moving
        // is fine because each id is visited once.
        if (auto found = addresses->find(customerId); found != addresses->end())
            entry->address = std::move(found->second);
        if (auto found = contacts->find(customerId); found != contacts->end())
            entry->contact = std::move(found->second);
    }
    return customers;
}

// Lists published fields whether or not they are set to display, so it can name more fields than
// the entries of readCustomers show. The cells carry no value.
RecordList<customer_attribute_cell_Entity> CustomerModel::getAllAttributes()
{
    return readRecords<customer_attribute_cell_Entity>(query("select field_id, field_name from kalvoria_fields_customer_attribute where published = 1"),
        [](const DataBaseResultSet& row, customer_attribute_cell_Entity& cell) {
            cell.field_id = row.intForColumn("field_id");
            cell.fieldName = row.stringForColumn("field_name").value_or("");
        });
}

// Reads the stored values without consulting the field table, so values of unpublished or
// undisplayed fields are included.
RecordList<kalvoria_customer_attribute_Entity> CustomerModel::getCustomerAttributes(int customerId)
{
    return readRecords<kalvoria_customer_attribute_Entity>(query("select * from kalvoria_customer_attribute where customer_id = ?", {customerId}),
        [](const DataBaseResultSet& row, kalvoria_customer_attribute_Entity& attribute) {
            attribute.customer_id = row.intForColumn("customer_id");
            attribute.attribute_id = row.intForColumn("attribute_id");
            attribute.attribute_fields_id = row.intForColumn("attribute_fields_id");
            attribute.attribute_value = row.stringForColumn("attribute_value");
        });
}

RecordList<kalvoria_customer_address_Entity> CustomerModel::getCustomerAddress(int customerId)
{
    // Ids made on the device count down, so -1 is older than -2, and descending order puts the
    // oldest first.
    return readRecords<kalvoria_customer_address_Entity>(query(customerId < 0 ? "select * from kalvoria_customer_address where customer_id = ? order by id desc"
                                                                              : "select * from kalvoria_customer_address where customer_id = ?",
                                                             {customerId}),
        readAddress);
}

RecordList<kalvoria_customer_contact_entity> CustomerModel::getCustomerContact(int customerId)
{
    return readRecords<kalvoria_customer_contact_entity>(query(customerId < 0 ? "select * from kalvoria_customer_contact where customer_id = ? order by contact_id desc"
                                                                              : "select * from kalvoria_customer_contact where customer_id = ? order by contact_id",
                                                             {customerId}),
        readContact);
}

// Never returns null: without a name, a database or a match, the result is a blank record. When
// several published customers share the name, each match overwrites the one before and the last
// row wins.
std::shared_ptr<kalvoria_customer_Entity> CustomerModel::getCustomerByCustomerName(const std::optional<std::string>& name)
{
    auto customer = std::make_shared<kalvoria_customer_Entity>();
    auto db = database();
    if (!db || !name)
        return customer;
    // Kept apart from the blank record so that a read that fails after some matches returns the
    // blank one and not a leftover match.
    auto found = customer;
    if (!forEachRow(db->executeQuery("select * from kalvoria_customer where customer_publish = 1 and customer_name = ?", {*name}),
            [&](DataBaseResultSet& row) { found = readCustomer(row); }))
        return customer;
    return found;
}

// Finds unpublished customers too, unlike the lookup by name. An unknown id gives a blank record,
// so callers have to check its customer_id and not the pointer.
std::shared_ptr<kalvoria_customer_Entity> CustomerModel::getCustomerByCustomerId(int customerId)
{
    auto db = database();
    if (!db)
        return std::make_shared<kalvoria_customer_Entity>();
    auto rows = db->executeQuery("select * from kalvoria_customer where customer_id = ?", {customerId});
    return rows && rows->next() ? readCustomer(*rows) : std::make_shared<kalvoria_customer_Entity>();
}

// The statement must name its result column "smallest". None stands both for a failed read and for
// an exhausted range, and in either case the caller has no number to continue from.
std::optional<int> CustomerModel::smallestNegative(const char* sql)
{
    auto smallest = readInteger(query(sql), "smallest");
    if (!smallest)
        return std::nullopt;
    // Device-side ids count down from -1; one beyond the 32-bit range cannot be continued.
    if (*smallest < std::numeric_limits<int>::min() + 1)
        return std::nullopt;
    return int(*smallest);
}

std::optional<int> CustomerModel::getLastLocalCustomerId()
{
    return smallestNegative("select min(customer_id) as smallest from kalvoria_customer where customer_id < 0 and customer_publish = 1");
}

std::optional<int> CustomerModel::getLastLocalCustomerAddressId()
{
    return smallestNegative("select min(id) as smallest from kalvoria_customer_address where id < 0");
}

std::optional<int> CustomerModel::getLastLocalCustomerAttributesId()
{
    return smallestNegative("select min(attribute_id) as smallest from kalvoria_customer_attribute where attribute_id < 0");
}

std::optional<int> CustomerModel::getLastLocalCustomerContactsId()
{
    return smallestNegative("select min(contact_id) as smallest from kalvoria_customer_contact where contact_id < 0");
}

// Saving a customer clears its attribute values and addresses, so these have to be saved after it;
// in the other order they would be deleted again. Contacts are not touched.
bool CustomerModel::saveToDatabaseCustomer(const std::optional<RecordList<kalvoria_customer_Entity>>& customers)
{
    return saveBatch(customers, [](DataBaseConnection& db, const kalvoria_customer_Entity& c) {
        // The customer's values and addresses go only once its row is written.
        return db.executeUpdate("insert or replace into kalvoria_customer (customer_id, customer_info_id, customer_name, customer_publish, customer_ordering, discount) values (?, ?, ?, ?, ?, ?)",
                   {c.customer_id, c.customer_info_id, c.customer_name, c.customer_publish, c.customer_ordering, c.discount})
            && db.executeUpdate("delete from kalvoria_customer_attribute where customer_id = ?", {c.customer_id})
            && db.executeUpdate("delete from kalvoria_customer_address where customer_id = ?", {c.customer_id});
    });
}

bool CustomerModel::saveToDatabaseCustomerAttribute(const std::optional<RecordList<kalvoria_customer_attribute_Entity>>& attributes)
{
    return saveBatch(attributes, [](DataBaseConnection& db, const kalvoria_customer_attribute_Entity& a) {
        return db.executeUpdate("insert or replace into kalvoria_customer_attribute (attribute_id, customer_id, attribute_fields_id, attribute_value) values (?, ?, ?, ?)",
            {a.attribute_id, a.customer_id, a.attribute_fields_id, a.attribute_value});
    });
}

bool CustomerModel::saveToDatabaseCustomerContact(const std::optional<RecordList<kalvoria_customer_contact_entity>>& contacts)
{
    return saveBatch(contacts, [](DataBaseConnection& db, const kalvoria_customer_contact_entity& c) {
        return db.executeUpdate("insert or replace into kalvoria_customer_contact (contact_id, customer_id, first_name, last_name, job_title, work_phone, mobile_phone, email, im, note, isDefault) "
                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {c.contactID, c.customerID, c.first_name, c.last_name, c.job_title, c.work_phone, c.mobile_phone, c.email, c.im, c.note, c.isDeful});
    });
}

bool CustomerModel::saveToDatabaseCustomerAddress(const std::optional<RecordList<kalvoria_customer_address_Entity>>& addresses)
{
    // A missing or empty list gives false without any write, so false here does not have to mean a
    // database failure.
    if (!addresses || addresses->empty())
        return false;
    return saveBatch(addresses, [](DataBaseConnection& db, const kalvoria_customer_address_Entity& a) {
        return db.executeUpdate("insert or replace into kalvoria_customer_address (id, customer_id, address, city, state, zip_code, isDefault) values (?, ?, ?, ?, ?, ?, ?)",
            {a.indexId, a.customerId, a.customerAddress, a.customerCity, a.customerState, a.customerZipCode, a.isDefault});
    });
}

// Replaces the whole set of field definitions: fields absent from the new list are gone
// afterwards. The check for an empty list comes first so that such a list cannot clear the table.
bool CustomerModel::saveToDatabaseFieldsCustomerAttribute(const std::optional<RecordList<kalvoria_fields_customer_attribute_Entity>>& fields)
{
    if (!fields || fields->empty())
        return false;
    return replaceAll(*fields, "delete from kalvoria_fields_customer_attribute", [](DataBaseConnection& db, const kalvoria_fields_customer_attribute_Entity& f) {
        return db.executeUpdate("insert or replace into kalvoria_fields_customer_attribute (field_id, field_name, description, data_type, selection_list, display, published) values (?, ?, ?, ?, ?, ?, ?)",
            {f.field_id, f.field_name, f.description, f.data_type, f.selection_list, f.display, f.published});
    });
}

namespace {

// The tables that hold a customer's rows, the customer's own first.
constexpr const char* kCustomerTables[] = {"kalvoria_customer", "kalvoria_customer_address", "kalvoria_customer_attribute",
                                           "kalvoria_customer_contact"};

}

// Returning early leaves the transaction uncommitted, which is what undoes the tables already
// handled when a later one fails.
bool CustomerModel::deleteCustomerTableWithID(int customerId)
{
    auto db = checkedDatabase();
    DataBaseTransaction transaction(db);
    if (!transaction.isActive())
        return false;
    // All or nothing: a customer is never left without its rows, nor its rows without it.
    for (const char* table : kCustomerTables) {
        if (!db->executeUpdate(std::string("delete from ") + table + " where customer_id = ?", {customerId}))
            return false;
    }
    return transaction.commit();
}

// Copies the customer's rows into temp tables, such as temp.kept_kalvoria_customer, for
// putBackKeptCustomer. It has to run before the customer is deleted. The old copies are dropped
// first, so one customer is kept at a time, and the copies are gone once the connection closes.
bool CustomerModel::keepCustomer(int customerId)
{
    auto db = checkedDatabase();
    if (!db)
        return false;
    // Temporary tables live in the connection's own temporary database, never in the file.
    for (const char* table : kCustomerTables) {
        std::string kept = std::string("kept_") + table;
        if (!db->executeUpdate("drop table if exists temp." + kept)
            || !db->executeUpdate("create temp table " + kept + " as select * from main." + table + " where customer_id = " + std::to_string(customerId)))
            return false;
    }
    return true;
}

// Restores whatever keepCustomer copied last; customerId serves only to check whether that
// customer exists, so both calls must be given the same id. If the customer is there already,
// nothing is written and the result is still true.
bool CustomerModel::putBackKeptCustomer(int customerId)
{
    auto db = checkedDatabase();
    if (!db)
        return false;
    // Declared before the transaction and therefore destroyed after it, so the deferral still
    // holds while the transaction ends.
    LogKeeper::DeferredSyncs deferred(&db->log());
    DataBaseTransaction transaction(db);
    auto taken = readInteger(db->executeQuery("select count(*) as value from main.kalvoria_customer where customer_id = ?", {customerId}), "value");
    if (!transaction.isActive() || !taken)
        return false;
    // A failed count has already returned above, so 0 here really means that the customer is
    // absent.
    if (*taken == 0) {
        for (const char* table : kCustomerTables) {
            // "select *" matches columns by position, so the kept tables must have the same
            // columns in the same order as the main ones. A kept row that collides with an
            // existing one is skipped and the existing row stays.
            if (!db->executeUpdate(std::string("insert or ignore into main.") + table + " select * from temp.kept_" + table))
                return false;
        }
    }
    return transaction.commit();
}

bool CustomerModel::updateCustomerTableHiddenWithCustomerId(int customerId, int hidden)
{
    auto db = checkedDatabase();
    // Any nonzero value is stored as 1, because the list queries hide a customer only when hidden
    // is exactly 1; a stored 2 would leave it visible.
    return db && db->executeUpdate("update kalvoria_customer set hidden = ? where customer_id = ?", {hidden ? 1 : 0, customerId});
}

// Clears the mark on all of the customer's addresses before setting the new one, so that at most
// one is left as default. An addressId of 0 stops after the clearing and leaves the customer
// without a default.
bool CustomerModel::updateAddressToDefault(int customerId, int addressId)
{
    auto db = database();
    if (!db || !db->executeUpdate("update kalvoria_customer_address set isDefault = 0 where customer_id = ?", {customerId}))
        return false;
    return addressId == 0 || db->executeUpdate("update kalvoria_customer_address set isDefault = 1 where id = ? and customer_id = ?", {addressId, customerId});
}

bool CustomerModel::updateContactToDefault(int customerId, int contactId)
{
    auto db = database();
    if (!db || !db->executeUpdate("update kalvoria_customer_contact set isDefault = 0 where customer_id = ?", {customerId}))
        return false;
    // The customer_id test keeps a contact of another customer from being marked when the two ids
    // do not belong together.
    return contactId == 0 || db->executeUpdate("update kalvoria_customer_contact set isDefault = 1 where contact_id = ? and customer_id = ?", {contactId, customerId});
}

// Gives a customer its new id: with pid -3 and customer_id 120, row -3 becomes 120. The related
// tables are not changed here; updateCustomerRowsAfterUpload moves those. A missing list counts as
// an empty one.
bool CustomerModel::updateCustomerTable(const std::optional<RecordList<kalvoria_customer_Entity>>& customers)
{
    return writeAll(customers.value_or(RecordList<kalvoria_customer_Entity> {}), [](DataBaseConnection& db, const kalvoria_customer_Entity& c) {
        return db.executeUpdate("update kalvoria_customer set customer_id = ? where customer_id = ?", {c.customer_id, c.pid});
    });
}

bool CustomerModel::updateCustomerAddressTable(const std::optional<RecordList<kalvoria_customer_address_Entity>>& addresses)
{
    // Asked for up front so that a missing database gives false even for an empty list.
    if (!checkedDatabase())
        return false;
    return writeAll(addresses.value_or(RecordList<kalvoria_customer_address_Entity> {}), [](DataBaseConnection& db, const kalvoria_customer_address_Entity& a) {
        // Finds the row by its old id in pID and sets its own id and its customer's id together,
        // so both must already hold their new values.
        return db.executeUpdate("update kalvoria_customer_address set id = ?, customer_id = ? where id = ?", {a.indexId, a.customerId, a.pID});
    });
}

bool CustomerModel::updateCustomerAttributeTable(const std::optional<RecordList<kalvoria_customer_attribute_Entity>>& attributes)
{
    if (!checkedDatabase())
        return false;
    return writeAll(attributes.value_or(RecordList<kalvoria_customer_attribute_Entity> {}), [](DataBaseConnection& db, const kalvoria_customer_attribute_Entity& a) {
        return db.executeUpdate("update kalvoria_customer_attribute set attribute_id = ?, customer_id = ? where attribute_id = ?", {a.attribute_id, a.customer_id, a.pID});
    });
}

// A missing list gives false here, whereas the sibling updates treat it as empty.
bool CustomerModel::updateContactIdAfterUpload(const std::optional<RecordList<kalvoria_customer_contact_entity>>& contacts)
{
    if (!contacts)
        return false;
    return writeAll(*contacts, [](DataBaseConnection& db, const kalvoria_customer_contact_entity& c) {
        return db.executeUpdate("update kalvoria_customer_contact set contact_id = ?, customer_id = ? where contact_id = ?", {c.contactID, c.customerID, c.pID});
    });
}

// Moves the rows of an uploaded customer by their customer id and leaves their own ids alone: with
// pid -3 and customer_id 120, every address, value and contact of -3 now belongs to 120. This also
// reaches rows that are not listed one by one in the updates above.
bool CustomerModel::updateCustomerRowsAfterUpload(const std::optional<RecordList<kalvoria_customer_Entity>>& customers)
{
    return writeAll(customers.value_or(RecordList<kalvoria_customer_Entity> {}), [](DataBaseConnection& db, const kalvoria_customer_Entity& c) {
        for (const char* sql : {"update kalvoria_customer_address set customer_id = ? where customer_id = ?",
                 "update kalvoria_customer_attribute set customer_id = ? where customer_id = ?",
                 "update kalvoria_customer_contact set customer_id = ? where customer_id = ?"}) {
            // Stops at the first failure and reports it, so the remaining tables of this customer
            // are not attempted.
            if (!db.executeUpdate(sql, {c.customer_id, c.pid}))
                return false;
        }
        return true;
    });
}
