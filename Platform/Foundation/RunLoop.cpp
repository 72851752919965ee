/*
 * Keeps posted tasks and timers in two containers under one mutex and runs them in passes on the
 * thread that drives the loop. post() and schedule() add work and call notifyWork(), which ends a
 * wait; runPass() moves whatever is due into local lists and runs it with the mutex released, so
 * tasks can add work freely. run(), runOnePass(), runUntilIdle() and advance() differ only in how
 * they wait between passes. Methods ending in Locked expect the caller to hold the mutex.
 */
#include "Platform/Foundation/RunLoop.h"

#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace core {

namespace {
// Floor for repeating timers: every(0, ...) first runs at the next pass, then once per
// millisecond, because an interval of 0 would mark the timer as one-shot.
constexpr double kMinimumInterval = 0.001;
// Bounds runUntilIdle() when tasks keep posting new tasks.
constexpr size_t kMaximumIdlePasses = 100000;
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
{
}

RunLoop& RunLoop::main()
{
    // Never destroyed: tasks and timers may still name it while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::setClock(std::shared_ptr<Clock> clock)
{
    if (!clock)
        return;
    // Due times are absolute, so each is moved by the difference between the clocks. With the old
    // clock at 100, a timer due at 105 and the new clock at 3, the shift is -97 and the new due
    // time 8, still 5 seconds away. Sequence numbers are kept, so ties stay in order.
    std::lock_guard lock(m_mutex);
    double shift = clock->monotonicNow() - m_clock->monotonicNow();
    std::map<TimerKey, Timer> rebased;
    for (auto& [key, timer] : m_timers)
        rebased.emplace(TimerKey{key.first + shift, key.second}, std::move(timer));
    m_timers.swap(rebased);
    m_clock = std::move(clock);
}

std::shared_ptr<Clock> RunLoop::clock() const
{
    std::lock_guard lock(m_mutex);
    return m_clock;
}

double RunLoop::now() const
{
    return clock()->monotonicNow();
}

Date RunLoop::wallNow() const
{
    return clock()->wallNow();
}

double RunLoop::passSeconds() const
{
    // The start is set by the outermost pass alone, so a nested pass reports the time of the
    // whole. Clamped so that it never goes negative.
    return m_passStart ? std::max(0.0, clock()->workNow() - *m_passStart) : 0.0;
}

void RunLoop::post(Task task)
{
    if (!task)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(task));
    }
    notifyWork();
}

TimerHandle RunLoop::after(double seconds, Task task)
{
    return schedule(seconds, 0, {}, false, std::move(task));
}

TimerHandle RunLoop::after(double seconds, std::weak_ptr<const void> guard, Task task)
{
    return schedule(seconds, 0, std::move(guard), true, std::move(task));
}

TimerHandle RunLoop::every(double interval, Task task)
{
    return schedule(interval, std::max(interval, kMinimumInterval), {}, false, std::move(task));
}

TimerHandle RunLoop::every(double interval, std::weak_ptr<const void> guard, Task task)
{
    return schedule(interval, std::max(interval, kMinimumInterval), std::move(guard), true, std::move(task));
}

TimerHandle RunLoop::schedule(double delay, double interval, std::weak_ptr<const void> guard, bool guarded, Task task)
{
    auto state = std::make_shared<TimerHandle::State>();
    if (!task) {
        state->finished.store(true);
        return TimerHandle(state);
    }
    // Written as a negated test so that NaN becomes 0 along with negative delays; a NaN in a key
    // would break the ordering of the map.
    if (!(delay > 0))
        delay = 0;
    {
        std::lock_guard lock(m_mutex);
        double due = m_clock->monotonicNow() + delay;
        // The sequence number makes each key unique and lets timers with equal due times run in
        // the order they were scheduled.
        m_timers.emplace(TimerKey{due, ++m_sequence},
                         Timer{std::move(task), state, std::move(guard), guarded, interval});
    }
    notifyWork();
    return TimerHandle(state);
}

void RunLoop::notifyWork()
{
    // The handler is copied and then called without the mutex, so it may call back into the loop.
    std::function<void()> handler;
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
        handler = m_wakeHandler;
    }
    m_condition.notify_all();
    if (handler)
        handler();
}

// Unlike notifyWork(), this leaves the wake handler alone and only ends a wait on the condition
// variable.
void RunLoop::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_condition.notify_all();
}

void RunLoop::setWakeHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_wakeHandler = std::move(handler);
}

bool RunLoop::hasWorkDueLocked(double now) const
{
    // A cancelled timer still counts as due here, so that a pass comes along and removes it.
    if (!m_posted.empty())
        return true;
    return !m_timers.empty() && m_timers.begin()->first.first <= now;
}

std::optional<double> RunLoop::nextDueLocked() const
{
    // Cancelled timers are passed over, since they must neither shorten a wait nor give advance()
    // a time to stop at.
    for (const auto& [key, timer] : m_timers) {
        if (!timer.state->cancelled.load())
            return key.first;
    }
    return std::nullopt;
}

std::optional<double> RunLoop::secondsUntilNextWork() const
{
    std::lock_guard lock(m_mutex);
    if (!m_posted.empty())
        return 0.0;
    auto due = nextDueLocked();
    if (!due)
        return std::nullopt;
    return std::max(0.0, *due - m_clock->monotonicNow());
}

