/*
 * Switches log sync failures on for an object's lifetime and counts them from the process-wide
 * total noted at its construction.
 */
#include "tests/support/FailingLogSyncs.h"

#include "tests/support/LogSyncSeam.h"

namespace testing_support {

namespace {

int g_failedBefore = 0;

}

FailingLogSyncs::FailingLogSyncs(int error)
{
    g_failedBefore = log_sync_seam::failed();
    log_sync_seam::failWith(error);
}

FailingLogSyncs::~FailingLogSyncs()
{
    log_sync_seam::failWith(0);
}

int FailingLogSyncs::failed()
{
    return log_sync_seam::failed() - g_failedBefore;
}

}
