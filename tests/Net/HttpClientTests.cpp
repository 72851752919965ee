/*
 * Drives the HTTP client end to end over loopback, against the sample server with injected faults
 * or small servers built inside a test. The fixture ties together a test loop, a temporary folder,
 * the server and the client; the client posts its work to that loop and reads its time from it. A
 * test builds a request, starts it and pumps the loop until the completion callback has run, then
 * checks the failure kind, the status and the files left on disk. Time limits are tested by moving
 * the loop's clock, so a wait of many seconds costs little real time.
 */
#include "Platform/Net/HttpClient.h"
#include "tests/Net/TestLoop.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/TempFolder.h"
#include "tools/sample-server/SampleServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using net::FailureKind;
using net::HttpClient;
using net::HttpRequest;

// Reads the raw bytes, with no newline translation. A file that cannot be opened gives an empty
// string, so a comparison with expected content fails instead of throwing.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the old content. It makes no folders and reports no error, so the parent must exist;
// the tests use it to plant partial files before a transfer starts.
void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A loopback port that nothing listens on.
int closedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back. The socket never
    // listens, and closing it leaves the number without an owner, so connecting is refused.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Members are destroyed in reverse order, so the loop, declared first, outlives the client that
// holds its poster and clock.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here returns before the client is made; googletest then skips the test
        // body but still calls TearDown, where resetting an empty pointer does no harm.
        ASSERT_TRUE(m_server.start());
        m_client = HttpClient::create(m_loop.poster(), m_loop.clock());
    }
    void TearDown() override
    {
        // The fixture lets go of its client while the server and the loop are both still there.
        m_client.reset();
        m_server.stop();
    }

    // The relative path is also the key into the server's data().files(), so a test can fetch a
    // file and look up its expected bytes with the same string. The port is read at each call,
    // after SetUp has started the server.
    std::string fileUrl(const std::string& relative) const
    {
        return "http://127.0.0.1:" + std::to_string(m_server.filePort()) + "/kalvoria_saas/images/Demo/" + relative;
    }

    // Builds a resumable download without starting it, so a test can still change paths and
    // limits. The partial file sits at the top of the temporary folder and the result under
    // "dest". Two calls with the same name share both paths, which is how a second request finds
    // the part that the first one left.
    std::shared_ptr<HttpRequest> download(const std::string& relative, const std::string& name)
    {
        auto request = HttpRequest::create(fileUrl(relative));
        request->setMethod("POST");
        request->setRequestHeaders({ { "Content-Type", "applicatioin/bin;charset=UTF-8" } });
        request->setDestinationPath(m_folder.path() / "dest" / name);
        request->setTemporaryPath(m_folder.path() / (name + ".part"));
        request->setAllowResume(true);
        return request;
    }

    // True means that the completion callback ran, not that the transfer succeeded: failed
    // transfers complete too. Tests therefore assert on this first and check failure() separately.
    bool run(const std::shared_ptr<HttpRequest>& request)
    {
        bool ended = false;
        m_client->start(request, [&](const auto&) { ended = true; });
        return m_loop.runUntil([&] { return ended; });
    }

    testing_support::TestLoop m_loop;
    testing_support::TempFolder m_folder;
    sample::SampleServer m_server;
    std::shared_ptr<HttpClient> m_client;
};

TEST_F(HttpClientTest, PostsBodyAndHeadersAndKeepsTheReplyBody)
{
    httplib::Server echo;
    // Sends back the header and the body joined by a bar, so one comparison covers both. The odd
    // spelling of the content type must come back unchanged.
    echo.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    // One request per connection: the server closes it after the reply, so no idle kept-alive
    // connection occupies a worker when the server is stopped and its thread joined.
    echo.set_keep_alive_max_count(1);
    // Binding comes before the thread starts, so the port number is known here without waiting for
    // the thread.
    int port = echo.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { echo.listen_after_bind(); });

    auto request = HttpRequest::create("http://127.0.0.1:" + std::to_string(port) + "/echo");
    request->setMethod("POST");
    request->setBody("{\"a\":\"b\"}");
    request->setRequestHeaders({ { "Content-Type", "applicatioin/bin;charset=UTF-8" } });
    // Counts onFinished apart from the completion callback that run() waits for; the request's own
    // callback must come exactly once.
    int finished = 0;
    request->onFinished = [&](HttpRequest&) { ++finished; };
    ASSERT_TRUE(run(request));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(request->failure(), FailureKind::None);
    EXPECT_EQ(request->responseStatus(), 200);
    EXPECT_EQ(request->responseBody(), "applicatioin/bin;charset=UTF-8|{\"a\":\"b\"}");
    echo.stop();
    thread.join();
}

