#include "Database/DataManager/StoreSlices.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/ProductModel.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"

#include <utility>

StoreSlices::Limits& StoreSlices::limits()
{
    static Limits shared;
    return shared;
}

double StoreSlices::workNow()
{
    return core::RunLoop::main().clock()->workNow();
}

namespace {

// The connection of the client's database, opened through the facade when it was released (a
// renewed folder, a logout): the connection alone is none until something opens it again.
std::shared_ptr<DataBaseConnection> openedConnection()
{
    (void)DataAccessManager::sharedDataModel();
    return DataBaseConnection::sharedDataBase();
}

}

StoreSlices::StoreSlices()
    : m_connection(openedConnection())
{
}

void StoreSlices::addHoldingIndexMerges(Step rows)
{
    auto connection = [] { return DataBaseConnection::sharedDataBase(); };
    add([connection] {
        (void)ProductModel::holdIndexMerges(connection());
        return false;
    });
    // Also when the store is dropped on the way, the indexes merge by themselves again.
    onDrop([connection] { (void)ProductModel::releaseIndexMerges(connection()); });
    add([rows = std::move(rows), connection, mergeNext = false]() mutable {
        // The save and the merge are slices of their own, so that a pass holds one of them; the
        // slice's rows follow from its save alone.
        if (std::exchange(mergeNext, false)) {
            (void)ProductModel::mergeIndexes(connection(), limits().sliceSeconds);
            return true;
        }
        mergeNext = rows();
        return mergeNext;
    });
    add([connection] { return ProductModel::mergeIndexes(connection(), limits().sliceSeconds); });
    add([connection] {
        (void)ProductModel::releaseIndexMerges(connection());
        return false;
    });
}

bool StoreSlices::connectionStands() const
{
    auto bound = m_connection.lock();
    return bound && bound == DataBaseConnection::sharedDataBase() && bound->isOpen();
}

StoreSlices::State StoreSlices::runPass()
{
    auto& loop = core::RunLoop::main();
    while (!m_steps.empty()) {
        if (!connectionStands()) {
            drop();
            return State::Dropped;
        }
        if (awaitsCopyBack())
            return State::More;
        double sliceStart = workNow();
        runStep();
        double slice = workNow() - sliceStart;
        // Another slice starts only while one as long as the last still fits the pass.
        if (limits().passSeconds <= 0 || loop.passSeconds() + slice > limits().passSeconds)
            break;
    }
    if (!m_steps.empty())
        return State::More;
    releaseKept();
    return State::Done;
}

void StoreSlices::runAll()
{
    while (!m_steps.empty())
        runStep();
    releaseKept();
}

bool StoreSlices::awaitsCopyBack()
{
    auto connection = m_connection.lock();
    if (!connection || !connection->logAwaitsCopyBack()) {
        m_awaitingSince.reset();
        return false;
    }
    double now = workNow();
    if (!m_awaitingSince)
        m_awaitingSince = now;
    return now - *m_awaitingSince < limits().copyBackWaitSeconds;
}

void StoreSlices::runStep()
{
    auto connection = m_connection.lock();
    bool deferred = false;
    if (m_steps.size() > 1) {
        // A slice's commit leaves the log unsynced: a power cut can cost only slices that
        // nothing has been told of yet, and the next run fetches them again.
        deferred = connection && connection->deferLogSyncs(true);
        m_unsynced = m_unsynced || deferred;
    } else if (std::exchange(m_unsynced, false) && connection) {
        // What follows the store (the marks, the next request) runs once its rows are on the disk.
        (void)connection->syncLog();
    }
    if (!m_steps.front()())
        m_steps.pop_front();
    if (deferred)
        (void)connection->deferLogSyncs(false);
}

void StoreSlices::drop()
{
    if (!m_steps.empty() && connectionStands()) {
        for (const auto& undo : m_onDrop)
            undo();
    }
    m_onDrop.clear();
    m_steps.clear();
    releaseKept();
}

void StoreSlices::releaseKept()
{
    if (!m_kept)
        return;
    // The box makes the worker's reset the last one, whichever copy of the task goes first.
    auto box = std::make_shared<std::shared_ptr<const void>>(std::move(m_kept));
    core::WorkQueue::shared()->submit([box] { box->reset(); }, [] { });
}

void SliceRows::took(std::size_t rows, double seconds)
{
    // A short last slice says little about the next table's.
    if (rows < m_rows)
        return;
    double aim = StoreSlices::limits().sliceSeconds;
    double factor = seconds > 0 ? std::clamp(aim / seconds, 0.5, 2.0) : 2.0;
    m_rows = std::clamp<std::size_t>(std::size_t(double(m_rows) * factor), 16, std::size_t(1) << 20);
}
