/*
 * Runs queued jobs on worker threads, or on the thread that calls drain() in manual mode. A job
 * goes from enqueue() through takeJob() and nextJob() to runJob(), and finishJob() then takes it
 * off the counts. One mutex guards the queue, the counts and the stop flag; m_wake rouses workers
 * and m_idle those waiting in drain().
 */
#include "Platform/Foundation/WorkQueue.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SharedInstance.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>

namespace core {

namespace {

constinit SharedInstance<WorkQueue> g_shared;
constinit std::atomic<bool> g_processEnded { false };

}

WorkQueue::WorkQueue(Mode mode, std::size_t threads, RunLoop& resultLoop)
    : m_mode(mode)
    , m_resultLoop(&resultLoop)
{
    if (m_mode == Mode::Manual)
        return;
    // Set before the first thread starts, as workers read it. Three threads allow two long tasks
    // at once; a single thread still allows one, or long tasks would never run.
    m_longLimit = std::max<std::size_t>(threads, 2) - 1;
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
        m_threads.emplace_back([this, i] {
            std::string name = "kv-work-" + std::to_string(i + 1);
            pthread_setname_np(pthread_self(), name.c_str());
            workerLoop();
        });
    }
}

WorkQueue::~WorkQueue()
{
    stop();
}

void WorkQueue::stop()
{
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
    }
    m_wake.notify_all();
    m_idle.notify_all();
    // The tasks that never started go at once, with their captures, outside the lock; the
    // running ones are waited for.
    dropped.clear();
    // A task must not stop its own queue, since a thread cannot join itself. The joinable() test
    // lets the destructor call stop() again.
    for (auto& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

std::shared_ptr<WorkQueue> WorkQueue::shared()
{
    return g_shared.get([] {
        return std::make_shared<WorkQueue>(g_processEnded.load() ? Mode::Manual : Mode::Threads);
    });
}

WorkQueue::ProcessScope::~ProcessScope()
{
    // Raised before the queue is stopped, so that a queue made by shared() from here on starts no
    // threads.
    g_processEnded.store(true);
    if (auto queue = g_shared.existing())
        queue->stop();
    setShared(nullptr);
}

void WorkQueue::setShared(std::shared_ptr<WorkQueue> queue)
{
    g_shared.set(std::move(queue));
}

bool WorkQueue::sharedHasWork()
{
    auto queue = g_shared.existing();
    return queue && queue->mode() == Mode::Threads && !queue->isIdle();
}

void WorkQueue::enqueue(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        // The job is dropped silently: submit() still returns a token, but the completion never
        // runs.
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

std::optional<WorkQueue::Job> WorkQueue::nextJob()
{
    for (auto job = m_jobs.begin(); job != m_jobs.end();) {
        // A task cancelled before it started never starts.
        if (job->token.isCancelled()) {
            job = m_jobs.erase(job);
            continue;
        }
        // With two long tasks running and a limit of two, a queue of long, short gives the short
        // one; the long one keeps its place.
        if (job->share == Share::AllButOne && m_runningLong >= m_longLimit) {
            ++job;
            continue;
        }
        Job taken = std::move(*job);
        m_jobs.erase(job);
        // Counted under the same lock that takes the job off the queue, so isIdle() never sees it
        // in neither place.
        ++m_running;
        if (taken.share == Share::AllButOne)
            ++m_runningLong;
        return taken;
    }
    return std::nullopt;
}

std::optional<WorkQueue::Job> WorkQueue::takeJob(bool wait)
{
    std::unique_lock lock(m_mutex);
    std::optional<Job> job;
    // The predicate itself takes the job, so a worker wakes either with a job in hand or, when the
    // queue stops, with none, which ends workerLoop().
    if (wait)
        m_wake.wait(lock, [this, &job] { return m_stopping || (job = nextJob()); });
    else if (!m_stopping)
        job = nextJob();
    return job;
}

void WorkQueue::runJob(Job& job)
{
    // An exception leaving a worker thread would end the process, and finishJob() would not be
    // reached.
    try {
        job.run();
    } catch (const std::exception& error) {
        Log::printf("WorkQueue: a task threw (%s); its result is dropped", error.what());
    } catch (...) {
        Log::write("WorkQueue: a task threw; its result is dropped");
    }
    // The task and its captures go on this thread, before the queue counts it done.
    job.run = nullptr;
    finishJob(job.share);
}

void WorkQueue::finishJob(Share share)
{
    {
        std::lock_guard lock(m_mutex);
        --m_running;
        if (share == Share::AllButOne)
            --m_runningLong;
    }
    // A long task that waited may start now.
    if (share == Share::AllButOne)
        m_wake.notify_one();
    m_idle.notify_all();
}

void WorkQueue::workerLoop()
{
    while (auto job = takeJob(true))
        runJob(*job);
}

void WorkQueue::drain()
{
    if (m_mode == Mode::Manual) {
        while (auto job = takeJob(false))
            runJob(*job);
        return;
    }
    std::unique_lock lock(m_mutex);
    // Also returns once the queue stops. A task must not call this on its own queue, as it counts
    // as running and would wait for itself.
    m_idle.wait(lock, [this] { return m_stopping || (m_jobs.empty() && m_running == 0); });
}

// Includes cancelled tasks that nextJob() has not yet passed and removed.
std::size_t WorkQueue::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.size();
}

bool WorkQueue::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.empty() && m_running == 0;
}

}