TEST_F(HttpClientTest, SendsCookiesBackUntilCleared)
{
    httplib::Server server;
    server.Post("/set", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "JSESSIONID=abc; Path=/");
        res.set_content("ok", "text/plain");
    });
    // Replies with the Cookie header it received. httplib gives an empty string for a missing
    // header, so an empty reply means that no cookie was sent.
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    server.set_keep_alive_max_count(1);
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    auto make = [&](const char* path) {
        auto request = HttpRequest::create("http://127.0.0.1:" + std::to_string(port) + path);
        request->setMethod("POST");
        return request;
    };
    // The reply's Set-Cookie must be kept by the client, not by the request: the next request is a
    // new object and still has to send it.
    ASSERT_TRUE(run(make("/set")));
    auto echoed = make("/echo");
    ASSERT_TRUE(run(echoed));
    EXPECT_EQ(echoed->responseBody(), "JSESSIONID=abc");

    // Clearing acts on the same client, so the request after it differs from the earlier echo just
    // in the cookie store.
    m_client->clearCookies();
    auto afterClear = make("/echo");
    ASSERT_TRUE(run(afterClear));
    EXPECT_EQ(afterClear->responseBody(), "");
    server.stop();
    thread.join();
}

TEST_F(HttpClientTest, DownloadMovesTheWholeFileIntoPlaceAndReportsBoundedProgress)
{
    auto request = download("library/vedio/tour.mp4", "tour.mp4");
    std::vector<double> fractions;
    // Called as data arrives; the fractions are checked after the run, together with the final
    // value of 1.
    request->onDataReceived = [&](HttpRequest& r) { fractions.push_back(r.progressFraction()); };
    ASSERT_TRUE(run(request));
    ASSERT_EQ(request->failure(), FailureKind::None) << request->errorText();
    // EXPECT_TRUE on a comparison, rather than EXPECT_EQ, keeps a mismatch from printing the whole
    // binary file into the test log.
    EXPECT_TRUE(readFile(request->destinationPath()) == m_server.data().files().at("library/vedio/tour.mp4"));
    EXPECT_FALSE(fs::exists(request->temporaryPath()));
    // Without this, an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(fractions.empty());
    for (double f : fractions) {
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 1.0);
    }
    EXPECT_DOUBLE_EQ(request->progressFraction(), 1.0);
}

// A cache on a file system of its own (a tmpfs) and the destination on another: the file lands
// whole, with nothing left beside it or in the cache.
TEST_F(HttpClientTest, ADownloadLandsAcrossFileSystems)
{
    // Mounting needs a mount namespace of the test's own. Where there is none, the test returns
    // early and counts as passed.
    if (!testing_support::inOwnMountNamespace())
        return;
    testing_support::mountSmallFileSystem(m_folder.path() / "cache", 16 * 1024 * 1024);
    auto request = download("library/vedio/tour.mp4", "tour.mp4");
    // Just the partial file moves to the mounted file system; the destination stays under the
    // temporary folder. A rename cannot cross file systems, so the bytes have to be copied over.
    request->setTemporaryPath(m_folder.path() / "cache" / "tour.mp4.part");
    ASSERT_TRUE(run(request));
    ASSERT_EQ(request->failure(), FailureKind::None) << request->errorText();
    EXPECT_TRUE(readFile(request->destinationPath()) == m_server.data().files().at("library/vedio/tour.mp4"));
    EXPECT_FALSE(fs::exists(request->temporaryPath()));
    // Counts the regular files in the destination folder. A leftover working copy beside tour.mp4
    // would make it two.
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(m_folder.path() / "dest"))
        entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1u);
}

