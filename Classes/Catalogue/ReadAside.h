#pragma once

#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/StoreReader.h"

#include "Platform/Foundation/CancelToken.h"
#include "Platform/Foundation/WorkQueue.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace catalog {

// Runs read(token) on a worker, its table models answering from a read-only connection of the
// signed-in client's store, then land(owner, value) on the main loop while the owner lives. The
// value is none when the read was cut short; a read cancelled meanwhile lands nothing, and what
// it read is freed on the worker. A read that another follows at once keeps the heap's free
// memory for that one to give back.
template <class Owner, class Read, class Land>
core::CancelToken readAside(const std::shared_ptr<Owner>& owner, Read read, Land land, const core::CancelToken& group = core::CancelToken(),
    StoreReader::FreeMemory free = StoreReader::FreeMemory::giveBack)
{
    using Value = std::invoke_result_t<Read&, const core::CancelToken&>;
    std::weak_ptr<Owner> weak = owner;
    return core::WorkQueue::shared()->submit(
        [path = DataAccessManager::dataFilePath(), read = std::move(read), free](const core::CancelToken& token) mutable -> std::optional<Value> {
            std::optional<Value> value;
            if (!StoreReader::read(path, [&] { value = read(token); }, free) || token.isCancelled())
                return std::nullopt;
            return value;
        },
        [weak, land = std::move(land)](std::optional<Value> value) mutable {
            if (auto strong = weak.lock())
                land(*strong, std::move(value));
        },
        group);
}

}
