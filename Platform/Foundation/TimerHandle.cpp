/*
 * Sets and reads the atomic flags that a handle shares with RunLoop; a default-constructed handle
 * has none, so it is inactive and cancelling does nothing.
 */
#include "Platform/Foundation/TimerHandle.h"

namespace core {

void TimerHandle::cancel()
{
    if (m_state)
        m_state->cancelled.store(true);
}

bool TimerHandle::isActive() const
{
    return m_state && !m_state->cancelled.load() && !m_state->finished.load();
}

}