// A download that this machine cannot keep tells why: no room in the cache or at the destination,
// or a destination that is read-only.
TEST_F(HttpClientTest, ADownloadThatCannotBeKeptHereTellsItsErrno)
{
    if (!testing_support::inOwnMountNamespace())
        return;
    // "mounted" names the folder, cache or dest, that gets the restricted file system; the other
    // one stays an ordinary folder. The first two cases share ENOSPC but differ in failure kind,
    // so the kind tells which side ran out of room.
    struct Case {
        const char* name;
        const char* mounted;
        bool readOnly;
        FailureKind failure;
        int error;
    };
    const Case cases[] = {
        {"a full cache", "cache", false, FailureKind::TooLarge, ENOSPC},
        {"a full destination", "dest", false, FailureKind::LocalFailure, ENOSPC},
        {"a read-only destination", "dest", true, FailureKind::LocalFailure, EROFS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = m_folder.path() / c.name / c.mounted;
        if (c.readOnly) {
            // The folder has to exist before it becomes read-only, since nothing can be created in
            // it afterwards.
            fs::create_directories(folder);
            testing_support::mountReadOnly(folder);
        } else {
            testing_support::mountSmallFileSystem(folder, 64 * 1024);
            testing_support::fillFileSystem(folder, 0);
        }
        auto request = download("library/vedio/tour.mp4", "tour.mp4");
        // Each case has a folder of its own, named after it, so no mount or partial file carries
        // over into the next case.
        request->setDestinationPath(m_folder.path() / c.name / "dest" / "tour.mp4");
        request->setTemporaryPath(m_folder.path() / c.name / "cache" / "tour.mp4.part");
        // In the two destination cases nothing has made the cache folder yet. Without it the
        // transfer would fail on opening its partial file, before it ever reached the destination.
        fs::create_directories(request->temporaryPath().parent_path());
        ASSERT_TRUE(run(request));
        EXPECT_EQ(request->failure(), c.failure) << request->errorText();
        EXPECT_EQ(request->systemError(), c.error);
        EXPECT_FALSE(fs::exists(request->destinationPath()));
    }
}

TEST_F(HttpClientTest, ResumeAppendsOnMatching206)
{
    const std::string& whole = m_server.data().files().at("library/vedio/tour.mp4");
    auto request = download("library/vedio/tour.mp4", "tour.mp4");
    // The planted part is a true prefix of the file, so appending the rest gives the whole again.
    // For a file of N bytes the request asks for "bytes=1000-", receives N - 1000 bytes and
    // reports an offset of 1000.
    writeFile(request->temporaryPath(), whole.substr(0, 1000));
    ASSERT_TRUE(run(request));
    ASSERT_EQ(request->failure(), FailureKind::None) << request->errorText();
    EXPECT_EQ(request->responseStatus(), 206);
    EXPECT_EQ(request->resumedOffset(), 1000);
    EXPECT_EQ(request->receivedBytes(), std::int64_t(whole.size() - 1000));
    EXPECT_TRUE(readFile(request->destinationPath()) == whole);
    // The log shows what was asked for on the wire. The right file alone would not prove a resume,
    // as a full download gives the same bytes.
    EXPECT_EQ(m_server.requestLog().back().range, "bytes=1000-");
}

TEST_F(HttpClientTest, ResumeStartsOverWhenTheServerAnswers200OrAnotherRange)
{
    httplib::Server server;
    std::string whole(5000, 'x');
    // A pattern that repeats every 23 letters, A to W, makes bytes written at a wrong offset show
    // up in the comparison; a single repeated letter would hide them.
    for (size_t i = 0; i < whole.size(); ++i)
        whole[i] = char('A' + i % 23);
    // httplib applies a request's Range on its own; these handlers stand for servers that do not.
    server.Post("/full", [&](const httplib::Request& req, httplib::Response& res) {
        const_cast<httplib::Request&>(req).ranges.clear();
        res.status = 200;
        res.set_header("Content-Length", std::to_string(whole.size()));
        // The provider reads from "whole" by reference while the server thread runs, so the string
        // must live until the join at the end of the test.
        res.set_content_provider(whole.size(), "application/octet-stream", [&](size_t offset, size_t length, httplib::DataSink& sink) {
            sink.write(whole.data() + offset, length);
            return true;
        });
    });
    server.Post("/otherRange", [&](const httplib::Request& req, httplib::Response& res) {
        const_cast<httplib::Request&>(req).ranges.clear();
        res.status = 206;
        // The body matches its header, 4990 bytes starting at offset 10, so the one thing wrong is
        // that the range is not the one requested.
        res.set_header("Content-Range", "bytes 10-4999/5000");
        res.set_content(whole.substr(10), "application/octet-stream");
    });
    server.set_keep_alive_max_count(1);
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });

    auto ignoring = HttpRequest::create("http://127.0.0.1:" + std::to_string(port) + "/full");
    ignoring->setMethod("POST");
    ignoring->setDestinationPath(m_folder.path() / "full.bin");
    ignoring->setTemporaryPath(m_folder.path() / "full.part");
    ignoring->setAllowResume(true);
    // These 19 bytes are not the start of the real content. A 200 carries the whole body, so they
    // must be thrown away: appending would give 5019 bytes, and the offset must be reported as 0.
    writeFile(ignoring->temporaryPath(), "stale partial bytes");
    ASSERT_TRUE(run(ignoring));
    ASSERT_EQ(ignoring->failure(), FailureKind::None) << ignoring->errorText();
    EXPECT_EQ(ignoring->resumedOffset(), 0);
    EXPECT_TRUE(readFile(ignoring->destinationPath()) == whole);

    auto mismatched = HttpRequest::create("http://127.0.0.1:" + std::to_string(port) + "/otherRange");
    mismatched->setMethod("POST");
    mismatched->setDestinationPath(m_folder.path() / "other.bin");
    mismatched->setTemporaryPath(m_folder.path() / "other.part");
    mismatched->setAllowResume(true);
    // With five bytes on disk the resume starts at offset 5, but the reply starts at 10. Appending
    // it would lose bytes 5 to 9, so the transfer must fail and drop the part as well.
    writeFile(mismatched->temporaryPath(), "12345");
    ASSERT_TRUE(run(mismatched));
    EXPECT_NE(mismatched->failure(), FailureKind::None);
    EXPECT_FALSE(fs::exists(mismatched->destinationPath()));
    EXPECT_FALSE(fs::exists(mismatched->temporaryPath())) << "the next attempt starts from scratch";
    server.stop();
    thread.join();
}

