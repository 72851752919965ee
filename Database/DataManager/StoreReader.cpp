#include "Database/DataManager/StoreReader.h"

#include "Database/DataManager/BaseDataModel.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Memory.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// One per worker thread is all the reads can use at once.
constexpr std::size_t kIdleLimit = 3;

struct Pool {
    std::mutex mutex;
    std::condition_variable released;
    std::vector<std::shared_ptr<DataBaseConnection>> idle;
    std::vector<std::shared_ptr<DataBaseConnection>> lent;
    // Raised by closeAll(): a connection lent before goes away when it comes back.
    std::uint64_t generation = 0;
};

Pool& pool()
{
    static Pool* const instance = new Pool;
    return *instance;
}

std::shared_ptr<DataBaseConnection> lend(const std::filesystem::path& path, std::uint64_t& generation)
{
    auto& p = pool();
    std::shared_ptr<DataBaseConnection> connection;
    std::vector<std::shared_ptr<DataBaseConnection>> stale;
    {
        std::lock_guard lock(p.mutex);
        generation = p.generation;
        auto found = std::find_if(p.idle.begin(), p.idle.end(), [&](const auto& c) { return c->databasePath() == path; });
        if (found != p.idle.end()) {
            connection = *found;
            p.idle.erase(found);
            p.lent.push_back(connection);
            return connection;
        }
        // Connections of another client's file are of no more use.
        stale.swap(p.idle);
    }
    for (auto& old : stale)
        old->close();
    connection = DataBaseConnection::readOnlyConnection(path);
    if (!connection)
        return nullptr;
    std::lock_guard lock(pool().mutex);
    if (p.generation != generation) {
        connection->close();
        return nullptr;
    }
    p.lent.push_back(connection);
    return connection;
}

// NO when closeAll() came while the connection was lent: the read may have been cut off.
bool giveBack(const std::shared_ptr<DataBaseConnection>& connection, std::uint64_t generation)
{
    auto& p = pool();
    bool current = false;
    bool keep = false;
    {
        std::lock_guard lock(p.mutex);
        std::erase(p.lent, connection);
        current = generation == p.generation;
        keep = current && p.idle.size() < kIdleLimit;
        if (keep)
            p.idle.push_back(connection);
    }
    if (!keep)
        connection->close();
    p.released.notify_all();
    return current;
}

}

bool StoreReader::read(const std::filesystem::path& path, const std::function<void()>& work, FreeMemory free)
{
    if (path.empty())
        return false;
    std::uint64_t generation = 0;
    auto connection = lend(path, generation);
    if (!connection) {
        core::Log::write("a background read found no database to read");
        return false;
    }
    // One snapshot for all of work()'s queries: rows of several tables that belong together.
    bool snapshot = connection->beginReadTransaction();
    {
        BaseDataModel::ConnectionScope scope(connection);
        try {
            work();
        } catch (...) {
            if (snapshot)
                (void)connection->rollback();
            (void)giveBack(connection, generation);
            throw;
        }
    }
    if (snapshot)
        (void)connection->rollback();
    bool whole = giveBack(connection, generation) && snapshot;
    // A read of many rows leaves its temporaries free in the heap, and the main loop frees the
    // values that earlier reads handed over as new ones replace them; the allocator keeps all of
    // it unless asked. Asked here, before this read's values are handed over: a release beside
    // the main loop's work would hold it up on the heap's lock.
    if (free == FreeMemory::giveBack)
        core::Memory::releaseFree();
    return whole;
}

void StoreReader::closeAll()
{
    auto& p = pool();
    std::vector<std::shared_ptr<DataBaseConnection>> idle;
    {
        std::unique_lock lock(p.mutex);
        ++p.generation;
        idle.swap(p.idle);
        // Again and again: an interrupt that comes between two statements of a read is lost.
        while (!p.lent.empty()) {
            for (const auto& connection : p.lent)
                connection->interrupt();
            p.released.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    for (auto& connection : idle)
        connection->close();
}

std::uint64_t StoreReader::generation()
{
    auto& p = pool();
    std::lock_guard lock(p.mutex);
    return p.generation;
}

bool StoreReader::checkpoint(const std::filesystem::path& path, std::uint64_t generation, const std::shared_ptr<LogKeeper::StartAgainGate>& gate)
{
    auto& p = pool();
    {
        std::lock_guard lock(p.mutex);
        if (p.generation != generation)
            return false;
    }
    auto connection = DataBaseConnection::writerOfItsOwn(path);
    if (!connection)
        return false;
    {
        std::lock_guard lock(p.mutex);
        if (p.generation != generation) {
            connection->close();
            return false;
        }
        p.lent.push_back(connection);
    }
    // A reader's snapshot keeps the log from starting again under it: the writer's commits add to
    // the log while this one copies it back, even once it is all copied back.
    std::uint64_t readerGeneration = 0;
    auto reader = gate ? lend(path, readerGeneration) : nullptr;
    if (reader && reader->beginReadTransaction()) {
        auto rows = reader->executeQuery("select count(*) from sqlite_master");
        (void)(rows && rows->next());
    }
    auto stopReading = [&] {
        if (reader && reader->inTransaction())
            (void)reader->rollback();
    };
    bool copied = connection->log().copyBack();
    // The writer's next commit then adds to the log without waiting for its header.
    if (copied) {
        if (gate)
            gate->beginStartAgain();
        stopReading();
        (void)connection->log().startAgain(LogKeeper::kCheckpointPages);
        if (gate)
            gate->endStartAgain();
    }
    stopReading();
    if (reader)
        (void)giveBack(reader, readerGeneration);
    {
        std::lock_guard lock(p.mutex);
        std::erase(p.lent, connection);
    }
    connection->close();
    p.released.notify_all();
    return copied;
}

std::size_t StoreReader::connectionCount()
{
    auto& p = pool();
    std::lock_guard lock(p.mutex);
    return p.idle.size() + p.lent.size();
}
