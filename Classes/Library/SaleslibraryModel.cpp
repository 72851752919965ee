#include "Classes/Library/SaleslibraryModel.h"

#include "Platform/Foundation/SharedInstance.h"

namespace {

constinit core::SharedInstance<SaleslibraryModel> g_shared;

}

std::shared_ptr<SaleslibraryModel> SaleslibraryModel::sharedInstance()
{
    return g_shared.get([] { return std::make_shared<SaleslibraryModel>(Key{}); });
}

void SaleslibraryModel::freeInstance()
{
    g_shared.set(nullptr);
}