TEST_F(HttpClientTest, ServerErrorFailsTheDownloadAndDiscardsThePartialFile)
{
    // The error reply has a body of 4000 bytes, which must end up neither in the partial file nor
    // at the destination.
    m_server.setPathFault("guide.pdf", sample::Fault::httpError(500, std::string(4000, 'e')));
    auto request = download("library/pdf/guide.pdf", "guide.pdf");
    writeFile(request->temporaryPath(), "%PDF-partial");
    ASSERT_TRUE(run(request));
    EXPECT_EQ(request->failure(), FailureKind::Other);
    EXPECT_EQ(request->responseStatus(), 500);
    EXPECT_FALSE(fs::exists(request->destinationPath()));
    EXPECT_FALSE(fs::exists(request->temporaryPath()));
}

TEST_F(HttpClientTest, NotFoundFinishesWithoutWritingAFile)
{
    auto request = download("library/pdf/missing.pdf", "missing.pdf");
    ASSERT_TRUE(run(request));
    // A 404 counts as a finished transfer, not a failed one. Code that uses the client must look
    // at responseStatus() as well as failure() before it expects a file.
    EXPECT_EQ(request->failure(), FailureKind::None);
    EXPECT_EQ(request->responseStatus(), 404);
    EXPECT_FALSE(fs::exists(request->destinationPath()));
    EXPECT_FALSE(fs::exists(request->temporaryPath()));
}

