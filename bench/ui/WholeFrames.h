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

    // The action, then frames until done() answers YES with nothing left to draw, animate or run
    // now (at most two minutes).
    Figures measure(const std::function<void()>& action, const std::function<bool()>& done)
    {
        auto start = Clock::now();
        Figures figures;
        frame(action, figures);
        while (Clock::now() - start < std::chrono::minutes(2)) {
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
    double m_lastDrawn = -1;
};

}
