/*
 * Holds a status set by the test and announces its changes through a run loop.
 */
#include "tests/support/FakeReachability.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace core {

FakeReachability::FakeReachability(Status initial)
    : FakeReachability(initial, RunLoop::main(), NotificationCenter::defaultCenter())
{
}

FakeReachability::FakeReachability(Status initial, RunLoop& loop, NotificationCenter& center)
    : m_status(initial)
    , m_loop(loop)
    , m_center(center)
{
}

void FakeReachability::setStatus(Status status)
{
    // The status is stored even before start(), but only a real change while started is posted.
    if (m_status.exchange(status) == status || !m_started)
        return;
    NotificationCenter* center = &m_center;
    m_loop.post([center, status] { center->post(kChangedNotification, status); });
}

}
