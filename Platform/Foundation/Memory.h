#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// Gives the heap's free memory back to the system. After a large reply's records are freed the
// allocator keeps their pages for itself; this returns them, so that the resident size comes
// back down. It walks every arena: run it off the main loop.
class Memory {
public:
    static void releaseFree();
    // The releases made so far in the process.
    static std::uint64_t releaseCount();
};

// A large allocation that its owner reads once, front to back: the whole pages behind the
// reader go back to the system as it moves on, and stay inaccessible, so that a late read
// faults instead of finding zeros. Rules:
// - only pages wholly inside the allocation go, so the allocator's own bookkeeping next to it
//   is never touched;
// - the pages are made accessible again (and empty) when this ends, which must be before the
//   owner hands the allocation back to the allocator.
// One thread.
class ReleasedPages {
public:
    ReleasedPages(const void* data, std::size_t size);
    ~ReleasedPages();
    ReleasedPages(const ReleasedPages&) = delete;
    ReleasedPages& operator=(const ReleasedPages&) = delete;

    // Releases the whole pages before end (a point inside the allocation).
    void releaseBefore(const void* end);
    // The bytes released so far.
    std::size_t released() const { return m_released - m_first; }

private:
    std::uintptr_t m_first = 0;
    std::uintptr_t m_last = 0;
    std::uintptr_t m_released = 0;
};

}
