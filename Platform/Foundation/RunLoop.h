#pragma once

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/TimerHandle.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace core {

// The event loop of the main thread: models, screens, database work and reply handling all run
// from it. It runs posted tasks and timers (one-shot delayed calls and repeating timers), and
// nothing else; window events come in through whoever drives it (a presenter calls runOnePass()).
//
// Rules:
// - There is one main loop, RunLoop::main(); it lives for the whole process. Other loops exist
//   only in tests.
// - post() and after() may be called from any thread; every task runs on the thread that runs the
//   loop. Worker threads hand results over by value through post().
// - Work is done in passes. A pass runs the tasks posted before it began, in order, then the timers
//   that were due when it began, in due order. Anything added during a pass waits for the next
//   one, so after(0, ...) runs at the next pass, never re-entrantly.
// - A delayed call never reaches a target that is gone: give it the target as a weak_ptr (or a
//   guard), or keep its TimerHandle and cancel it in the target's destructor.
// - The clock is injectable. With a ManualClock nothing happens until a test calls advance(),
//   which fires timers in due order at their due times; tests never sleep.
// - How long a pass has run is measured on the clock's work time, which is real time unless a
//   test holds it (ManualClock::holdWorkTime()): no pass may run past a frame, whatever the
//   timers' clock says.
class RunLoop {
public:
    using Task = std::function<void()>;

    explicit RunLoop(std::shared_ptr<Clock> clock = std::make_shared<SystemClock>());
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    static RunLoop& main();

    // Pending timers keep the time they still have to wait on the new clock.
    void setClock(std::shared_ptr<Clock> clock);
    std::shared_ptr<Clock> clock() const;
    double now() const;
    Date wallNow() const;
    // The work seconds that the pass running now on the loop's thread has taken so far (of the
    // outermost pass, when a task runs passes of its own); 0 outside a pass. Work done in steps
    // reads it to leave the rest of itself to the next pass before this one runs past a frame.
    double passSeconds() const;

    void post(Task task);

    TimerHandle after(double seconds, Task task);
    // Runs the task only when the guard object still exists at the time of the call.
    TimerHandle after(double seconds, std::weak_ptr<const void> guard, Task task);
    template<class T>
    TimerHandle after(double seconds, const std::weak_ptr<T>& target, void (T::*method)())
    {
        return after(seconds, target, [target, method] {
            if (auto strong = target.lock())
                ((*strong).*method)();
        });
    }
    template<class T>
    TimerHandle after(double seconds, const std::shared_ptr<T>& target, void (T::*method)())
    {
        return after(seconds, std::weak_ptr<T>(target), method);
    }

    // Fires every interval seconds until cancelled (or until its guard is gone). Missed firings
    // are skipped, not run in a burst.
    TimerHandle every(double interval, Task task);
    TimerHandle every(double interval, std::weak_ptr<const void> guard, Task task);

    // For the presenter: seconds until something is due (0 when something is due now), nothing
    // when no work is scheduled at all.
    std::optional<double> secondsUntilNextWork() const;
    // Waits up to maxWaitSeconds for work to become due (or for wake()), then runs one pass.
    // Returns whether anything ran. With a manual clock only posted tasks end the wait early.
    bool runOnePass(double maxWaitSeconds = 0);
    // Ends a wait in runOnePass() early; callable from any thread (an SDL event watcher, say).
    void wake();
    // Called, from the posting thread, whenever work is added, so that an outer wait (such as
    // SDL_WaitEventTimeout) can return. Set it before other threads start posting.
    void setWakeHandler(std::function<void()> handler);
    void run();
    void quit();

    // Runs passes until nothing is due now; returns the number of tasks and timers run.
    size_t runUntilIdle();
    // Manual clock only: moves time forward, firing every timer due on the way at its due time.
    void advance(double seconds);
    // Drops every posted task and timer without running them, so that one test's leftovers never
    // reach the next.
    void cancelAll();

private:
    struct Timer {
        Task task;
        std::shared_ptr<TimerHandle::State> state;
        std::weak_ptr<const void> guard;
        bool guarded = false;
        double interval = 0;
    };
    using TimerKey = std::pair<double, std::uint64_t>;

    TimerHandle schedule(double delay, double interval, std::weak_ptr<const void> guard, bool guarded, Task task);
    bool hasWorkDueLocked(double now) const;
    std::optional<double> nextDueLocked() const;
    size_t runPass();
    void notifyWork();

    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::shared_ptr<Clock> m_clock;
    std::vector<Task> m_posted;
    std::map<TimerKey, Timer> m_timers;
    std::uint64_t m_sequence = 0;
    bool m_woken = false;
    bool m_quit = false;
    std::function<void()> m_wakeHandler;
    // The work time at which the pass running now began; on the loop's thread only.
    std::optional<double> m_passStart;
};

}
