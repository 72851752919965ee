#pragma once

// One HTTP transfer of the HttpClient: what to send, where a download goes, and what came back.
// Configure it on the main thread before it is started; callbacks and results are read on the
// main thread only, after the client has posted them there. Clearing the callbacks makes the
// request report nothing more, even when a report is already on its way.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net {

class HttpRequestQueue;

enum class FailureKind {
    None = 0,
    ConnectionFailure = 1,
    TimedOut = 2,
    AuthenticationNeeded = 3,
    Cancelled = 4,
    BadRequest = 5,
    Other = 6,
    // The reply is larger than the request's limit, or than the disk has free for a download.
    TooLarge = 7,
    // A problem on this machine (the temporary file cannot be opened, written or moved), not
    // the network's: trying again would fail the same way.
    LocalFailure = 8,
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    using Callback = std::function<void(HttpRequest&)>;

    static std::shared_ptr<HttpRequest> create(std::string url);
    explicit HttpRequest(std::string url);

    const std::string& url() const { return m_url; }
    const std::string& method() const { return m_method; }
    void setMethod(std::string method) { m_method = std::move(method); }
    const std::string& body() const { return m_body; }
    void setBody(std::string body) { m_body = std::move(body); }
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return m_requestHeaders; }
    void setRequestHeaders(std::vector<std::pair<std::string, std::string>> headers) { m_requestHeaders = std::move(headers); }

    // Seconds without a byte moving before the transfer fails as timed out.
    double inactivityTimeout() const { return m_inactivityTimeout; }
    void setInactivityTimeout(double seconds) { m_inactivityTimeout = seconds; }
    double connectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(double seconds) { m_connectTimeout = seconds; }
    // Once the reply has begun, a transfer that receives fewer than `bytesPerSecond` on average
    // over any `seconds` fails as timed out, so that a trickling peer cannot hold a slot for
    // ever; 0 switches the check off.
    double lowSpeedLimit() const { return m_lowSpeedLimit; }
    double lowSpeedTime() const { return m_lowSpeedTime; }
    void setLowSpeedLimit(double bytesPerSecond, double seconds)
    {
        m_lowSpeedLimit = bytesPerSecond;
        m_lowSpeedTime = seconds;
    }
    // However steadily the reply comes, the transfer fails as timed out once it has run for
    // `baseSeconds` plus its size (the bytes received or announced, whichever is more) at
    // `bytesPerSecond`, and never longer than `capSeconds`: a peer that trickles just fast enough
    // for the low-speed check holds a slot no longer than that. A cap of 0 switches it off.
    double deadlineBase() const { return m_deadlineBase; }
    double deadlineRate() const { return m_deadlineRate; }
    double deadlineCap() const { return m_deadlineCap; }
    void setOverallDeadline(double baseSeconds, double bytesPerSecond, double capSeconds)
    {
        m_deadlineBase = baseSeconds;
        m_deadlineRate = bytesPerSecond;
        m_deadlineCap = capSeconds;
    }
    // The most body bytes the transfer takes (-1 no limit); a download takes no more than the
    // file system of its temporary file has free either. A larger reply fails as TooLarge, as
    // soon as its Content-Length tells, else when the bytes pass the limit.
    std::int64_t maxResponseBytes() const { return m_maxResponseBytes; }
    void setMaxResponseBytes(std::int64_t bytes) { m_maxResponseBytes = bytes; }

    // A download: the body goes block by block into the temporary file (opened without
    // following links, private to the user) and is moved to the destination when it arrived
    // whole with a 2xx status. A non-2xx answer other than 404 fails the transfer and discards
    // the temporary file; a 404 finishes without writing anything. A Content-Length that is
    // present but not a number fails any transfer. Every attempt is sent once: when a kept-alive
    // connection dies before the reply, the transfer fails instead of being sent again.
    const std::filesystem::path& destinationPath() const { return m_destinationPath; }
    void setDestinationPath(std::filesystem::path path) { m_destinationPath = std::move(path); }
    const std::filesystem::path& temporaryPath() const { return m_temporaryPath; }
    void setTemporaryPath(std::filesystem::path path) { m_temporaryPath = std::move(path); }
    // With resuming on, a partial temporary file is continued with a "Range" request; the answer
    // is appended only when it is a 206 whose Content-Range starts at that offset.
    bool allowResume() const { return m_allowResume; }
    void setAllowResume(bool allow) { m_allowResume = allow; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    Callback onDataReceived;
    Callback onFinished;
    Callback onFailed;
    // Also keeps a queue from reporting the request.
    void clearCallbacks();
    bool callbacksCleared() const { return m_callbacksCleared; }

    // Results, valid once the request has ended.
    long responseStatus() const { return m_responseStatus; }
    const std::map<std::string, std::string>& responseHeaders() const { return m_responseHeaders; }
    // Header by lower-case name; empty when absent.
    std::string responseHeader(const std::string& lowerCaseName) const;
    // The body of a transfer without a destination. It keeps kBodySpare bytes of capacity past
    // its end, so that the JSON reader reads it where it lies; take it to move it on uncopied.
    const std::string& responseBody() const { return m_responseBody; }
    std::string takeResponseBody() { return std::move(m_responseBody); }
    static constexpr std::size_t kBodySpare = 64;
    FailureKind failure() const { return m_failure; }
    const std::string& errorText() const { return m_errorText; }
    // The errno of a download that could not be kept here (LocalFailure, or TooLarge for want of
    // disk space: ENOSPC); 0 otherwise.
    int systemError() const { return m_systemError; }

    // Progress of the body: bytes received by this transfer, the offset it resumed from, and the
    // whole length when known (offset included), else -1.
    std::int64_t receivedBytes() const { return m_receivedBytes; }
    std::int64_t resumedOffset() const { return m_resumedOffset; }
    std::int64_t expectedBytes() const { return m_expectedBytes; }
    // Fraction of the whole body, 0 to 1; -1 while the length is unknown.
    double progressFraction() const;

    enum class State { Idle, Queued, Running, Finished, Failed };
    State state() const { return m_state; }
    bool isEnded() const { return m_state == State::Finished || m_state == State::Failed; }

    // Cancels wherever the request waits or runs; it then fails as cancelled, unless its
    // callbacks were cleared first.
    void cancel();

private:
    friend class HttpClient;
    friend class HttpRequestQueue;

    std::string m_url;
    std::string m_method { "GET" };
    std::string m_body;
    std::vector<std::pair<std::string, std::string>> m_requestHeaders;
    double m_inactivityTimeout { 10 };
    double m_connectTimeout { 15 };
    double m_lowSpeedLimit { 0 };
    double m_lowSpeedTime { 0 };
    double m_deadlineBase { 0 };
    double m_deadlineRate { 0 };
    double m_deadlineCap { 0 };
    std::int64_t m_maxResponseBytes { -1 };
    std::filesystem::path m_destinationPath;
    std::filesystem::path m_temporaryPath;
    bool m_allowResume { false };
    int m_tag { 0 };

    long m_responseStatus { 0 };
    std::map<std::string, std::string> m_responseHeaders;
    std::string m_responseBody;
    FailureKind m_failure { FailureKind::None };
    std::string m_errorText;
    int m_systemError { 0 };
    std::int64_t m_receivedBytes { 0 };
    std::int64_t m_resumedOffset { 0 };
    std::int64_t m_expectedBytes { -1 };

    State m_state { State::Idle };
    bool m_callbacksCleared { false };
    std::uint64_t m_transferId { 0 };
    std::uint64_t m_queueOrder { 0 };
    std::function<void()> m_cancelHook;
    std::weak_ptr<HttpRequestQueue> m_queue;
};

}
