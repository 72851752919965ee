/*
 * Registers one observer per name under a shared token, and each post appends to entries in the
 * order of arrival.
 */
#include "tests/support/NotificationLog.h"

#include "Platform/Foundation/NotificationCenter.h"

namespace testing_support {

NotificationLog::NotificationLog(std::vector<std::string> names)
{
    for (const auto& name : names) {
        core::NotificationCenter::defaultCenter().addObserver(m_token, name, [this, name](const core::Notification& notification) {
            entries.push_back({name, notification.object});
        });
    }
}

NotificationLog::~NotificationLog()
{
    // The callbacks hold a pointer to this object, so they must be gone before its entries are.
    core::NotificationCenter::defaultCenter().removeObserver(m_token.get());
}

std::vector<std::string> NotificationLog::names() const
{
    std::vector<std::string> result;
    for (const auto& entry : entries)
        result.push_back(entry.name);
    return result;
}

std::vector<int> NotificationLog::ints(const std::string& name) const
{
    std::vector<int> result;
    for (const auto& entry : entries) {
        // The cast throws std::bad_any_cast when a matching post carries anything but an int.
        if (entry.name == name)
            result.push_back(std::any_cast<int>(entry.object));
    }
    return result;
}

}
