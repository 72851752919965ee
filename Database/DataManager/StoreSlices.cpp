#include "Database/DataManager/StoreSlices.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/ProductModel.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"

#include <utility>

namespace {

// The most a slice's rows grow on the last slice's time.
constexpr double kSliceGrowth = 1.25;

}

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
        if (m_steps.size() == 1) {
            auto log = logSynced();
            if (log == LogSync::Syncing)
                return State::Waiting;
            if (log == LogSync::Failed) {
                endUnsynced();
                return State::Unsynced;
            }
        }
        double sliceStart = workNow();
        if (!runStep(true))
            return State::More;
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

bool StoreSlices::runAll()
{
    while (!m_steps.empty()) {
        auto connection = m_connection.lock();
        if (m_steps.size() == 1 && connection && connection->log().unsynced() && !connection->log().sync()) {
            endUnsynced();
            return false;
        }
        (void)runStep(false);
    }
    releaseKept();
    return true;
}

StoreSlices::LogSync StoreSlices::logSynced()
{
    if (m_logSync) {
        if (!m_logSync->synced)
            return LogSync::Syncing;
        return *std::exchange(m_logSync, nullptr)->synced ? LogSync::Synced : LogSync::Failed;
    }
    auto connection = m_connection.lock();
    if (!connection || !connection->log().unsynced())
        return LogSync::Synced;
    m_logSync = std::make_shared<PendingSync>();
    connection->log().syncAside([sync = m_logSync](bool synced) {
        sync->synced = synced;
        if (auto ready = std::exchange(sync->ready, nullptr))
            ready();
    });
    return LogSync::Syncing;
}

void StoreSlices::whenReady(std::function<void()> ready)
{
    if (m_logSync && !m_logSync->synced) {
        m_logSync->ready = std::move(ready);
        return;
    }
    core::RunLoop::main().post(std::move(ready));
}

bool StoreSlices::awaitsCopyBack()
{
    auto connection = m_connection.lock();
    if (!connection || !connection->log().awaitsCopyBack()) {
        m_awaitingSince.reset();
        return false;
    }
    double now = workNow();
    if (!m_awaitingSince)
        m_awaitingSince = now;
    return now - *m_awaitingSince < limits().copyBackWaitSeconds;
}

bool StoreSlices::runStep(bool gated)
{
    auto connection = m_connection.lock();
    // While a hand-over starts the log again, a slice's commit would wait for it on the main loop;
    // the slice waits for a later pass instead.
    auto gate = gated && connection ? connection->log().startAgainGate() : nullptr;
    if (gate && !gate->beginWrite())
        return false;
    {
        // A slice's commit leaves the log unsynced: a power cut can cost only slices that nothing
        // has been told of yet, and the next run fetches them again. The last step runs once they
        // are on the disk (runPass(), runAll()).
        LogKeeper::DeferredSyncs deferred(m_steps.size() > 1 && connection ? &connection->log() : nullptr);
        if (!m_steps.front()())
            m_steps.pop_front();
    }
    if (gate)
        gate->endWrite();
    return true;
}

void StoreSlices::drop()
{
    if (!m_steps.empty() && connectionStands()) {
        // Nothing is told of what is put back: it need not wait for the disk, and the next sync
        // of the log takes it along.
        LogKeeper::DeferredSyncs deferred(&m_connection.lock()->log());
        for (const auto& undo : m_onDrop)
            undo();
    }
    m_onDrop.clear();
    m_steps.clear();
    if (auto sync = std::exchange(m_logSync, nullptr))
        sync->ready = nullptr;
    releaseKept();
}

void StoreSlices::noteFailedSave()
{
    auto connection = m_connection.lock();
    m_lastFailure = {connection ? connection->lastFailure() : 0, 0};
}

void StoreSlices::endUnsynced()
{
    if (auto connection = m_connection.lock())
        m_lastFailure = connection->log().lastSyncFailure();
    // What the steps before committed stays; what they held for the store's duration they have
    // put back themselves, as only the last step is left.
    m_onDrop.clear();
    drop();
}

void StoreSlices::releaseKept()
{
    freeAside(std::move(m_kept));
}

void StoreSlices::freeAside(std::shared_ptr<const void> value)
{
    if (!value)
        return;
    // The box makes the worker's reset the last one, whichever copy of the task goes first.
    auto box = std::make_shared<std::shared_ptr<const void>>(std::move(value));
    core::WorkQueue::shared()->submit([box] { box->reset(); }, [] { });
}

void SliceRows::took(std::size_t rows, double seconds)
{
    // A short last slice says little about the next table's.
    if (rows < m_rows)
        return;
    double aim = StoreSlices::limits().sliceSeconds;
    // A slice grows slowly and shrinks at once: rows cost more now and then (an index's segment
    // written, a page of the log added), and a slice that doubled on a quick one ran to twice
    // its aim.
    double factor = seconds > 0 ? std::clamp(aim / seconds, 0.5, kSliceGrowth) : kSliceGrowth;
    m_rows = std::clamp<std::size_t>(std::size_t(double(m_rows) * factor), 16, std::size_t(1) << 20);
}
