/*
 * Drives a run loop by hand and checks when posted tasks, one-shot timers and repeating timers
 * run, how they are dropped and what the loop reports about its timing. Most tests share a fixture
 * whose loop reads a ManualClock, so advancing it fires what is due without real waiting. That
 * clock carries two times: the monotonic one that timers follow, and a work time that passSeconds
 * measures. The last test uses the main loop, whose clock also decides what Date::now returns.
 */
#include "Platform/Foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    // Declared before loop because members are initialised in declaration order and the loop is
    // built from this pointer.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    std::vector<std::string> calls;
};

TEST_F(RunLoopTest, ZeroDelayRunsAtNextPassNotDuringTheCurrentOne)
{
    loop.post([&] {
        calls.push_back("posted");
        loop.after(0, [&] { calls.push_back("delayed"); });
        loop.post([&] { calls.push_back("posted again"); });
    });
    loop.runOnePass();
    EXPECT_EQ(calls, (std::vector<std::string>{"posted"}));
    loop.runOnePass();
    // In the second pass the posted task runs ahead of the zero-delay timer, although the timer
    // was asked for first.
    EXPECT_EQ(calls, (std::vector<std::string>{"posted", "posted again", "delayed"}));
}

TEST_F(RunLoopTest, ManualClockFiresTimersInDueOrderAtTheirTimes)
{
    std::vector<double> firedAt;
    double start = loop.now();
    auto record = [&](std::string name) {
        // The name is captured by copy because the parameter of record is gone by the time the
        // timer fires; the rest lives as long as the test and is held by reference.
        return [&, name] {
            calls.push_back(name);
            firedAt.push_back(loop.now() - start);
        };
    };
    loop.after(3, record("c"));
    loop.after(1, record("a"));
    loop.after(2, [&, record] {
        record("b")();
        loop.after(0.5, record("b+0.5"));
    });
    loop.after(10, record("late"));

    loop.advance(0.999);
    EXPECT_TRUE(calls.empty());
    // The advance ends at 4.999, yet each callback has to see its own due time. The timer added
    // while "b" runs at 2 is due at 2.5, so it fires within this same advance and before "c" at 3,
    // while "late" at 10 stays pending.
    loop.advance(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b+0.5", "c"}));
    EXPECT_EQ(firedAt, (std::vector<double>{1, 2, 2.5, 3}));
    loop.advance(300);
    EXPECT_EQ(calls.back(), "late");
}

TEST_F(RunLoopTest, CancelledOrOrphanedCallsNeverRun)
{
    struct Target {
        int hits = 0;
        void fire() { ++hits; }
    };
    auto kept = std::make_shared<Target>();
    auto dropped = std::make_shared<Target>();
    std::weak_ptr<Target> watch = dropped;
    bool cancelledRan = false;
    bool guardedRan = false;

    auto cancelled = loop.after(1, [&] { cancelledRan = true; });
    // A call given an owner runs only if that object is still alive when the timer is due. The
    // loop does not own it: watch expires once dropped is reset, and guard dies with its block.
    loop.after(1, kept, &Target::fire);
    loop.after(1, dropped, &Target::fire);
    {
        auto guard = std::make_shared<int>(0);
        loop.after(1, guard, [&] { guardedRan = true; });
    }
    EXPECT_TRUE(cancelled.isActive());
    cancelled.cancel();
    dropped.reset();

    loop.advance(2);
    EXPECT_FALSE(cancelledRan);
    EXPECT_FALSE(guardedRan);
    EXPECT_EQ(kept->hits, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(cancelled.isActive());
}

TEST_F(RunLoopTest, RepeatingTimerFiresEachIntervalUntilCancelled)
{
    int ticks = 0;
    auto timer = loop.every(1, [&] { ++ticks; });
    loop.advance(3.5);
    // By 3.5 the timer has come due at 1, 2 and 3; the fourth interval is only half over.
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(timer.isActive());
    timer.cancel();
    loop.advance(5);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RunLoopTest, TellsThePresenterWhenWorkIsNext)
{
    // An empty optional means nothing is pending, while 0 means a posted task is ready now. A
    // cancelled timer must not count as work.
    EXPECT_FALSE(loop.secondsUntilNextWork().has_value());
    auto handle = loop.after(2.5, [] { });
    EXPECT_DOUBLE_EQ(*loop.secondsUntilNextWork(), 2.5);
    handle.cancel();
    EXPECT_FALSE(loop.secondsUntilNextWork().has_value());
    loop.post([] { });
    EXPECT_DOUBLE_EQ(*loop.secondsUntilNextWork(), 0);
}

TEST_F(RunLoopTest, TasksPostedFromOtherThreadsRunOnTheLoopAndWakeIt)
{
    int wakes = 0;
    loop.setWakeHandler([&] { ++wakes; });
    std::thread::id ranOn;
    std::thread worker([&] { loop.post([&] { ranOn = std::this_thread::get_id(); }); });
    // The join orders everything the worker did, the wake included, before wakes is read here.
    worker.join();
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(loop.runOnePass(5));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(RunLoopTest, SwappingTheClockKeepsTheTimeLeftAndCancelAllDropsEverything)
{
    loop.after(5, [&] { calls.push_back("timer"); });
    loop.advance(2);
    auto other = std::make_shared<core::ManualClock>();
    other->advance(12345);
    // The new clock reads a far later time, so the old due time means nothing on it. The timer has
    // to be carried over by what was left, 5 - 2 = 3 seconds.
    loop.setClock(other);
    EXPECT_DOUBLE_EQ(*loop.secondsUntilNextWork(), 3);
    loop.advance(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"timer"}));

    auto dropped = loop.after(1, [&] { calls.push_back("dropped timer"); });
    loop.post([&] { calls.push_back("dropped task"); });
    loop.cancelAll();
    EXPECT_FALSE(dropped.isActive());
    loop.advance(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"timer"}));
}

