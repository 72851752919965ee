#include "Platform/Foundation/Memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace core {

namespace {

std::atomic<std::uint64_t> g_releases {0};

std::uintptr_t pageSize()
{
    static const std::uintptr_t size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
}

}

void Memory::releaseFree()
{
    {
        // One release at a time: each walks every arena, so one beside it gives back nothing more.
        static std::mutex releasing;
        std::lock_guard lock(releasing);
#if !defined(__SANITIZE_ADDRESS__)
        // Under the address checks the heap is the checker's own and the allocator's unused: its
        // first walk would set it up, which is not safe beside another, to give back nothing.
        (void)malloc_trim(0);
#endif
    }
    g_releases.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Memory::releaseCount()
{
    return g_releases.load(std::memory_order_relaxed);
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
