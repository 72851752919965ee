/*
 * Takes both counters of the seam at construction and subtracts them later, so the results cover
 * just the syncs since then.
 */
#include "tests/support/LogSyncsByThread.h"

#include "tests/support/LogSyncSeam.h"

namespace testing_support {

LogSyncsByThread::LogSyncsByThread()
    : m_mainBefore(log_sync_seam::onMainThread())
    , m_elsewhereBefore(log_sync_seam::elsewhere())
{
}

int LogSyncsByThread::onMainThread() const
{
    return log_sync_seam::onMainThread() - m_mainBefore;
}

int LogSyncsByThread::elsewhere() const
{
    return log_sync_seam::elsewhere() - m_elsewhereBefore;
}

}
