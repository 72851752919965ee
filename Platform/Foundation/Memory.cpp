#include "Platform/Foundation/Memory.h"

#include "Platform/Foundation/WorkQueue.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

namespace core {

namespace {

// Raised while a release waits on the work queue. The task's guard lowers it when the task starts
// or is dropped unrun (a queue stopped or replaced), so that it never stays raised.
std::atomic<bool> g_releaseQueued {false};

struct QueuedRelease {
    ~QueuedRelease() { g_releaseQueued.store(false); }
};

std::uintptr_t pageSize()
{
    static const std::uintptr_t size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
}

}

void Memory::releaseFree()
{
    (void)malloc_trim(0);
}

void Memory::releaseFreeAside()
{
    if (g_releaseQueued.exchange(true))
        return;
    auto guard = std::make_shared<QueuedRelease>();
    (void)WorkQueue::shared()->submit(
        [guard]() mutable {
            guard.reset();
            releaseFree();
        },
        [] { });
}

ReleasedPages::ReleasedPages(const void* data, std::size_t size)
{
    std::uintptr_t page = pageSize();
    auto begin = reinterpret_cast<std::uintptr_t>(data);
    m_first = (begin + page - 1) / page * page;
    m_last = std::max(m_first, (begin + size) / page * page);
    m_released = m_first;
}

ReleasedPages::~ReleasedPages()
{
    if (m_released == m_first)
        return;
    // The allocator would fault on its next use of this memory: there is no way on without it.
    if (mprotect(reinterpret_cast<void*>(m_first), m_released - m_first, PROT_READ | PROT_WRITE) != 0)
        std::abort();
}

void ReleasedPages::releaseBefore(const void* end)
{
    std::uintptr_t page = pageSize();
    std::uintptr_t until = std::min(m_last, reinterpret_cast<std::uintptr_t>(end) / page * page);
    if (until <= m_released)
        return;
    auto* from = reinterpret_cast<void*>(m_released);
    std::size_t length = until - m_released;
    // Inaccessible first, so that at no moment a read finds zeros.
    if (mprotect(from, length, PROT_NONE) != 0)
        return;
    (void)madvise(from, length, MADV_DONTNEED);
    m_released = until;
}

}
