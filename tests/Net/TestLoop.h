#pragma once

// A main loop for the HTTP client's tests: reports posted from the transfer thread wait here
// until the test runs them; a manual clock stands for time, so time-outs need no waiting.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace testing_support {

class TestLoop {
public:
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_ready.notify_all();
    }

    // Runs posted tasks until the condition holds; false when it did not within the limit
    // (a guard against a hung transfer, not a timer of the code under test).
    bool runUntil(const std::function<bool()>& done, double limitSeconds = 10)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(limitSeconds));
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                // Conditions may also change on other threads, so look again every few ms.
                auto slice = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
                if (!m_ready.wait_until(lock, slice, [this] { return !m_tasks.empty(); })) {
                    if (std::chrono::steady_clock::now() >= deadline)
                        return done();
                    continue;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
        return true;
    }

    // Runs what has been posted so far.
    void drain()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(m_mutex);
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::function<void(std::function<void()>)> poster()
    {
        return [this](std::function<void()> task) { post(std::move(task)); };
    }

    double now() const { return m_now.load(); }
    void advance(double seconds) { m_now = m_now.load() + seconds; }
    std::function<double()> clock()
    {
        return [this] { return now(); };
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;
    std::atomic<double> m_now { 1000 };
};

}
