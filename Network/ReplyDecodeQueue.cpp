#include "Network/ReplyDecodeQueue.h"

#include "Platform/Foundation/Memory.h"
#include "Platform/Foundation/WorkQueue.h"

namespace {

// The reply as its receivers see it: when the last of them lets go, the records go and the heap
// gives their pages back.
std::shared_ptr<NetBaseRst> releasingMemoryWhenFreed(std::shared_ptr<NetBaseRst> reply)
{
    NetBaseRst* pointer = reply.get();
    return std::shared_ptr<NetBaseRst>(pointer, [reply = std::move(reply)](NetBaseRst*) mutable {
        reply.reset();
        (void)core::WorkQueue::shared()->submit([] { core::Memory::releaseFree(); }, [] { });
    });
}

}

void ReplyDecodeQueue::add(std::shared_ptr<const RequestInterfaceBase> request, std::string text, Done done)
{
    auto entry = std::make_shared<Entry>();
    entry->done = std::move(done);
    m_entries.push_back(entry);
    std::weak_ptr<ReplyDecodeQueue> weakSelf = weak_from_this();
    (void)core::WorkQueue::shared()->submit(
        [request = std::move(request), text = std::move(text)](const core::CancelToken& token) mutable {
            bool large = text.size() >= kLargeText;
            auto reply = request->decodeReply(std::move(text), &token);
            return large ? releasingMemoryWhenFreed(std::move(reply)) : reply;
        },
        [weakSelf, entry](std::shared_ptr<NetBaseRst> reply) {
            entry->reply = std::move(reply);
            entry->decoded = true;
            if (auto self = weakSelf.lock())
                self->handOverDecoded();
        },
        m_group);
}

void ReplyDecodeQueue::handOverDecoded()
{
    // A receiver may add or clear from inside done(), so the front is looked at afresh each time.
    while (!m_entries.empty() && m_entries.front()->decoded) {
        auto entry = std::move(m_entries.front());
        m_entries.pop_front();
        auto reply = std::move(entry->reply);
        entry->done(reply);
    }
}

void ReplyDecodeQueue::clear()
{
    m_group.cancel();
    m_group = core::CancelToken();
    m_entries.clear();
}
