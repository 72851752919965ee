/*
 * Checks that replies are handed over on the main loop in the order in which their texts were
 * added, whatever order their decoding ends in, and that clearing drops those still waiting. Each
 * test adds texts with a request and a callback, then calls settle(), which waits for the decoding
 * and runs the loop; the callbacks note their numbers in m_handedOver.
 */
#include "Network/ReplyDecodeQueue.h"
#include "Network/RequestSyncAllTable.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const char* const kReply = R"({"results":[{"status":"200"}],"content":[[{"productID":1}]]})";

// A request whose decoding waits until another one has been decoded, so that the later reply
// is certain to be ready first.
class GatedRequest : public RequestSyncAllTable {
public:
    // Either pointer may be null: then there is nothing to wait for, or nothing to report. The
    // flags belong to the test and must outlive the decoding.
    GatedRequest(std::atomic<bool>* waitFor, std::atomic<bool>* decoded) : m_waitFor(waitFor), m_decoded(decoded) { }

protected:
    void decodeContent(NetBaseRst& reply, net::JsonValue& content) const override
    {
        // The wait occupies its thread, so the other request has to be decoded on a different one.
        while (m_waitFor && !m_waitFor->load())
            std::this_thread::yield();
        RequestSyncAllTable::decodeContent(reply, content);
        if (m_decoded)
            m_decoded->store(true);
    }

private:
    std::atomic<bool>* m_waitFor;
    std::atomic<bool>* m_decoded;
};

class ReplyDecodeQueueTest : public ::testing::Test {
protected:
    // A hand-over left on the shared loop would call back into a test that is gone.
    void TearDown() override { core::RunLoop::main().cancelAll(); }

    // Every decode has ended and every hand-over that is due has run.
    void settle()
    {
        // The order matters: a decode that ended after the loop went idle would leave its
        // hand-over waiting.
        core::WorkQueue::shared()->drain();
        core::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ReplyDecodeQueue> m_queue = ReplyDecodeQueue::create();
    std::vector<int> m_handedOver;
};

TEST_F(ReplyDecodeQueueTest, RepliesComeBackInTheOrderTheTextsCameIn)
{
    // The first request waits for the flag that the second one sets, so a result of 1, 2 comes
    // from the queue's ordering and not from luck.
    std::atomic<bool> secondDecoded { false };
    auto first = std::make_shared<GatedRequest>(&secondDecoded, nullptr);
    auto second = std::make_shared<GatedRequest>(nullptr, &secondDecoded);
    m_queue->add(first, kReply, [&](const std::shared_ptr<NetBaseRst>& reply) {
        EXPECT_EQ(reply->status, "200");
        m_handedOver.push_back(1);
    });
    m_queue->add(second, kReply, [&](const std::shared_ptr<NetBaseRst>&) { m_handedOver.push_back(2); });
    EXPECT_TRUE(m_handedOver.empty()) << "never from inside add";
    settle();
    EXPECT_EQ(m_handedOver, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(m_queue->inFlight(), 0u);
}

TEST_F(ReplyDecodeQueueTest, ClearDropsTheRepliesInFlightAndTheQueueGoesOn)
{
    auto request = std::make_shared<RequestSyncAllTable>();
    m_queue->add(request, kReply, [&](const std::shared_ptr<NetBaseRst>&) { m_handedOver.push_back(1); });
    m_queue->add(request, kReply, [&](const std::shared_ptr<NetBaseRst>&) { m_handedOver.push_back(2); });
    // The loop has not run yet, so neither callback has been called, even if its text is already
    // decoded.
    m_queue->clear();
    EXPECT_EQ(m_queue->inFlight(), 0u);
    m_queue->add(request, kReply, [&](const std::shared_ptr<NetBaseRst>&) { m_handedOver.push_back(3); });
    settle();
    EXPECT_EQ(m_handedOver, (std::vector<int> { 3 }));
}

TEST_F(ReplyDecodeQueueTest, AReceiverMayClearFromItsHandOver)
{
    // A receiver that breaks off (a failed synchronisation cancels everything) stops the replies
    // behind its own.
    auto request = std::make_shared<RequestSyncAllTable>();
    m_queue->add(request, kReply, [&](const std::shared_ptr<NetBaseRst>&) {
        m_handedOver.push_back(1);
        // The queue is cleared while it is handing over a reply, so it has to bear changes from
        // inside its own callback.
        m_queue->clear();
    });
    m_queue->add(request, kReply, [&](const std::shared_ptr<NetBaseRst>&) { m_handedOver.push_back(2); });
    settle();
    EXPECT_EQ(m_handedOver, (std::vector<int> { 1 }));
}

}