TEST_F(HttpClientTest, DroppedConnectionKeepsThePartForResuming)
{
    // The fault applies to one request, so the first download breaks off and the second, for the
    // same path, is served normally.
    m_server.setPathFault("tour.mp4", sample::Fault::drop().firstTimes(1));
    auto first = download("library/vedio/tour.mp4", "tour.mp4");
    ASSERT_TRUE(run(first));
    EXPECT_EQ(first->failure(), FailureKind::ConnectionFailure);
    EXPECT_FALSE(fs::exists(first->destinationPath()));
    ASSERT_TRUE(fs::exists(first->temporaryPath()));
    // The kept part may be read and written by its owner alone: masked with perms::all, the mode
    // must be exactly 0600.
    EXPECT_EQ(fs::status(first->temporaryPath()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The size is taken now because the second download moves the part away. It is the offset at
    // which that download must resume.
    auto kept = fs::file_size(first->temporaryPath());
    EXPECT_GT(kept, 0u);

    auto second = download("library/vedio/tour.mp4", "tour.mp4");
    ASSERT_TRUE(run(second));
    ASSERT_EQ(second->failure(), FailureKind::None) << second->errorText();
    EXPECT_EQ(second->resumedOffset(), std::int64_t(kept));
    EXPECT_TRUE(readFile(second->destinationPath()) == m_server.data().files().at("library/vedio/tour.mp4"));
}

TEST_F(HttpClientTest, InactivityTimeOutReadsTheInjectedClock)
{
    m_server.setPathFault("guide.pdf", sample::Fault::stall(30));
    auto request = download("library/pdf/guide.pdf", "guide.pdf");
    request->setInactivityTimeout(20);
    bool ended = false;
    m_client->start(request, [&](const auto&) { ended = true; });
    // Waits until the server has logged the request, so the clock does not jump before the
    // transfer is on the wire.
    ASSERT_TRUE(m_loop.runUntil([&] { return !m_server.requestLog().empty(); }));
    m_loop.advance(19);
    // Gives the client 0.3 s to end the transfer too early. The result is not asserted, because
    // running out of time is the expected outcome here; the next line checks the flag.
    m_loop.runUntil([&] { return ended; }, 0.3);
    EXPECT_FALSE(ended) << "19 s of silence are within the limit";
    // Brings the silence to 21 s, just past the limit of 20.
    m_loop.advance(2);
    ASSERT_TRUE(m_loop.runUntil([&] { return ended; }));
    EXPECT_EQ(request->failure(), FailureKind::TimedOut);
}

namespace {

// A loopback server that takes one connection at a time, with no room for more in its queue:
// it holds the reply to the first until released, then lets a bare connection that waits in
// the queue go and answers the next one. A transfer handed over while the queue is full waits
// for its connection until then.
class OneAtATimeServer {
public:
    OneAtATimeServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // With a backlog of 0, Linux still lets one finished connection wait to be accepted. That
        // is the place fillTheQueue() takes.
        listen(m_listener, 0);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, since the thread uses the listener set up above. It accepts three
        // connections in a fixed order: the held one, the filler, which it closes unanswered, and
        // the queued transfer.
        m_thread = std::thread([this] {
            answer("slow", true);
            close(accept(m_listener, nullptr, nullptr));
            answer("queued", false);
        });
    }
    ~OneAtATimeServer()
    {
        // The order matters. Releasing first frees a thread that is holding its reply, and the
        // shutdown wakes one blocked in accept, so the join can return. The listener is closed
        // after the join, while no thread uses it.
        release();
        shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        close(m_listener);
        if (m_filler >= 0)
            close(m_filler);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path; }
    // Takes the queue's one place once the first connection has been accepted.
    void fillTheQueue()
    {
        // Without this wait the filler could be accepted first and take the slow transfer's place.
        // A promise gives out its future once, so this method may be called once per server.
        m_accepted.get_future().wait();
        m_filler = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(m_port));
        connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    void release()
    {
        // Both a test and the destructor call this, and setting a promise twice throws, so the
        // second call must do nothing.
        std::call_once(m_released, [this] { m_release.set_value(); });
    }

private:
    void answer(const std::string& body, bool held)
    {
        int connection = accept(m_listener, nullptr, nullptr);
        // Signalled before the check for a failed accept, so that a thread waiting in
        // fillTheQueue() is let go in that case too.
        if (held)
            m_accepted.set_value();
        if (connection < 0)
            return;
        std::string request;
        char buffer[1024];
        // Reads up to the blank line that ends the headers, which may arrive in several pieces. A
        // body would be ignored; the requests sent here have none.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = read(connection, buffer, sizeof buffer);
            if (got <= 0)
                break;
            request.append(buffer, size_t(got));
        }
        if (held)
            m_release.get_future().wait();
        // Announcing the close and then closing keeps the client from reusing this connection, so
        // the queued transfer needs one of its own.
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        (void)write(connection, reply.data(), reply.size());
        close(connection);
    }

    int m_listener = -1;
    int m_filler = -1;
    int m_port = 0;
    std::promise<void> m_accepted;
    std::promise<void> m_release;
    std::once_flag m_released;
    std::thread m_thread;
};

}

