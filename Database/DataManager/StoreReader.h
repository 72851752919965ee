#pragma once

#include "Database/DataManager/LogKeeper.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class DataBaseConnection;

// Reads of many rows off the main loop, on read-only connections of their own to the signed-in
// client's database, lent by a process-wide pool.
//
// Rules:
// - read(path, work) runs work() on the calling thread (a worker of the work queue) while the
//   table models made there answer from a read-only connection of the pool instead of the shared
//   one; the shared connection, which the main loop writes on, is never touched. NO, without
//   running work, when no connection opens on that file, and NO when closeAll() came while it
//   ran: what work() read may then be cut short and must not be used.
// - A connection serves one read at a time and goes back to the pool when the read ends; the
//   pool keeps a few for the next reads.
// - closeAll() (before a client folder is renewed, at logout) interrupts the reads in flight,
//   waits until they have ended and closes every connection; later reads open fresh ones.
// - With the store in write-ahead-log mode a read sees the last commit made before it began and
//   never holds up the writer.
// - A read gives the heap's free memory back to the system when it ends, unless told to keep it:
//   on a large heap the release holds the allocator's locks for milliseconds, so a short read that
//   another read follows at once leaves it to that one rather than stall the main loop's work
//   that comes right after it was asked.
class StoreReader {
public:
    enum class FreeMemory { giveBack, keep };
    [[nodiscard]] static bool read(const std::filesystem::path& path, const std::function<void()>& work, FreeMemory free = FreeMemory::giveBack);
    static void closeAll();
    // Copies the write-ahead log back into the file on a read-write connection of its own, on
    // the calling thread (a worker), beside the writer; closeAll() waits for it as for a read.
    // A log that it copied back whole it starts again (LogKeeper::startAgain()). Given the
    // writer's gate, a read of its own keeps the writer's commits from starting the log again
    // while it copies it back, and the gate keeps the writes that can wait from beginning while
    // it starts the log again.
    // NO, doing nothing, once closeAll() came after generation() gave `generation`.
    [[nodiscard]] static bool checkpoint(const std::filesystem::path& path, std::uint64_t generation,
        const std::shared_ptr<LogKeeper::StartAgainGate>& gate = nullptr);
    static std::uint64_t generation();
    // The connections the pool holds, lent or not.
    static std::size_t connectionCount();
};
