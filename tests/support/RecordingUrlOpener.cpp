/*
 * Appends each launched link to a list under a mutex and hands out copies of that list.
 */
#include "tests/support/RecordingUrlOpener.h"

namespace core {

std::vector<std::string> RecordingUrlOpener::opened() const
{
    std::lock_guard lock(m_mutex);
    return m_opened;
}

bool RecordingUrlOpener::launch(const std::string& url)
{
    std::lock_guard lock(m_mutex);
    m_opened.push_back(url);
    return true;
}

}