// A transfer queued behind a slow one for its connection, under a clock that jumps past its
// time-out meanwhile: the time-out counts from its start on the wire, and it gets its reply.
TEST_F(HttpClientTest, ATransferWaitingForItsConnectionDoesNotTimeOut)
{
    OneAtATimeServer server;
    // The transfer thread reads the clock on each of its rounds.
    std::atomic<int> reads {0};
    // A client separate from the fixture's, whose clock also counts its reads. The counter is
    // atomic because the transfer thread raises it while the test thread polls it.
    auto client = HttpClient::create(m_loop.poster(), [&] {
        ++reads;
        return m_loop.now();
    });
    // Waits for the given number of further clock reads, which shows that the transfer thread has
    // been round again and seen the current state.
    auto rounds = [&](int count) {
        int from = reads;
        return m_loop.runUntil([&] { return reads >= from + count; });
    };
    int ended = 0;
    auto slow = HttpRequest::create(server.url("slow"));
    slow->setInactivityTimeout(1000);
    client->start(slow, [&](const auto&) { ++ended; });
    server.fillTheQueue();
    auto queued = HttpRequest::create(server.url("queued"));
    queued->setInactivityTimeout(10);
    client->start(queued, [&](const auto&) { ++ended; });
    ASSERT_TRUE(rounds(3));
    // Jumps 100 s, past the queued transfer's limit of 10 but well within the slow one's 1000.
    // Rounds before the jump let the client take up the queued transfer; rounds after it give a
    // wrong time-out the chance to fire.
    m_loop.advance(100);
    ASSERT_TRUE(rounds(3));
    server.release();
    ASSERT_TRUE(m_loop.runUntil([&] { return ended == 2; }, 30));
    EXPECT_EQ(slow->failure(), FailureKind::None) << slow->errorText();
    EXPECT_EQ(queued->failure(), FailureKind::None) << queued->errorText();
    EXPECT_EQ(queued->responseBody(), "queued");
}

TEST_F(HttpClientTest, TrickleKeepsATransferAliveBeyondTheLimit)
{
    m_server.setPathFault("tour.mp4", sample::Fault::trickle(20000, 40)); // blocks far enough apart to arrive one by one
    auto request = download("library/vedio/tour.mp4", "tour.mp4");
    request->setInactivityTimeout(5);
    int blocks = 0;
    // Each block comes within the limit; together they exceed it. A block read in two parts can
    // report twice before the transfer thread notes the second part, so each report moves the
    // clock less than half the limit.
    request->onDataReceived = [&](HttpRequest&) {
        ++blocks;
        // Two reports in a row add 4 s, still under the limit of 5. Three blocks add 6 s, which is
        // why more than two are required below: by then the total has passed the limit.
        m_loop.advance(2);
    };
    ASSERT_TRUE(run(request));
    EXPECT_EQ(request->failure(), FailureKind::None) << request->errorText();
    EXPECT_GT(blocks, 2);
}

TEST_F(HttpClientTest, RepliesOverTheLimitFailAndLeaveNoPartialFile)
{
    // Known from the length of a resumed download: nothing more is read, the old part goes too.
    auto known = download("library/vedio/tour.mp4", "tour.mp4");
    known->setMaxResponseBytes(100000);
    // The part makes the request a resume, so the size limit has to be held against the whole file
    // and the old bytes must go when it fails.
    writeFile(known->temporaryPath(), "partial");
    ASSERT_TRUE(run(known));
    EXPECT_EQ(known->failure(), FailureKind::TooLarge) << known->errorText();
    EXPECT_FALSE(fs::exists(known->temporaryPath()));
    EXPECT_FALSE(fs::exists(known->destinationPath()));

    // Without a length, from the bytes: an endless body, downloaded or kept in memory.
    m_server.setPathFault("guide.pdf", sample::Fault::endless());
    auto endless = download("library/pdf/guide.pdf", "guide.pdf");
    endless->setMaxResponseBytes(1 << 20);
    ASSERT_TRUE(run(endless));
    EXPECT_EQ(endless->failure(), FailureKind::TooLarge);
    EXPECT_FALSE(fs::exists(endless->temporaryPath()));
    auto message = HttpRequest::create(fileUrl("library/pdf/guide.pdf"));
    message->setMethod("POST");
    message->setRequestHeaders({ { "Content-Type", "applicatioin/bin;charset=UTF-8" } });
    // The same endless reply without a destination is collected in memory. It must fail too, and
    // what was kept may not exceed the limit of 4096 bytes.
    message->setMaxResponseBytes(4096);
    ASSERT_TRUE(run(message));
    EXPECT_EQ(message->failure(), FailureKind::TooLarge);
    EXPECT_LE(message->responseBody().size(), 4096u);
}

