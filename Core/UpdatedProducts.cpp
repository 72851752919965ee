/*
 * Keeps one shared set of product ids, made on first use and let go by freeInstance().
 */
#include "Core/UpdatedProducts.h"

#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/WorkQueue.h"

#include <utility>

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

void UpdatedProducts::clear()
{
    constexpr std::size_t kFreedAsideAbove = 1000;
    // The member is empty before the worker starts, so ids added afterwards go into a new set that
    // the worker never touches.
    auto ids = std::exchange(m_ids, {});
    if (ids.size() > kFreedAsideAbove)
        (void)core::WorkQueue::shared()->submit([ids = std::move(ids)]() mutable { ids.clear(); }, [] { });
}
