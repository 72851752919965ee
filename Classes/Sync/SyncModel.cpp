#include "Classes/Sync/SyncModel.h"

namespace {

std::shared_ptr<SyncModel>& instance()
{
    static std::shared_ptr<SyncModel> model;
    return model;
}

}

std::shared_ptr<SyncModel> SyncModel::sharedInstance()
{
    auto& model = instance();
    if (!model)
        model = std::make_shared<SyncModel>(Key{});
    return model;
}

void SyncModel::freeInstance()
{
    instance().reset();
}
