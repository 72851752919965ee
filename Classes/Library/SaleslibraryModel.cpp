#include "Classes/Library/SaleslibraryModel.h"

namespace {

std::shared_ptr<SaleslibraryModel>& instance()
{
    static std::shared_ptr<SaleslibraryModel> model;
    return model;
}

}

std::shared_ptr<SaleslibraryModel> SaleslibraryModel::sharedInstance()
{
    auto& model = instance();
    if (!model)
        model = std::make_shared<SaleslibraryModel>(Key{});
    return model;
}

void SaleslibraryModel::freeInstance()
{
    instance().reset();
}
