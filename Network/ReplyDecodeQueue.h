#pragma once

// Decodes reply texts off the main loop and hands the decoded replies back on the main loop, in
// the order in which the texts came in. Rules:
// - add() and clear() are called on the main loop; decoding runs on the shared worker queue,
//   several replies at once, and a reply decoded early waits for the ones that came before it.
// - the text is moved in and decoded where it lies; the decoding gives back what it has read
//   as it goes, and frees the text when it ends.
// - clear() drops every reply in flight: a decode that runs stops early, and nothing of it
//   reaches the main loop.
// - a reply decoded from a large text gives its memory back to the system when its last
//   reference goes (the heap is trimmed on the worker queue).

#include "Network/NetBaseRst.h"
#include "Network/RequestInterfaceBase.h"
#include "Platform/Foundation/CancelToken.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class ReplyDecodeQueue : public std::enable_shared_from_this<ReplyDecodeQueue> {
public:
    using Done = std::function<void(const std::shared_ptr<NetBaseRst>& reply)>;
    // Texts from this size on count as large.
    static constexpr std::size_t kLargeText = std::size_t(8) << 20;

    static std::shared_ptr<ReplyDecodeQueue> create() { return std::shared_ptr<ReplyDecodeQueue>(new ReplyDecodeQueue()); }

    // Decodes text as the request's reply; done gets the reply on the main loop.
    void add(std::shared_ptr<const RequestInterfaceBase> request, std::string text, Done done);
    void clear();
    // Replies added and not yet handed over.
    std::size_t inFlight() const { return m_entries.size(); }

private:
    struct Entry {
        std::shared_ptr<NetBaseRst> reply;
        bool decoded = false;
        Done done;
    };

    ReplyDecodeQueue() = default;
    void handOverDecoded();

    std::deque<std::shared_ptr<Entry>> m_entries;
    core::CancelToken m_group;
};
