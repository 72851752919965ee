#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(WorkQueue, AQueueWithoutThreadsRunsItsTasksInOrderOnlyWhenDrained)
{
    core::WorkQueue queue(0);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        queue.add([&order, i] { order.push_back(i); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(queue.waitingCount(), 3u);
    // A task added while draining runs in the same drain.
    queue.add([&] { queue.add([&order] { order.push_back(9); }); });
    EXPECT_EQ(queue.drain(), 5u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 9}));
    EXPECT_EQ(queue.waitingCount(), 0u);
}

TEST(WorkQueue, WorkersRunOffTheCallingThreadAndHandResultsToTheMainLoop)
{
    auto& loop = core::RunLoop::main();
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> offMain{0};
    int delivered = 0;
    {
        core::WorkQueue queue(2);
        for (int i = 0; i < 20; ++i) {
            queue.add([&, i] {
                if (std::this_thread::get_id() != mainThread)
                    ++offMain;
                loop.post([&delivered, i] { delivered += i; });
            });
        }
        for (int pass = 0; pass < 2000 && delivered != 190; ++pass)
            loop.runOnePass(0.05);
    }
    EXPECT_EQ(offMain.load(), 20);
    EXPECT_EQ(delivered, 190);
}

TEST(WorkQueue, DestroyingTheQueueDropsWaitingTasks)
{
    std::atomic<int> ran{0};
    {
        core::WorkQueue queue(0);
        queue.add([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 0);
}
