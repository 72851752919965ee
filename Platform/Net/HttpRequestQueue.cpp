/*
 * Moves requests from m_waiting to m_running and hands them to the client, whose end handler leads
 * back to ended(), which frees the slot and starts the next. A request cancelled while waiting
 * also goes through m_running and ended(), so its end is counted and reported like the others. The
 * closures hold the queue weakly, so they do not keep it alive.
 */
#include "Platform/Net/HttpRequestQueue.h"

#include <algorithm>

namespace net {

std::shared_ptr<HttpRequestQueue> HttpRequestQueue::create(std::shared_ptr<HttpClient> client)
{
    return std::make_shared<HttpRequestQueue>(std::move(client));
}

HttpRequestQueue::HttpRequestQueue(std::shared_ptr<HttpClient> client)
    : m_client(std::move(client))
{
}

void HttpRequestQueue::setSuspended(bool suspended)
{
    m_suspended = suspended;
    if (!m_suspended)
        startWaiting();
}

void HttpRequestQueue::clearCallbacks()
{
    onRequestFinished = nullptr;
    onRequestFailed = nullptr;
    onProgress = nullptr;
}

void HttpRequestQueue::addOperation(const std::shared_ptr<HttpRequest>& request)
{
    // An empty queue begins a new batch; without the reset, one request added after three had
    // ended would start at 3/4.
    if (operationCount() == 0) {
        m_total = 0;
        m_done = 0;
    }
    ++m_total;
    request->m_queue = weak_from_this();
    request->m_queueOrder = ++m_order;
    request->m_state = HttpRequest::State::Queued;
    std::weak_ptr<HttpRequestQueue> weakSelf = weak_from_this();
    std::weak_ptr<HttpRequest> weakRequest = request;
    // The request owns this hook, so a strong pointer to itself would be a cycle that keeps it
    // alive.
    request->m_cancelHook = [weakSelf, weakRequest] {
        auto self = weakSelf.lock();
        auto request = weakRequest.lock();
        if (self && request)
            self->cancel(request);
    };
    m_waiting.push_back(request);
    startWaiting();
}

std::vector<std::shared_ptr<HttpRequest>> HttpRequestQueue::operations() const
{
    std::vector<std::shared_ptr<HttpRequest>> all(m_running.begin(), m_running.end());
    all.insert(all.end(), m_waiting.begin(), m_waiting.end());
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->m_queueOrder < b->m_queueOrder; });
    return all;
}

void HttpRequestQueue::startWaiting()
{
    while (!m_suspended && !m_waiting.empty() && int(m_running.size()) < m_maxConcurrent) {
        auto request = m_waiting.front();
        m_waiting.pop_front();
        m_running.push_back(request);
        m_client->start(request, endHandler());
    }
}

void HttpRequestQueue::cancel(const std::shared_ptr<HttpRequest>& request)
{
    auto waiting = std::find(m_waiting.begin(), m_waiting.end(), request);
    if (waiting == m_waiting.end())
        return;
    // Not started yet: it fails as cancelled from the main loop, like a running one would.
    m_waiting.erase(waiting);
    // Listed as running even past the limit, because ended() ignores requests it cannot find
    // there. With four of four running this makes five, and nothing starts until fewer than four
    // remain.
    m_running.push_back(request);
    m_client->failLater(request, FailureKind::Cancelled, endHandler());
}

HttpClient::EndHandler HttpRequestQueue::endHandler()
{
    std::weak_ptr<HttpRequestQueue> weakSelf = weak_from_this();
    return [weakSelf](const std::shared_ptr<HttpRequest>& request) {
        if (auto self = weakSelf.lock())
            self->ended(request);
    };
}

void HttpRequestQueue::cancelAllOperations()
{
    // operations() returns a copy, so cancelling may change both lists during the loop.
    for (const auto& request : operations())
        request->cancel();
}

void HttpRequestQueue::ended(const std::shared_ptr<HttpRequest>& request)
{
    auto running = std::find(m_running.begin(), m_running.end(), request);
    // Already removed, so a repeated report is neither counted nor passed on.
    if (running == m_running.end())
        return;
    m_running.erase(running);
    request->m_queue.reset();
    ++m_done;
    if (!request->callbacksCleared()) {
        auto callback = request->failure() == FailureKind::None ? onRequestFinished : onRequestFailed;
        if (callback)
            callback(request);
        if (onProgress && m_total > 0)
            onProgress(float(std::min(m_done, m_total)) / float(m_total));
    }
    // Comes after the callbacks, so a request they add or a suspension they set takes effect here.
    startWaiting();
}

}
