/*
 * Reads the standard clocks for real time and stored values for ManualClock. The manual wall time
 * is computed as an offset plus the monotonic reading, so advancing moves both together.
 */
#include "Platform/Foundation/Clock.h"

#include <chrono>

namespace core {

namespace {

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}

double Clock::workNow() const
{
    return steadySeconds();
}

double SystemClock::monotonicNow() const
{
    return steadySeconds();
}

Date SystemClock::wallNow() const
{
    using namespace std::chrono;
    return Date::fromSecondsSince1970(duration<double>(system_clock::now().time_since_epoch()).count());
}

// The monotonic reading starts at 1000, so the offset is 1000 less than the start: 1356998400
// gives 1356997400, and the first wallNow() adds the 1000 back.
ManualClock::ManualClock(Date wallStart)
    : m_wallOffset(wallStart.secondsSince1970() - 1000.0)
{
}

Date ManualClock::wallNow() const
{
    return Date::fromSecondsSince1970(m_wallOffset.load() + m_monotonic.load());
}

void ManualClock::advance(double seconds)
{
    if (seconds > 0)
        m_monotonic.store(m_monotonic.load() + seconds);
}

void ManualClock::advanceTo(double monotonicTime)
{
    if (monotonicTime > m_monotonic.load())
        m_monotonic.store(monotonicTime);
}

void ManualClock::setWallTime(Date date)
{
    // Only the offset changes, so timers on the monotonic reading do not notice the new date.
    m_wallOffset.store(date.secondsSince1970() - m_monotonic.load());
}

double ManualClock::workNow() const
{
    return m_workHeld.load() ? m_work.load() : steadySeconds();
}

void ManualClock::holdWorkTime()
{
    if (!m_workHeld.load()) {
        // Stored before the flag is set, so that a reader who sees the flag finds the current time
        // and not the initial 0.
        m_work.store(steadySeconds());
        m_workHeld.store(true);
    }
}

void ManualClock::advanceWork(double seconds)
{
    if (seconds > 0)
        m_work.store(m_work.load() + seconds);
}

}
