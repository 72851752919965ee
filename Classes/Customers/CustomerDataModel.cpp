#include "Classes/Customers/CustomerDataModel.h"

#include "Platform/Foundation/SharedInstance.h"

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
