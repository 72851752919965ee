#pragma once

// A queue of HTTP requests that runs at most maxConcurrent of them at a time on its client and
// starts the next waiting one as one ends. A queue is created suspended and runs once go() is
// called. A request that fails never cancels the others. Finish, failure and progress callbacks
// run on the main thread, after the request has left the queue; a request whose callbacks were
// cleared leaves the queue without a report. Lives on the main thread.

#include "Platform/Net/HttpClient.h"
#include "Platform/Net/HttpRequest.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace net {

class HttpRequestQueue : public std::enable_shared_from_this<HttpRequestQueue> {
public:
    using RequestCallback = std::function<void(const std::shared_ptr<HttpRequest>&)>;

    static std::shared_ptr<HttpRequestQueue> create(std::shared_ptr<HttpClient> client);
    explicit HttpRequestQueue(std::shared_ptr<HttpClient> client);

    int maxConcurrent() const { return m_maxConcurrent; }
    void setMaxConcurrent(int width) { m_maxConcurrent = width < 1 ? 1 : width; }
    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended);
    void go() { setSuspended(false); }

    void addOperation(const std::shared_ptr<HttpRequest>& request);
    // Waiting and running requests, in the order they were added.
    std::vector<std::shared_ptr<HttpRequest>> operations() const;
    std::size_t operationCount() const { return m_waiting.size() + m_running.size(); }
    std::size_t runningCount() const { return m_running.size(); }

    // Cancels every request; each one then fails as cancelled unless its callbacks were cleared.
    void cancelAllOperations();

    RequestCallback onRequestFinished;
    RequestCallback onRequestFailed;
    // The share of the requests added since the queue was last empty that have ended, 0 to 1.
    std::function<void(float)> onProgress;
    void clearCallbacks();

private:
    void startWaiting();
    void cancel(const std::shared_ptr<HttpRequest>& request);
    void ended(const std::shared_ptr<HttpRequest>& request);
    // Reports an end back to this queue while it still exists.
    HttpClient::EndHandler endHandler();

    std::shared_ptr<HttpClient> m_client;
    int m_maxConcurrent { 4 };
    bool m_suspended { true };
    std::deque<std::shared_ptr<HttpRequest>> m_waiting;
    std::vector<std::shared_ptr<HttpRequest>> m_running;
    std::size_t m_total { 0 };
    std::size_t m_done { 0 };
    std::uint64_t m_order { 0 };
};

}
