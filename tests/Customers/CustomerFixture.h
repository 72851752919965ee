#pragma once

// Tests of the customer model on a database of its own: the stand-in server's client, account "rep1", the
// interface in English, and a small set of customers (server ones and ones made on the device,
// with fields, values, addresses and contacts) unless a test asks for none.

#include "Classes/Customers/CustomerDataModel.h"
#include "Database/DataManager/DataAccessManager.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace customer_testing {

struct Field {
    int id;
    const char* name;
    int display = 1;
    int published = 1;
};

struct Customer {
    int id;
    std::string name;
    // field id -> value
    std::vector<std::pair<int, std::optional<std::string>>> values;
    int ordering = 0;
};

class CustomerFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fields and customers of the sample set.
    void fillSample();
    void addFields(const std::vector<Field>& fields);
    // Stores the customer with attribute ids from attributeBase up.
    void addCustomer(const Customer& customer, int attributeBase);
    void addAddress(int id, int customerId, const char* street, const char* city, const char* state, const char* zip, bool isDefault = false);
    void addContact(int id, int customerId, const char* first, const char* last, bool isDefault = false);
    void addOrder(int orderId, int customerId);
    void setHidden(int customerId, std::optional<int> hidden);
    void runSql(const std::string& sql);
    std::vector<std::string> rows(const std::string& sql);

    std::shared_ptr<CustomerDataModel> model() { return CustomerDataModel::sharedInstance(); }
    // Names of the persons, in order.
    static std::vector<std::string> names(const CustomerDataModel::PersonList& persons);
    void setShowAll(std::optional<bool> showAll);

    // "UPLOADCUSTOMERRESPOND" as posted: the bool of each notice.
    std::vector<std::optional<bool>> m_uploadNotices;
    std::shared_ptr<DataAccessManager> m_store;

private:
    std::shared_ptr<int> m_observer = std::make_shared<int>(0);
};

}