TEST_F(HttpClientTest, LyingAndUnparsableLengthsFailTheTransfer)
{
    struct Case {
        sample::Fault fault;
        FailureKind failure;
    };
    const Case cases[] = {
        { sample::Fault::lyingLength(100), FailureKind::ConnectionFailure },
        { sample::Fault::badLength("12abc"), FailureKind::Other },
        { sample::Fault::badLength("99999999999999999999999"), FailureKind::Other },
        { sample::Fault::badLength("-5"), FailureKind::Other },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index);
        m_server.setPathFault("guide.pdf", c.fault);
        // Each case writes to a name of its own. With a shared name, a part kept by one case would
        // be resumed by the next and change its request. The index is raised here, after the trace
        // has recorded it.
        auto request = download("library/pdf/guide.pdf", "guide" + std::to_string(index++) + ".pdf");
        ASSERT_TRUE(run(request));
        EXPECT_EQ(request->failure(), c.failure) << request->errorText();
        EXPECT_FALSE(fs::exists(request->destinationPath()));
    }
}

TEST_F(HttpClientTest, AReplyBelowTheLowSpeedLimitFailsWhileASlowSteadyOneArrives)
{
    m_server.setPathFault("guide.pdf", sample::Fault::trickle(1, 10));
    auto slow = download("library/pdf/guide.pdf", "guide.pdf");
    slow->setInactivityTimeout(15);
    slow->setLowSpeedLimit(256, 15);
    // One second per report keeps the 15 s inactivity limit from being reached between blocks, so
    // the low-speed limit of 256 bytes a second is what has to end the transfer.
    slow->onDataReceived = [&](HttpRequest&) { m_loop.advance(1); }; // a byte or so a second
    ASSERT_TRUE(run(slow));
    EXPECT_EQ(slow->failure(), FailureKind::TimedOut);
    // Both limits fail as TimedOut; the wording of the error tells which one acted.
    EXPECT_NE(slow->errorText().find("slower"), std::string::npos) << slow->errorText();

    m_server.setPathFault("tour.mp4", sample::Fault::trickle(20000, 10));
    auto steady = download("library/vedio/tour.mp4", "tour.mp4");
    steady->setInactivityTimeout(15);
    steady->setLowSpeedLimit(256, 15);
    steady->onDataReceived = [&](HttpRequest&) { m_loop.advance(4); }; // 5000 bytes a second
    ASSERT_TRUE(run(steady));
    EXPECT_EQ(steady->failure(), FailureKind::None) << steady->errorText();
}

TEST_F(HttpClientTest, AnOverallDeadlineEndsAReplyThatKeepsComingButNeverEnds)
{
    // The first block, then nothing for far longer than the test: neither inactivity nor a low
    // speed ends it here, only the deadline, which grows with the announced size up to its cap.
    struct Case {
        const char* path;
        double rate;  // bytes a second the size is granted at
        double early; // seconds of the clock within the deadline
        double late;  // seconds past it
    };
    const std::int64_t pdfSize = std::int64_t(m_server.data().files().at("library/pdf/guide.pdf").size());
    const Case cases[] = {
        { "library/pdf/guide.pdf", double(pdfSize) / 10, 14, 16 }, // 5 s and the size's 10 s
        { "library/vedio/tour.mp4", 1, 29, 31 },                   // a huge allowance, capped at 30 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string name = fs::path(c.path).filename().string();
        m_server.setPathFault(name, sample::Fault::trickle(100, 600000));
        auto request = download(c.path, name);
        // Far beyond the 31 s that the clock moves at most, so inactivity cannot be what ends the
        // transfer.
        request->setInactivityTimeout(1000);
        // Arguments are the base, the rate and the cap. At a tenth of its size per second the PDF
        // gets 5 + 10 = 15 s, so 14 is within and 16 past. At one byte a second the video's
        // allowance exceeds the cap, so 30 applies and 29 and 31 lie on either side.
        request->setOverallDeadline(5, c.rate, 30);
        bool ended = false;
        bool received = false;
        request->onDataReceived = [&](HttpRequest&) { received = true; };
        m_client->start(request, [&](const auto&) { ended = true; });
        // The first block means that the headers, and with them the announced size, have arrived
        // before the clock moves.
        ASSERT_TRUE(m_loop.runUntil([&] { return received; }));
        m_loop.advance(c.early);
        m_loop.runUntil([&] { return ended; }, 0.3);
        EXPECT_FALSE(ended) << "within the deadline";
        // Adds just the difference, as the clock already stands at "early": for the PDF 14 + 2 =
        // 16.
        m_loop.advance(c.late - c.early);
        ASSERT_TRUE(m_loop.runUntil([&] { return ended; }));
        EXPECT_EQ(request->failure(), FailureKind::TimedOut);
        EXPECT_NE(request->errorText().find("deadline"), std::string::npos) << request->errorText();
    }
}

