#pragma once

#include "Platform/Foundation/Date.h"

#include <atomic>
#include <memory>

namespace core {

// The time source of a run loop: a monotonic reading for timers, the wall clock for dates and
// the work time that measures how long work on the loop runs.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic scale with an arbitrary origin.
    virtual double monotonicNow() const = 0;
    virtual Date wallNow() const = 0;
    // Seconds on a monotonic scale that measure how long work takes, against a frame's budget:
    // real time (the steady clock), also for a clock whose other readings stand still.
    virtual double workNow() const;
    // False for a clock that only moves when told to; the run loop never sleeps waiting for it.
    virtual bool isReal() const { return true; }
};

// The system's steady clock and its real-time clock.
class SystemClock final : public Clock {
public:
    double monotonicNow() const override;
    Date wallNow() const override;
};

// A clock for tests: time stands still until advanced. The monotonic and wall readings move
// together; the work time stays real, so that work still ends its part of a pass within a frame,
// until a test holds it to say itself how long each piece of work takes.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Date wallStart = Date::fromSecondsSince1970(1356998400)); // 2013-01-01 UTC

    double monotonicNow() const override { return m_monotonic.load(); }
    Date wallNow() const override;
    double workNow() const override;
    bool isReal() const override { return false; }

    void advance(double seconds);
    // Moves the monotonic reading to the given time; never backwards.
    void advanceTo(double monotonicTime);
    void setWallTime(Date date);

    // From now on the work time moves only by advanceWork().
    void holdWorkTime();
    void advanceWork(double seconds);

private:
    std::atomic<double> m_monotonic{1000.0};
    std::atomic<double> m_wallOffset;
    std::atomic<bool> m_workHeld{false};
    std::atomic<double> m_work{0};
};

}
