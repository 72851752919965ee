#include "Classes/Customers/CustomerDataModel.h"

#include "Classes/Config/ConfigManager.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/SharedInstance.h"

#include <set>

namespace {

constinit core::SharedInstance<CustomerDataModel> g_shared;

}

std::shared_ptr<CustomerDataModel> CustomerDataModel::sharedInstance()
{
    return g_shared.get([] { return std::make_shared<CustomerDataModel>(Key{}); });
}

void CustomerDataModel::freeInstance()
{
    g_shared.set(nullptr);
}

std::map<std::string, std::string> CustomerDataModel::getDefaultAddressByCustomer(int customerId)
{
    std::map<std::string, std::string> found;
    auto store = DataAccessManager::sharedDataModel();
    if (!store)
        return found;
    auto customers = store->getAllCustomers(ConfigManager::sharedInstance()->isShowAllCustomer());
    auto entry = customers.find(customerId);
    if (entry == customers.end() || !entry->second)
        return found;
    bool hasDefault = false;
    for (const auto& address : entry->second->address) {
        if (!address || !address->isDefault)
            continue;
        found["Address"] = address->customerAddress.value_or("");
        found["City"] = address->customerCity.value_or("");
        found["State/Province/Region"] = address->customerState.value_or("");
        found["Zip Code"] = address->customerZipCode.value_or("");
        hasDefault = true;
        break;
    }
    static const std::set<std::string> kAlways = {"Phone", "Bank Account", "Active"};
    static const std::set<std::string> kPrimaryAddress = {"Address", "City", "State/Province/Region", "Zip Code"};
    for (const auto& cell : entry->second->attribute) {
        if (!cell || !cell->fieldName)
            continue;
        const std::string& name = *cell->fieldName;
        if (kAlways.count(name) || (!hasDefault && kPrimaryAddress.count(name)))
            found[name] = cell->attributeValue.value_or("");
    }
    return found;
}