TEST_F(HttpClientTest, AnAttemptIsSentOnceWhenAKeptAliveConnectionDiesBeforeTheReply)
{
    // A successful download first, so that a kept-alive connection is there for the next request
    // to use.
    auto first = download("product/p1-1.png", "p1-1.png");
    ASSERT_TRUE(run(first));
    ASSERT_EQ(first->failure(), FailureKind::None);
    m_server.setPathFault("guide.pdf", sample::Fault::resetBeforeReply());
    auto request = download("library/pdf/guide.pdf", "guide.pdf");
    ASSERT_TRUE(run(request));
    EXPECT_EQ(request->failure(), FailureKind::ConnectionFailure);
    auto log = m_server.requestLog();
    // One entry for each download. A silent resend would add a third, and the server would have
    // seen one attempt twice.
    ASSERT_EQ(log.size(), 2u) << "libcurl sends it again on a fresh connection unless told not to";
    EXPECT_EQ(log[0].connection, log[1].connection) << "the second request went on the kept-alive connection";
}

TEST_F(HttpClientTest, APartialFileThatCannotBeOpenedIsALocalFailureAndNoLinkIsFollowed)
{
    auto outside = m_folder.path() / "outside.txt";
    writeFile(outside, "keep me");
    auto linked = download("product/p1-1.png", "linked.png");
    // The link stands where the partial file goes and points at a file outside. Writing through it
    // would overwrite that file's text.
    fs::create_symlink(outside, linked->temporaryPath());
    ASSERT_TRUE(run(linked));
    EXPECT_EQ(linked->failure(), FailureKind::None) << linked->errorText();
    EXPECT_EQ(readFile(outside), "keep me") << "a link in the partial file's place is replaced, never followed";
    EXPECT_TRUE(readFile(linked->destinationPath()) == m_server.data().files().at("product/p1-1.png"));

    auto nowhere = download("product/p1-1.png", "nowhere.png");
    // The partial file's folder does not exist, so opening it fails on this machine; the client is
    // expected to report that rather than create the folder.
    nowhere->setTemporaryPath(m_folder.path() / "no such folder" / "nowhere.part");
    ASSERT_TRUE(run(nowhere));
    EXPECT_EQ(nowhere->failure(), FailureKind::LocalFailure) << nowhere->errorText();
    EXPECT_FALSE(fs::exists(nowhere->destinationPath()));
}

TEST_F(HttpClientTest, CancelFailsAsCancelledUnlessCallbacksWereCleared)
{
    // Matches both downloads below by extension and holds their replies back, so each cancel comes
    // while its transfer is still unfinished.
    m_server.setPathFault(".pdf", sample::Fault::stall(30));
    auto reported = download("library/pdf/guide.pdf", "a.pdf");
    int failures = 0;
    reported->onFailed = [&](HttpRequest& r) {
        ++failures;
        EXPECT_EQ(r.failure(), FailureKind::Cancelled);
    };
    bool ended = false;
    m_client->start(reported, [&](const auto&) { ended = true; });
    reported->cancel();
    ASSERT_TRUE(m_loop.runUntil([&] { return ended; }));
    EXPECT_EQ(failures, 1);

    auto silent = download("library/pdf/guide.pdf", "b.pdf");
    silent->onFailed = [&](HttpRequest&) { ++failures; };
    ended = false;
    m_client->start(silent, [&](const auto&) { ended = true; });
    // Drops the request's own callbacks, not the completion passed to start(): that one must still
    // run, or the wait below would never end. The failure count staying at 1 shows that onFailed
    // was not called.
    silent->clearCallbacks();
    silent->cancel();
    ASSERT_TRUE(m_loop.runUntil([&] { return ended; }));
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(silent->callbacksCleared());
}

TEST_F(HttpClientTest, RefusedConnectionAndBadUrlAreFailureKinds)
{
    auto refused = HttpRequest::create("http://127.0.0.1:" + std::to_string(closedPort()) + "/x");
    ASSERT_TRUE(run(refused));
    EXPECT_EQ(refused->failure(), FailureKind::ConnectionFailure);

    // An unsupported scheme is reported as a bad request, distinct from a connection failure, and
    // it still completes through the callback, so run() returns true.
    auto other = HttpRequest::create("ftp://127.0.0.1/file");
    ASSERT_TRUE(run(other));
    EXPECT_EQ(other->failure(), FailureKind::BadRequest);
}

}
