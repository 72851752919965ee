/*
 * Runs the work queue against a loop that moves forward when a test tells it to, so the state can
 * be checked between submitting, running a task and delivering its result. Manual queues run their
 * tasks inside drain(); threaded ones are steered with promises that hold a task at a known point.
 * In both modes a result reaches its completion through the loop, so a test calls drain(), then
 * runUntilIdle(), then looks at what was delivered. The last two tests concern the process-wide
 * queue: one puts it back when done, the other runs in a child process.
 */
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using core::CancelToken;
using core::WorkQueue;

// A loop of the test's own with a clock that never moves: completions run only when the test
// runs a pass.
class WorkQueueTest : public ::testing::Test {
protected:
    core::RunLoop loop {std::make_shared<core::ManualClock>()};
    // Filled by completions, which run inside runUntilIdle() on the test's own thread, so it needs
    // no lock.
    std::vector<std::string> done;
};

TEST_F(WorkQueueTest, ManualModeRunsTasksOnlyInDrainAndCompletionsOnTheLoop)
{
    WorkQueue queue(WorkQueue::Mode::Manual, 0, loop);
    std::vector<std::string> ran;
    for (std::string name : {"first", "second"}) {
        // The name is captured by value because the loop variable is gone by the time drain() runs
        // the task.
        queue.submit([name, &ran] { ran.push_back(name); return name + " decoded"; }, [this](std::string result) { done.push_back(result); });
    }
    // A task may take its token as an argument and may return nothing, in which case its
    // completion takes no argument.
    queue.submit([&ran](const CancelToken&) { ran.push_back("void"); }, [this] { done.push_back("void done"); });
    EXPECT_EQ(queue.pendingCount(), 3u);
    // A pass of the loop before drain() must not start a task: the loop delivers results, it does
    // not do the work.
    loop.runUntilIdle();
    EXPECT_TRUE(ran.empty());

    queue.drain();
    EXPECT_EQ(ran, (std::vector<std::string> {"first", "second", "void"}));
    EXPECT_TRUE(done.empty()) << "completions wait for the loop's next pass";
    loop.runUntilIdle();
    EXPECT_EQ(done, (std::vector<std::string> {"first decoded", "second decoded", "void done"}));
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(WorkQueueTest, ACancelledTaskNeverStartsAndACancelledCompletionNeverRuns)
{
    WorkQueue queue(WorkQueue::Mode::Manual, 0, loop);
    int runs = 0;
    // The result is the number of the run, so what lands in done tells which run it came from.
    auto task = [&runs] { return ++runs; };
    auto record = [this](int n) { done.push_back(std::to_string(n)); };

    auto beforeStart = queue.submit(task, record);
    // Cancelled while still waiting, so the task never adds to runs. The next two tasks therefore
    // return 1 and 2.
    beforeStart.cancel();
    auto afterRun = queue.submit(task, record);
    queue.submit(task, record);
    queue.drain();
    // By now the task has run and its completion is waiting in the loop. Cancelling here drops the
    // result 1, which leaves 2 as the one delivered.
    afterRun.cancel();
    loop.runUntilIdle();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(done, std::vector<std::string> {"2"});

    // A group's token stops every task made from it, a task's own token only that task.
    CancelToken group;
    auto one = queue.submit(task, record, group);
    queue.submit(task, record, group);
    // The first task is skipped and the second becomes run 3, so done gains "3".
    one.cancel();
    // Cancelling goes from the group down to its tasks, not from a task up to the group.
    EXPECT_FALSE(group.isCancelled());
    queue.drain();
    loop.runUntilIdle();
    EXPECT_EQ(done, (std::vector<std::string> {"2", "3"}));
    queue.submit(task, record, group);
    queue.submit(task, record, group);
    group.cancel();
    queue.drain();
    loop.runUntilIdle();
    // Both tasks of the cancelled group were skipped, so the count stays where the third run left
    // it.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(done, (std::vector<std::string> {"2", "3"}));
}

TEST_F(WorkQueueTest, ThreadsRunTasksOffTheLoopAndDrainWaitsForAllOfThem)
{
    WorkQueue queue(WorkQueue::Mode::Threads, 3, loop);
    const auto loopThread = std::this_thread::get_id();
    constexpr int kTasks = 200;
    std::vector<int> results;
    int offLoop = 0;
    for (int i = 0; i < kTasks; ++i) {
        // The flag is worked out inside the task, since that is where the current thread is the
        // worker.
        queue.submit([i, loopThread] { return std::make_pair(i * i, std::this_thread::get_id() != loopThread); },
            [&, loopThread](std::pair<int, bool> result) {
                // Completions run on the loop's thread, which is why results and offLoop can be
                // plain variables.
                EXPECT_EQ(std::this_thread::get_id(), loopThread);
                results.push_back(result.first);
                offLoop += result.second;
            });
    }
    queue.drain();
    // drain() waits for the tasks, not for their completions, which still need the loop pass
    // below.
    EXPECT_EQ(queue.pendingCount(), 0u);
    loop.runUntilIdle();
    ASSERT_EQ(results.size(), std::size_t(kTasks));
    long sum = 0;
    for (int value : results)
        sum += value;
    // The sum of the squares 0 to 199, 199 * 200 * 399 / 6 = 2646700. Three threads may finish in
    // a different order on each run, so the sum is compared and not the sequence.
    EXPECT_EQ(sum, long(kTasks - 1) * kTasks * (2 * kTasks - 1) / 6);
    EXPECT_EQ(offLoop, kTasks);
}

// Long tasks held in their threads leave one thread to the rest, which pass the long ones that wait.
TEST_F(WorkQueueTest, LongTasksNeverHoldEveryThread)
{
    // With three threads, tasks that may take all but one can hold two at once.
    WorkQueue queue(WorkQueue::Mode::Threads, 3, loop);
    std::promise<void> release;
    // Shared, so that each of the four long tasks can wait for the same release through its own
    // copy.
    auto released = release.get_future().share();
    std::atomic<int> longStarted {0};
    std::promise<void> twoStarted;
    for (int i = 0; i < 4; ++i) {
        queue.submit(
            [&, released] {
                // Tests for exactly 2: the tasks that start later also pass here, and setting a
                // promise twice throws.
                if (++longStarted == 2)
                    twoStarted.set_value();
                released.wait();
            },
            [] {}, CancelToken(), WorkQueue::Share::AllButOne);
    }
    twoStarted.get_future().wait();
    std::promise<void> shortRan;
    queue.submit([&shortRan] { shortRan.set_value(); }, [] {});
    // Waits for ever, and so fails by the time-out, should the long tasks hold every thread.
    shortRan.get_future().wait();
    EXPECT_EQ(longStarted.load(), 2) << "the other long tasks wait their turn";
    // Two long tasks are running and two are waiting. The count covers the waiting ones and leaves
    // out those that have started.
    EXPECT_EQ(queue.pendingCount(), 2u);
    // Must come before drain(), which would otherwise wait for ever on the two held tasks.
    release.set_value();
    queue.drain();
    EXPECT_EQ(longStarted.load(), 4);
}

// What the task returns is dropped on its worker, not on the result loop: a large result takes
// longer than a frame to free.
TEST_F(WorkQueueTest, ARunningTaskSeesItsTokenCancelledAndItsResultIsDroppedOnItsWorker)
{
    // Writes down the thread that destroys it. The id lives in shared storage because it is read
    // after the probe is gone.
    struct Probe {
        std::shared_ptr<std::thread::id> freedOn;
        ~Probe() { *freedOn = std::this_thread::get_id(); }
    };
    // A default id belongs to no thread, so it stands for "not freed yet".
    auto freedOn = std::make_shared<std::thread::id>();
    WorkQueue queue(WorkQueue::Mode::Threads, 1, loop);
    std::promise<void> started;
    std::promise<void> cancelled;
    auto cancelledSeen = cancelled.get_future().share();
    auto token = queue.submit(
        [&started, cancelledSeen, freedOn](const CancelToken&) {
            // The two promises fix the order: the task starts, the test cancels it, and then the
            // task makes its result. The cancel thus falls between start and return on each run.
            started.set_value();
            cancelledSeen.wait();
            // Built in place and filled in afterwards, so no temporary Probe is destroyed along
            // the way with an empty freedOn.
            auto probe = std::make_shared<Probe>();
            probe->freedOn = freedOn;
            return probe;
        },
        [this](std::shared_ptr<Probe>) { done.push_back("delivered"); });
    started.get_future().wait();
    token.cancel();
    cancelled.set_value();
    queue.drain();
    // Checked before the next line, which a probe that was never freed would also pass.
    EXPECT_NE(*freedOn, std::thread::id());
    EXPECT_NE(*freedOn, std::this_thread::get_id());
    loop.runUntilIdle();
    EXPECT_TRUE(done.empty());
}

TEST_F(WorkQueueTest, AThrowingTaskIsLoggedAndTheQueueGoesOn)
{
    // A single worker runs both tasks, so the second shows that the same thread survived the
    // exception.
    WorkQueue queue(WorkQueue::Mode::Threads, 1, loop);
    std::vector<std::string> lines;
    core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    // The return type is spelled out because a body that only throws would be deduced as void,
    // while the completion takes an int.
    queue.submit([]() -> int { throw std::runtime_error("bad reply"); }, [this](int) { done.push_back("thrown"); });
    queue.submit([] { return 7; }, [this](int n) { done.push_back(std::to_string(n)); });
    queue.drain();
    // The capture refers to the local lines, so it is removed before the test returns. drain() has
    // finished by then, so the worker's line is already in.
    core::Log::setCapture({});
    loop.runUntilIdle();
    EXPECT_EQ(done, std::vector<std::string> {"7"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("bad reply"), std::string::npos);
}

TEST_F(WorkQueueTest, TasksAndResultsThatCanOnlyBeMovedAreCarried)
{
    WorkQueue queue(WorkQueue::Mode::Threads, 2, loop);
    auto input = std::make_unique<std::string>("cover.png");
    // Owning a unique_ptr makes the lambda impossible to copy, so this compiles only if the queue
    // moves its tasks; the result asks the same of the path to the completion.
    queue.submit([input = std::move(input)] { return std::make_unique<std::string>("thumbnail of " + *input); },
        [this](std::unique_ptr<std::string> thumbnail) { done.push_back(*thumbnail); });
    queue.drain();
    loop.runUntilIdle();
    EXPECT_EQ(done, std::vector<std::string> {"thumbnail of cover.png"});
}

TEST_F(WorkQueueTest, DestroyingTheQueueDropsWhatHasNotStartedAndWaitsForWhatRuns)
{
    std::promise<void> started;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> dropped;
    // Held by pointer so that the test chooses the moment of destruction.
    auto queue = std::make_unique<WorkQueue>(WorkQueue::Mode::Threads, 1, loop);
    queue->submit([&started, released] { started.set_value(); released.wait(); return 1; }, [this](int) { done.push_back("running"); });
    {
        // Tells when the task that never starts is gone with its captures.
        std::shared_ptr<void> capture(nullptr, [&dropped](void*) { dropped.set_value(); });
        // Once the block ends, the queued task holds the last copy of capture. A shared_ptr calls
        // its deleter even for a null pointer, so destroying the task sets dropped.
        queue->submit([capture] { return 2; }, [this](int) { done.push_back("waiting"); });
    }
    started.get_future().wait();
    // Needs a thread of its own because reset() blocks this one. The running task is let go only
    // after the waiting one is dropped, so a destructor that waited first and dropped later would
    // hang here.
    std::thread releaser([&dropped, &release] {
        dropped.get_future().wait();
        release.set_value();
    });
    queue.reset();
    releaser.join();
    loop.runUntilIdle();
    // The completion of the running task was handed to the loop before the queue went, and is
    // still delivered afterwards.
    EXPECT_EQ(done, std::vector<std::string> {"running"});
}

TEST(WorkQueueShared, IsOneQueueUntilReplaced)
{
    auto queue = WorkQueue::shared();
    EXPECT_EQ(WorkQueue::shared(), queue);
    EXPECT_EQ(queue->mode(), WorkQueue::Mode::Threads);
    auto manual = std::make_shared<WorkQueue>(WorkQueue::Mode::Manual);
    WorkQueue::setShared(manual);
    EXPECT_EQ(WorkQueue::shared(), manual);
    WorkQueue::setShared(nullptr);
    // manual is still held here, so a new queue cannot happen to get the same address.
    EXPECT_NE(WorkQueue::shared(), manual);
    // Leaves later tests to start from a fresh shared queue.
    WorkQueue::setShared(nullptr);
}

TEST(WorkQueueShared, AProgramsScopeEndsItsWorkWhileTheProcessStillStands)
{
    // In this style the child starts the test program anew instead of going on from a fork, which
    // matters once other tests have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> finished { false };
            std::promise<void> started;
            {
                WorkQueue::ProcessScope workers;
                WorkQueue::shared()->submit(
                    [&] {
                        // Without this signal the scope could end before the task starts, and the
                        // task might then be dropped.
                        started.set_value();
                        // Keeps the task busy while the scope ends, so finished is true at the
                        // exit only if the scope waited for it.
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        finished = true;
                        return 0;
                    },
                    [](int) {});
                started.get_future().wait();
            }
            // The running task ended with the scope; what comes later gets no thread.
            std::exit(finished && WorkQueue::shared()->mode() == WorkQueue::Mode::Manual ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}
