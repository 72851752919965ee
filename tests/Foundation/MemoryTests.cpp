/*
 * Checks that memory already read can be given up page by page and is usable again afterwards. The
 * test places a block off the page boundaries, moves the release point forward, back and past the
 * end, and looks at the pages through mincore and a read that must fault.
 */
#include "Platform/Foundation/Memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

std::size_t pageSize()
{
    return std::size_t(sysconf(_SC_PAGESIZE));
}

// Whether the page holding address is in memory.
bool resident(const char* address)
{
    std::size_t page = pageSize();
    auto start = reinterpret_cast<std::uintptr_t>(address) / page * page;
    unsigned char state = 0;
    EXPECT_EQ(mincore(reinterpret_cast<void*>(start), page, &state), 0);
    return state & 1;
}

TEST(ReleasedPagesTest, OnlyWholePagesBehindTheReaderGoAndAreInaccessibleUntilTheEnd)
{
    const std::size_t page = pageSize();
    // Four pages more than the range needs leave room for aligning its start.
    std::vector<char> block(66 * page, 'x');
    // Neither end of the range on a page boundary: the partial pages at its ends are kept.
    char* aligned = block.data() + (page - reinterpret_cast<std::uintptr_t>(block.data()) % page) % page;
    char* data = aligned + 10;
    std::size_t size = 62 * page + 50;
    {
        core::ReleasedPages pages(data, size);
        // The reader stands in page 20, counted from the aligned start, and page 0 is only partly
        // in the range, so pages 1 to 19 go: 19 pages.
        pages.releaseBefore(data + 20 * page + 5);
        EXPECT_EQ(pages.released(), 19 * page);
        EXPECT_EQ(data[0], 'x') << "the page the block starts in holds memory of others";
        EXPECT_EQ(data[20 * page + 5], 'x') << "the page of the reader's position is kept";
        EXPECT_FALSE(resident(data + 10 * page));
        EXPECT_DEATH((void)*static_cast<volatile char*>(data + 10 * page), "") << "a late read faults rather than finding zeros";

        std::size_t before = pages.released();
        pages.releaseBefore(data + 5 * page);
        EXPECT_EQ(pages.released(), before) << "nothing behind what has gone";
        // The position lies far past the end, so the release must stop before the last, partly
        // used page.
        pages.releaseBefore(data + 10 * size);
        EXPECT_EQ(data[size - 1], 'x') << "the page the block ends in holds memory of others";
    }
    // Given back to the allocator usable again.
    std::memset(block.data(), 'y', block.size());
    EXPECT_EQ(block[block.size() / 2], 'y');
}

}
