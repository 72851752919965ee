#include "Classes/Customers/CustomerDataModel.h"

namespace {

std::shared_ptr<CustomerDataModel>& instance()
{
    static std::shared_ptr<CustomerDataModel> model;
    return model;
}

}

std::shared_ptr<CustomerDataModel> CustomerDataModel::sharedInstance()
{
    auto& model = instance();
    if (!model)
        model = std::make_shared<CustomerDataModel>(Key{});
    return model;
}

void CustomerDataModel::freeInstance()
{
    instance().reset();
}
