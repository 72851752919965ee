/*
 * Numbers each download request from an atomic counter, so no two share an id even across threads,
 * and chooses the message key of a failed one.
 */
#include "Network/RequestDownload.h"

#include "Core/Language.h"

#include <atomic>

namespace {
std::atomic<int> g_downloadCounter { 0 };
}

RequestDownload::RequestDownload()
    : downloadId(++g_downloadCounter)
{
    requestType = 2;
    cmdCode = 769;
}

std::optional<std::string> RequestDownload::messageKey(const NetBaseRst& reply) const
{
    // A reply without a status counts as failed too.
    if (!reply.status || (*reply.status != "200" && *reply.status != "404"))
        return "DOWNLOADERROR";
    return RequestInterfaceBase::messageKey(reply);
}
