#include "Core/CurrentSession.h"

#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/TextCase.h"

#include <mutex>

namespace {

// Thumbnail and decoding threads read the session too; the lock guards only the pointer swap.
std::mutex g_mutex;
std::shared_ptr<const SessionSnapshot> g_snapshot;

const std::shared_ptr<const SessionSnapshot>& emptySnapshot()
{
    static const auto empty = std::make_shared<const SessionSnapshot>();
    return empty;
}

}

std::shared_ptr<const SessionSnapshot> CurrentSession::snapshot()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_snapshot)
            return g_snapshot;
    }
    return emptySnapshot();
}

void CurrentSession::publish(SessionSnapshot session)
{
    session.clientFolder = clientFolderName(session.clientID).value_or(std::string());
    auto published = std::make_shared<const SessionSnapshot>(std::move(session));
    std::lock_guard lock(g_mutex);
    g_snapshot = std::move(published);
}

void CurrentSession::clear()
{
    std::lock_guard lock(g_mutex);
    g_snapshot.reset();
}

std::optional<std::string> CurrentSession::clientFolderName(std::string_view clientId)
{
    // Lower-casing turns every ill-formed sequence into U+FFFD, so two such ids would share one
    // folder.
    if (!core::isPlainPathComponent(clientId) || !core::isValidUtf8(clientId))
        return std::nullopt;
    std::string lower = core::lowerCased(clientId);
    if (!core::isPlainPathComponent(lower))
        return std::nullopt;
    return lower;
}
