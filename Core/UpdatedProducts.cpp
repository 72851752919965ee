#include "Core/UpdatedProducts.h"

#include "Platform/Foundation/SharedInstance.h"

namespace {

constinit core::SharedInstance<UpdatedProducts> g_shared;

}

std::shared_ptr<UpdatedProducts> UpdatedProducts::sharedInstance()
{
    return g_shared.get([] { return std::make_shared<UpdatedProducts>(Key{}); });
}

void UpdatedProducts::freeInstance()
{
    g_shared.set(nullptr);
}
