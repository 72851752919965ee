#pragma once

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace bench_support {

// Times whole frames as the desktop presenter runs them on the real clock: each frame is one
// pass of the main loop and, when the window changed or animates, its layout and drawing; the
// first frame of an action also holds the action itself, as the event that starts it. Waiting
// between frames is not counted.
class WholeFrames {
public:
    struct Figures {
        double longest = 0;
        double complete = 0;
        int frames = 0;
        // The longest frame's parts: the event, the main loop's pass, layout and drawing.
        double event = 0, pass = 0, draw = 0;

        // The frames of both, one after the other.
        static Figures joined(const Figures& first, const Figures& second)
        {
            Figures both = first.longest >= second.longest ? first : second;
            both.complete = first.complete + second.complete;
            both.frames = first.frames + second.frames;
            return both;
        }
    };

    explicit WholeFrames(std::shared_ptr<ui::Window> window)
        : m_window(std::move(window))
    {
    }

    // Runs before every frame and every wait between frames: a headless window's manual clock is
    // moved on with real time there, so that its timers come due as on the desktop.
    void setTick(std::function<void()> tick) { m_tick = std::move(tick); }
    // Told of every frame as it begins and ends (its seconds, and those of its layout and drawing).
    void setWatch(std::function<void()> begins, std::function<void(double seconds, double drawing)> ends)
    {
        m_begins = std::move(begins);
        m_ends = std::move(ends);
    }

    // The action, then frames until done() answers YES with nothing left to draw, animate or run
    // now (at most `limit`).
    Figures measure(const std::function<void()>& action, const std::function<bool()>& done,
        std::chrono::duration<double> limit = std::chrono::minutes(2))
    {
        auto start = Clock::now();
        Figures figures;
        if (m_tick)
            m_tick();
        frame(action, figures);
        while (Clock::now() - start < limit) {
            if (m_tick)
                m_tick();
            auto& loop = core::RunLoop::main();
            auto due = loop.secondsUntilNextWork();
            bool workNow = due && *due <= 0;
            double interval = m_window->animationFrameInterval();
            bool drawNow = m_window->hasPendingChanges() || (interval > 0 && loop.now() - m_lastDrawn >= interval * 0.9);
            if (!workNow && !drawNow) {
                if (interval <= 0 && done())
                    break;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            frame([] { }, figures);
        }
        figures.complete = secondsSince(start);
        return figures;
    }

    // Frames for that long, untimed: what the user would see while not touching anything.
    void idle(double seconds)
    {
        auto start = Clock::now();
        Figures ignored;
        while (secondsSince(start) < seconds) {
            if (m_tick)
                m_tick();
            frame([] { }, ignored);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    static double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

    void frame(const std::function<void()>& event, Figures& figures)
    {
        auto& loop = core::RunLoop::main();
        if (m_begins)
            m_begins();
        auto start = Clock::now();
        event();
        auto evented = Clock::now();
        bool ran = loop.runOnePass(0);
        auto passed = Clock::now();
        double interval = m_window->animationFrameInterval();
        bool drawn = m_window->hasPendingChanges() || (interval > 0 && loop.now() - m_lastDrawn >= interval * 0.9);
        if (drawn) {
            m_lastDrawn = loop.now();
            (void)m_window->render();
        }
        double seconds = secondsSince(start);
        if (m_ends)
            m_ends(seconds, secondsSince(passed));
        if (ran || drawn || figures.frames == 0) {
            if (seconds > figures.longest) {
                figures.longest = seconds;
                figures.event = std::chrono::duration<double>(evented - start).count();
                figures.pass = std::chrono::duration<double>(passed - evented).count();
                figures.draw = secondsSince(passed);
            }
            ++figures.frames;
        }
    }

    std::shared_ptr<ui::Window> m_window;
    std::function<void()> m_tick;
    std::function<void()> m_begins;
    std::function<void(double, double)> m_ends;
    double m_lastDrawn = -1;
};

}