size_t RunLoop::runPass()
{
    std::vector<Task> posted;
    std::vector<std::pair<TimerKey, Timer>> due;
    // A task may run passes of its own; only the outermost one sets and clears the start time.
    bool outermost = !m_passStart;
    {
        std::lock_guard lock(m_mutex);
        if (outermost)
            m_passStart = m_clock->workNow();
        // Taking everything in one step fixes what this pass runs: work added by its tasks lands
        // in the emptied containers and waits for the next pass.
        posted.swap(m_posted);
        double now = m_clock->monotonicNow();
        while (!m_timers.empty() && m_timers.begin()->first.first <= now) {
            auto node = m_timers.extract(m_timers.begin());
            due.emplace_back(node.key(), std::move(node.mapped()));
        }
    }

    size_t ran = 0;
    for (auto& task : posted) {
        task();
        ++ran;
    }
    for (auto& [key, timer] : due) {
        // Checked just before the call, since an earlier task of this same pass may have cancelled
        // the timer.
        if (timer.state->cancelled.load())
            continue;
        if (timer.guarded && timer.guard.expired()) {
            timer.state->finished.store(true);
            continue;
        }
        timer.task();
        ++ran;
        if (timer.interval <= 0) {
            timer.state->finished.store(true);
            continue;
        }
        // The task may have cancelled its own timer; it must not be put back then.
        if (timer.state->cancelled.load())
            continue;
        std::lock_guard lock(m_mutex);
        double now = m_clock->monotonicNow();
        // The next time follows from the due time, not from now, so a late firing causes no drift.
        // With due 10, interval 1 and now 13.5, next is 11, then ceil(2.5) = 3 is added to give
        // 14. The small term pushes an exact hit past now: at 13 the result is 14 too.
        double next = key.first + timer.interval;
        if (next <= now)
            next += timer.interval * std::ceil((now - next) / timer.interval + 1e-9);
        m_timers.emplace(TimerKey{next, ++m_sequence}, std::move(timer));
    }
    if (outermost)
        m_passStart.reset();
    return ran;
}

bool RunLoop::runOnePass(double maxWaitSeconds)
{
    {
        std::unique_lock lock(m_mutex);
        // Only a wake from here on ends the wait; work added earlier is found by the check below.
        m_woken = false;
        double now = m_clock->monotonicNow();
        if (!hasWorkDueLocked(now) && maxWaitSeconds > 0) {
            double wait = maxWaitSeconds;
            // A manual clock does not move while this thread sleeps, so its due times say nothing
            // about how long to wait.
            if (m_clock->isReal()) {
                if (auto due = nextDueLocked())
                    wait = std::min(wait, std::max(0.0, *due - now));
            }
            m_condition.wait_for(lock, std::chrono::duration<double>(wait), [this] {
                return m_woken || m_quit || !m_posted.empty();
            });
        }
    }
    return runPass() > 0;
}

void RunLoop::run()
{
    {
        std::lock_guard lock(m_mutex);
        // Cleared at the start so that a loop that was quit can run again.
        m_quit = false;
    }
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_quit)
                break;
        }
        // The 60 seconds only cap an idle wait; new work and quit() end it sooner.
        runOnePass(60.0);
    }
}

void RunLoop::quit()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_condition.notify_all();
}

size_t RunLoop::runUntilIdle()
{
    size_t total = 0;
    for (size_t pass = 0; pass < kMaximumIdlePasses; ++pass) {
        {
            std::lock_guard lock(m_mutex);
            if (!hasWorkDueLocked(m_clock->monotonicNow()))
                return total;
        }
        total += runPass();
    }
    Log::write("RunLoop: work keeps arriving; runUntilIdle gave up");
    return total;
}

void RunLoop::cancelAll()
{
    std::vector<Task> posted;
    std::map<TimerKey, Timer> timers;
    {
        std::lock_guard lock(m_mutex);
        posted.swap(m_posted);
        timers.swap(m_timers);
    }
    // Marking the states makes every handle to a dropped timer report inactive.
    for (auto& [key, timer] : timers)
        timer.state->cancelled.store(true);
    // The tasks are destroyed here, outside the lock, since their captures may post again.
}

void RunLoop::advance(double seconds)
{
    auto manual = std::dynamic_pointer_cast<ManualClock>(clock());
    if (!manual) {
        Log::write("RunLoop: advance() needs a manual clock");
        return;
    }
    double target = manual->monotonicNow() + std::max(0.0, seconds);
    // Work already due runs first, at the present time, and may add timers that fall before the
    // target.
    runUntilIdle();
    for (;;) {
        std::optional<double> due;
        {
            std::lock_guard lock(m_mutex);
            due = nextDueLocked();
        }
        if (!due || *due > target)
            break;
        // Time stops at each due time in turn, so a task sees its own due time as now. Advancing
        // by 5 with timers at 2 and 4 runs them at 2 and 4 and ends at 5; a timer added on the way
        // is picked up by the next look.
        manual->advanceTo(*due);
        runUntilIdle();
    }
    manual->advanceTo(target);
    runUntilIdle();
}

}