TEST_F(RunLoopTest, APassSaysHowLongItHasRunInWorkTime)
{
    std::vector<double> seen;
    // Once held, work time moves only through advanceWork, which makes the sums below predictable.
    clock->holdWorkTime();
    loop.post([&] {
        clock->advanceWork(0.003);
        seen.push_back(loop.passSeconds());
        // A pass run from inside a task is part of the outer one.
        loop.post([&] { clock->advanceWork(0.001); });
        // The inner pass runs the task just posted and adds its 0.001 to the outer pass, giving
        // 0.004 instead of starting again from 0. The second task then adds 0.002 and sees 0.006.
        loop.runOnePass();
        seen.push_back(loop.passSeconds());
    });
    loop.post([&] {
        clock->advanceWork(0.002);
        seen.push_back(loop.passSeconds());
    });
    loop.runOnePass();
    clock->advanceWork(1);
    // Outside a pass the answer is 0, however much work time has gone by.
    EXPECT_EQ(loop.passSeconds(), 0);
    loop.post([&] {
        // The timers' clock plays no part.
        clock->advance(100);
        seen.push_back(loop.passSeconds());
    });
    loop.runOnePass();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[0], 0.003, 1e-9);
    EXPECT_NEAR(seen[1], 0.004, 1e-9);
    EXPECT_NEAR(seen[2], 0.006, 1e-9);
    EXPECT_EQ(seen[3], 0);
}

TEST(RunLoopClock, AManualClocksWorkTimeIsRealUntilHeld)
{
    core::ManualClock clock;
    double standing = clock.monotonicNow();
    double start = clock.workNow();
    // Spins until real time is seen to move, so it has to come before holdWorkTime; on a held
    // clock it would not end.
    while (clock.workNow() == start) { }
    EXPECT_GT(clock.workNow(), start);
    EXPECT_EQ(clock.monotonicNow(), standing);
    clock.holdWorkTime();
    double held = clock.workNow();
    clock.advance(10);
    EXPECT_EQ(clock.workNow(), held);
    clock.advanceWork(0.5);
    EXPECT_EQ(clock.workNow(), held + 0.5);
}

TEST(RunLoopClock, WallClockIsInjectableAndMovesWithTheManualClock)
{
    auto clock = std::make_shared<core::ManualClock>(core::Date::fromSecondsSince1970(1000000));
    // The main loop is shared by the whole process, so its clock is kept here and put back at the
    // end.
    auto previous = core::RunLoop::main().clock();
    core::RunLoop::main().setClock(clock);
    EXPECT_EQ(core::Date::now().secondsSince1970(), 1000000);
    core::RunLoop::main().advance(90);
    EXPECT_EQ(core::Date::now().secondsSince1970(), 1000090);
    core::RunLoop::main().setClock(previous);
}

}
