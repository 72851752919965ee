#include "Classes/Sync/SyncModel.h"

#include "Platform/Foundation/SharedInstance.h"

namespace {

constinit core::SharedInstance<SyncModel> g_shared;

}

std::shared_ptr<SyncModel> SyncModel::sharedInstance()
{
    return g_shared.get([] { return std::make_shared<SyncModel>(Key{}); });
}

void SyncModel::freeInstance()
{
    g_shared.set(nullptr);
}
