/*
 * Reads results out of a request and passes cancel() to whichever hook is installed at that
 * moment.
 */
#include "Platform/Net/HttpRequest.h"

#include <algorithm>

namespace net {

std::shared_ptr<HttpRequest> HttpRequest::create(std::string url)
{
    return std::make_shared<HttpRequest>(std::move(url));
}

HttpRequest::HttpRequest(std::string url)
    : m_url(std::move(url))
{
}

void HttpRequest::clearCallbacks()
{
    onDataReceived = nullptr;
    onFinished = nullptr;
    onFailed = nullptr;
    m_callbacksCleared = true;
}

std::string HttpRequest::responseHeader(const std::string& lowerCaseName) const
{
    auto it = m_responseHeaders.find(lowerCaseName);
    return it == m_responseHeaders.end() ? std::string() : it->second;
}

double HttpRequest::progressFraction() const
{
    if (m_expectedBytes <= 0)
        return -1;
    // Both sides count the resumed part: resumed at 300 with 100 received of 800 gives 0.5.
    double fraction = double(m_resumedOffset + m_receivedBytes) / double(m_expectedBytes);
    return std::clamp(fraction, 0.0, 1.0);
}

void HttpRequest::cancel()
{
    if (m_cancelHook) {
        // Runs a copy, so the closure survives if m_cancelHook is replaced during the call.
        auto hook = m_cancelHook;
        hook();
    }
}

}
