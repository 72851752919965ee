#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace core {

// A few worker threads for the work that must stay off the main thread: reply decoding,
// thumbnails and covers.
//
// Rules:
// - Tasks start in the order they were added, at most `width` at once. A task takes its inputs by
//   value and hands its result to the main thread with RunLoop::main().post(); it never touches a
//   view, a model or the store.
// - The destructor lets running tasks finish and drops the waiting ones.
// - A queue of width 0 has no threads: its tasks wait until drain() runs them on the calling
//   thread, which is how tests take every step in a known order.
class WorkQueue {
public:
    using Task = std::function<void()>;
    static constexpr int kDefaultWidth = 3;

    // The process's queue, made on first use; tests install their own.
    static std::shared_ptr<WorkQueue> shared();
    static void setShared(std::shared_ptr<WorkQueue> queue);

    explicit WorkQueue(int width = kDefaultWidth);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void add(Task task);
    // Runs waiting tasks on the calling thread until none is left; returns how many ran.
    size_t drain();
    size_t waitingCount() const;

private:
    void work();

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Task> m_tasks;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

}
