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

bool SyncModel::tryHoldDownloading(Holder holder)
{
    if (holder == Holder::None || m_holder != Holder::None)
        return false;
    m_holder = holder;
    return true;
}

void SyncModel::releaseDownloading(Holder holder)
{
    if (m_holder == holder)
        m_holder = Holder::None;
}
