/*
 * Sends requests through a queue of limited width to a local server and checks how many run at
 * once, how failure and cancellation are reported, and what stays queued. The server's slow
 * handlers block at a gate guarded by one mutex and condition variable, so a test can hold
 * requests in flight and read the counts at a moment it chooses. Callbacks change the tests' plain
 * local variables, which works because posted reports run on the test's own thread inside
 * runUntil. A new queue stays idle until go(), so callbacks and operations are set up before it.
 */
#include "Platform/Net/HttpRequestQueue.h"
#include "tests/Net/TestLoop.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using net::FailureKind;
using net::HttpClient;
using net::HttpRequest;
using net::HttpRequestQueue;

// A server whose "/slow" requests wait at a gate, counting how many wait at once.
class GateServer {
public:
    GateServer()
    {
        m_server.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            ++m_current;
            m_peak = std::max(m_peak, m_current);
            m_changed.notify_all();
            // The wait releases the mutex, so further handlers can enter and be counted while this
            // one is held. Once m_open is true it stays true, and later requests pass straight
            // through.
            m_changed.wait(lock, [this] { return m_open; });
            --m_current;
            res.set_content("done", "text/plain");
        });
        m_server.Post("/broken", [](const httplib::Request&, httplib::Response& res) {
            // Announces 100 bytes, but the provider returns false before writing one, so the body
            // ends short and the request fails.
            res.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
        });
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~GateServer()
    {
        // The gate opens before stop and join, because a handler still waiting there would keep
        // the listening thread from ending.
        open();
        m_server.stop();
        m_thread.join();
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int waiting()
    {
        std::lock_guard lock(m_mutex);
        return m_current;
    }
    int peak()
    {
        std::lock_guard lock(m_mutex);
        return m_peak;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port { 0 };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_current { 0 };
    int m_peak { 0 };
    bool m_open { false };
};

std::shared_ptr<HttpRequest> post(const std::string& url)
{
    auto request = HttpRequest::create(url);
    request->setMethod("POST");
    return request;
}

TEST(HttpRequestQueueTest, WidthThreeNeverRunsAFourthAndAFailureLeavesTheRestRunning)
{
    // Declared first so that it is destroyed last: the poster and clock given to the client hold a
    // plain pointer to it.
    testing_support::TestLoop loop;
    GateServer server;
    auto client = HttpClient::create(loop.poster(), loop.clock());
    auto queue = HttpRequestQueue::create(client);
    queue->setMaxConcurrent(3);
    int finished = 0;
    int failed = 0;
    std::vector<float> progress;
    queue->onRequestFinished = [&](const auto& r) {
        EXPECT_EQ(r->responseBody(), "done");
        ++finished;
    };
    queue->onRequestFailed = [&](const auto&) { ++failed; };
    queue->onProgress = [&](float p) { progress.push_back(p); };

    // At width 3 this request and two slow ones start first. Its failure frees a place for a third
    // slow one, so three wait at the gate and 6 - 1 = 5 operations remain.
    queue->addOperation(post(server.url("/broken")));
    for (int i = 0; i < 5; ++i)
        queue->addOperation(post(server.url("/slow")));
    EXPECT_EQ(queue->runningCount(), 0u) << "a new queue is suspended";
    queue->go();
    EXPECT_EQ(queue->runningCount(), 3u);

    ASSERT_TRUE(loop.runUntil([&] { return failed == 1 && server.waiting() == 3; }));
    EXPECT_LE(queue->runningCount(), 3u);
    EXPECT_EQ(queue->operationCount(), 5u);
    server.open();
    ASSERT_TRUE(loop.runUntil([&] { return finished == 5; }));
    EXPECT_EQ(server.peak(), 3);
    EXPECT_EQ(queue->operationCount(), 0u);
    // The failure counts as progress too: 5 finished and 1 failed give 6 reports.
    ASSERT_EQ(progress.size(), 6u);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST(HttpRequestQueueTest, CancelAllFailsEveryRequestAsCancelledAndSkipsClearedOnes)
{
    testing_support::TestLoop loop;
    GateServer server;
    auto client = HttpClient::create(loop.poster(), loop.clock());
    auto queue = HttpRequestQueue::create(client);
    queue->setMaxConcurrent(2);
    std::vector<FailureKind> failures;
    queue->onRequestFailed = [&](const auto& r) { failures.push_back(r->failure()); };
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 4; ++i) {
        requests.push_back(post(server.url("/slow")));
        queue->addOperation(requests.back());
    }
    queue->go();
    ASSERT_TRUE(loop.runUntil([&] { return server.waiting() == 2; }));
    requests[3]->clearCallbacks(); // waiting, silenced
    queue->cancelAllOperations();
    ASSERT_TRUE(loop.runUntil([&] { return queue->operationCount() == 0; }));
    // Two requests were held at the closed gate and two were still queued; 4 cancelled less 1
    // silenced leaves 3 reports.
    EXPECT_EQ(failures, std::vector<FailureKind>(3, FailureKind::Cancelled));
}

}
