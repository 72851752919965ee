#include "Platform/Foundation/WorkQueue.h"

#include "Platform/Foundation/SharedInstance.h"

namespace core {

namespace {

constinit SharedInstance<WorkQueue> g_shared;

}

std::shared_ptr<WorkQueue> WorkQueue::shared()
{
    return g_shared.get([] { return std::make_shared<WorkQueue>(); });
}

void WorkQueue::setShared(std::shared_ptr<WorkQueue> queue)
{
    g_shared.set(std::move(queue));
}

WorkQueue::WorkQueue(int width)
{
    for (int i = 0; i < width; ++i)
        m_threads.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_tasks.clear();
    }
    m_ready.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void WorkQueue::add(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_ready.notify_one();
}

size_t WorkQueue::drain()
{
    size_t ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return ran;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        ++ran;
    }
}

size_t WorkQueue::waitingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

void WorkQueue::work()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_stopping)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

}
