#pragma once

#include "Platform/Foundation/CancelToken.h"
#include "Platform/Foundation/RunLoop.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace core {

// A few worker threads for work that must not hold up the main loop (reply decoding, catalogue
// thumbnails, library covers), whose results go back to the main loop.
//
// Rules:
// - A task takes everything it needs by value (never a pointer into a model or a view) and
//   returns its result by value. Its completion runs with that result on the result loop
//   (RunLoop::main() unless another is given), in the order the tasks finished. Tasks start in
//   the order they were submitted; with more than one thread they may finish in another.
// - Every task has a token of its own, made from the group token given to submit() when there is
//   one. Once the token is cancelled, a task not yet started never starts and a completion not
//   yet run never runs; a running task may ask its token (its argument, when it takes one) to stop
//   early. What a task cancelled before it ends returns is freed on its worker.
// - Manual mode starts no thread: nothing runs until drain() runs the queued tasks (and those they
//   submit) on the calling thread, so a test decides when work happens. In Threads mode drain()
//   waits until every queued and running task is done. Either way the completions then wait for
//   the result loop's next pass.
// - A task submitted with Share::AllButOne (work that may hold its thread for long, such as a
//   document page drawn by a helper process) waits while such tasks hold all threads but one, so
//   that reply decoding and the other short tasks always find a thread. Other tasks pass it.
// - A task that throws is logged, and its completion is dropped; the queue goes on.
// - Destroying the queue drops the tasks not yet started and waits for the running ones; the
//   result loop must outlive it.
class WorkQueue {
public:
    enum class Mode { Threads, Manual };
    enum class Share { Any, AllButOne };
    static constexpr std::size_t kDefaultThreads = 3;

    // Manual mode takes no thread count.
    explicit WorkQueue(Mode mode = Mode::Threads, std::size_t threads = kDefaultThreads, RunLoop& resultLoop = RunLoop::main());
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // The process's queue, made on first use; setShared() installs another (a manual one in
    // tests) or, with none, drops it so that the next use makes a fresh one.
    static std::shared_ptr<WorkQueue> shared();
    static void setShared(std::shared_ptr<WorkQueue> queue);
    // The process's queue, when there is one, has tasks queued or running on its threads: results
    // still to come to the result loop. A manual queue, which runs only when drained, never has.
    static bool sharedHasWork();

    // Held by a program's main: when it ends, the process's queue stops (its running tasks
    // finish, the others are dropped) while every other object of the process still stands, and
    // later uses get a queue without threads. A worker still running as the statics are destroyed
    // would use destroyed ones (a parser's kernel tables, the log).
    class ProcessScope {
    public:
        ProcessScope() = default;
        ~ProcessScope();
        ProcessScope(const ProcessScope&) = delete;
        ProcessScope& operator=(const ProcessScope&) = delete;
    };

    // Ends the workers: tasks not yet started are dropped and later ones refused, running ones
    // are waited for. The destructor stops the queue too.
    void stop();

    Mode mode() const { return m_mode; }

    // Runs work() (or work(token)) on a worker and then done(result) (or done()) on the result
    // loop. Answers the task's token.
    template<class Work, class Done>
    CancelToken submit(Work work, Done done, const CancelToken& group = CancelToken(), Share share = Share::Any);

    // Manual mode: runs every queued task here. Threads mode: waits until the queue is idle.
    void drain();
    // The tasks submitted and not yet started.
    std::size_t pendingCount() const;
    // No task is queued or running; the completions of finished tasks may still wait for the
    // result loop.
    bool isIdle() const;

private:
    struct Job {
        CancelToken token;
        std::function<void()> run;
        Share share = Share::Any;
    };

    void enqueue(Job job);
    // The first queued job that may start now; m_mutex held. Cancelled ones on the way go.
    std::optional<Job> nextJob();
    std::optional<Job> takeJob(bool wait);
    void runJob(Job& job);
    void finishJob(Share share);
    void workerLoop();

    Mode m_mode = Mode::Threads;
    RunLoop* m_resultLoop;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::size_t m_running = 0;
    std::size_t m_runningLong = 0;
    std::size_t m_longLimit = 1;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

template<class Work, class Done>
CancelToken WorkQueue::submit(Work work, Done done, const CancelToken& group, Share share)
{
    CancelToken token = group.child();
    // Held by shared boxes, so that tasks and completions that can only be moved fit the
    // copyable functions of the queue and the run loop. The task's box goes with the job, on the
    // worker; the completion's box with the completion, on the result loop.
    auto task = std::make_shared<Work>(std::move(work));
    auto completion = std::make_shared<Done>(std::move(done));
    RunLoop* loop = m_resultLoop;
    enqueue(Job {token, [task, completion, token, loop] {
        auto call = [&] {
            if constexpr (std::is_invocable_v<Work&, const CancelToken&>)
                return (*task)(token);
            else
                return (*task)();
        };
        using Result = decltype(call());
        if constexpr (std::is_void_v<Result>) {
            call();
            if (token.isCancelled())
                return;
            loop->post([completion, token] {
                if (!token.isCancelled())
                    (*completion)();
            });
        } else {
            auto result = std::make_shared<Result>(call());
            // Dropped here: a large result takes longer than a frame to free on the loop.
            if (token.isCancelled())
                return;
            loop->post([completion, token, result] {
                if (!token.isCancelled())
                    (*completion)(std::move(*result));
            });
        }
    }, share});
    return token;
}

}
