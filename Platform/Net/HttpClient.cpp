/*
 * Runs HTTP transfers on a thread of its own with libcurl's multi interface and reports back to
 * the main loop through the poster it was given. The main thread keeps the requests in m_active,
 * copies what a transfer needs out of the request and queues commands; the transfer thread owns
 * m_transfers and the easy handles, and sends values back under the transfer's id. A reply's head
 * is judged once, in decide, before its body goes to memory, to a temporary file or nowhere. Each
 * transfer ends in complete, whose report deliver writes into the request before the callbacks
 * run.
 */
#include "Platform/Net/HttpClient.h"

#include "Platform/Foundation/FileManager.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

namespace net {

namespace fs = std::filesystem;

// What the transfer thread hands to the main loop, by value, when a transfer ends.
struct HttpClient::Report {
    std::uint64_t id { 0 };
    long status { 0 };
    std::map<std::string, std::string> headers;
    std::string body;
    FailureKind failure { FailureKind::None };
    std::string errorText;
    // An errno value when this machine caused the failure, otherwise 0.
    int systemError { 0 };
    // Body bytes of this attempt only; the bytes a resumed download already had are in resumed.
    std::int64_t received { 0 };
    std::int64_t resumed { 0 };
    // Size of the whole body, including the resumed part, or -1 when the server gave no length.
    std::int64_t expected { -1 };
};

// The latest progress of one transfer: the transfer thread writes it, the main loop reads it, and
// at most one progress report is on its way at a time.
struct HttpClient::ProgressCell {
    // True from the posting of a progress task until that task begins to run on the main loop.
    std::atomic<bool> pending { false };
    std::atomic<std::int64_t> received { 0 };
    std::atomic<std::int64_t> resumed { 0 };
    std::atomic<std::int64_t> expected { -1 };
};

// One transfer as the transfer thread sees it: filled in from the request on the main thread, then
// handed over and touched by the transfer thread only (but for progress, see ProgressCell).
struct HttpClient::Transfer {
    // A plain pointer is enough: the client's destructor joins the thread and drops its transfers
    // before the client goes away.
    HttpClient* client { nullptr };
    std::uint64_t id { 0 };
    CURL* easy { nullptr };
    curl_slist* headerList { nullptr };
    std::string url;
    std::string method;
    std::string body;
    fs::path destination;
    fs::path temporary;
    bool allowResume { false };
    double connectTimeout { 15 };
    double inactivityTimeout { 10 };
    // Counted from the request's start on the wire (its connection made): a transfer waiting for
    // a connection, behind others, is not one whose server went silent.
    double lastActivity { 0 };
    // Totals at the last progress callback; a change in either direction counts as activity, so a
    // long upload is not taken for silence.
    curl_off_t lastDown { 0 };
    curl_off_t lastUp { 0 };
    double lowSpeedLimit { 0 };
    double lowSpeedTime { 0 };
    double windowStart { -1 }; // the low-speed window opens with the reply's first byte
    double startedAt { 0 };
    // Together these give the time limit computed in deadlineOf; a cap of 0 turns the limit off.
    double deadlineBase { 0 };
    double deadlineRate { 0 };
    double deadlineCap { 0 };
    // Value of replyBytes when the current low-speed window opened, so the difference is what
    // arrived within the window.
    std::int64_t windowBytes { 0 };
    std::int64_t replyBytes { 0 }; // header and body bytes received
    std::int64_t maxBytes { -1 };
    // Free space measured when the reply's head was judged, or -1 when it could not be found out.
    std::int64_t diskFree { -1 };
    bool sent { false }; // the request went on the wire: its connection is made
    // Set by a callback that ends the transfer; it wins over the code libcurl then reports.
    FailureKind abortKind { FailureKind::None };
    std::string abortText;
    int abortError { 0 };

    long status { 0 };
    std::map<std::string, std::string> headers;
    std::string responseBody;
    // Set once decide has run, so that the head is judged a single time, whichever callback gets
    // there first.
    bool decided { false };
    bool discardBody { false };
    bool statusRefused { false };  // a download answered outside 2xx other than 404
    std::FILE* file { nullptr };
    // Length of the partial file asked to be continued; it returns to 0 when the server sends the
    // whole file instead.
    std::int64_t resumeOffset { 0 };
    std::int64_t received { 0 };
    std::int64_t expected { -1 };
    std::shared_ptr<ProgressCell> progress = std::make_shared<ProgressCell>();
    // libcurl writes into this buffer during the transfer, so it has to live as long as the easy
    // handle and keep its size.
    std::string errorBuffer = std::string(CURL_ERROR_SIZE, '\0');

    // `error`: the errno of a failure of this machine's.
    void abort(FailureKind kind, std::string text, int error = 0)
    {
        // The first reason stands: later failures are mostly results of the first one and would
        // hide it.
        if (abortKind != FailureKind::None)
            return;
        abortKind = kind;
        abortText = std::move(text);
        abortError = error;
        discardBody = true;
    }

    // The easy handle must already be out of the multi handle here; complete and the client's
    // destructor both remove it first.
    ~Transfer()
    {
        if (file)
            std::fclose(file);
        if (headerList)
            curl_slist_free_all(headerList);
        if (easy)
            curl_easy_cleanup(easy);
    }
};

namespace {

std::once_flag g_curlInit;

// A steady clock, because time-outs are differences between readings and must not jump when the
// system time is set.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Changes ASCII letters only, whatever the locale, which is enough for header names.
std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::string trim(const std::string& text)
{
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Takes digits only: a sign, a space or an empty text leaves ok false and gives 0, so a caller
// must look at ok to tell a failure from a real zero.
std::int64_t parseInt64(const std::string& text, bool& ok)
{
    ok = false;
    if (text.empty())
        return 0;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        // Checked before multiplying, with 9 kept back for the largest digit, so the next step
        // cannot overflow. The price is that the top eight values, 9223372036854775800 and up, are
        // refused as well.
        if (value > (INT64_MAX - 9) / 10)
            return 0;
        value = value * 10 + (c - '0');
    }
    ok = true;
    return value;
}

// "bytes START-END/TOTAL": start and total (total -1 when "*").
bool parseContentRange(const std::string& value, std::int64_t& start, std::int64_t& total)
{
    std::string text = trim(value);
    if (text.rfind("bytes ", 0) != 0)
        return false;
    text = text.substr(6);
    auto dash = text.find('-');
    auto slash = text.find('/');
    if (dash == std::string::npos || slash == std::string::npos || dash > slash)
        return false;
    bool ok = false;
    start = parseInt64(text.substr(0, dash), ok);
    if (!ok)
        return false;
    std::string totalText = text.substr(slash + 1);
    if (totalText == "*") {
        total = -1;
        return true;
    }
    total = parseInt64(totalText, ok);
    return ok;
}

// Bytes that the file system of the folder has free for this user; -1 when unknown.
std::int64_t freeBytes(const fs::path& folder)
{
    // Uses f_bavail, the blocks open to ordinary users, rather than f_bfree, which also counts
    // those reserved for root.
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0)
        return -1;
    return std::int64_t(info.f_bavail) * std::int64_t(info.f_frsize);
}

// Folds libcurl's codes into the kinds callers act on. TLS failures count as connection failures.
// A callback that stops a transfer makes libcurl report a write or abort error, which would fall
// to Other, but complete then uses the transfer's abortKind instead.
FailureKind kindOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return FailureKind::None;
    case CURLE_OPERATION_TIMEDOUT:
        return FailureKind::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return FailureKind::ConnectionFailure;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return FailureKind::AuthenticationNeeded;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return FailureKind::BadRequest;
    default:
        return FailureKind::Other;
    }
}

}

// The object must be owned by a shared_ptr from the start, since weak_from_this is used for the
// cancel hook and for each posted task.
std::shared_ptr<HttpClient> HttpClient::create(Poster poster, Clock clock)
{
    return std::shared_ptr<HttpClient>(new HttpClient(std::move(poster), std::move(clock)));
}

// The clock is read on the transfer thread, and the poster is called from that thread as well as
// from failLater's caller, so both have to bear being called there.
HttpClient::HttpClient(Poster poster, Clock clock)
    : m_poster(std::move(poster))
    , m_clock(clock ? std::move(clock) : Clock(steadySeconds))
{
    // libcurl's global setup is to happen once in a process, however many clients are made.
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
    m_share = curl_share_init();
    // Cookies set by one reply go out with later requests of the same client. No lock functions
    // are given to the share, so handles that use it must stay on the transfer thread.
    curl_share_setopt(static_cast<CURLSH*>(m_share), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    // Started last, because run uses the multi handle at once.
    m_thread = std::thread([this] { run(); });
}

// The order matters: the thread is stopped and joined first, after which m_transfers can be
// touched from here. Easy handles leave the multi handle before they are freed, and the share goes
// last, since libcurl refuses to free one still in use. Requests that are still active get no
// callback, as tasks already posted find the client gone.
HttpClient::~HttpClient()
{
    m_stop = true;
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    if (m_thread.joinable())
        m_thread.join();
    for (auto& [id, transfer] : m_transfers)
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), transfer->easy);
    m_transfers.clear();
    s_activeInProcess -= m_active.size();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    curl_share_cleanup(static_cast<CURLSH*>(m_share));
}

// The wake-up ends the wait in run, so a command does not sit until the poll times out. Commands
// run in the order they were queued, so a cancel cannot overtake the begin of its own transfer.
void HttpClient::command(Task task)
{
    {
        std::lock_guard lock(m_commandMutex);
        m_commands.push_back(std::move(task));
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void HttpClient::start(const std::shared_ptr<HttpRequest>& request, EndHandler onEnded)
{
    // A fresh id for each start: when a request is started again, reports from an earlier attempt
    // no longer match an entry in m_active and are dropped.
    std::uint64_t id = m_nextId++;
    request->m_transferId = id;
    request->m_state = HttpRequest::State::Running;
    request->m_failure = FailureKind::None;
    request->m_responseStatus = 0;
    request->m_responseHeaders.clear();
    request->m_responseBody.clear();
    request->m_receivedBytes = 0;
    request->m_resumedOffset = 0;
    request->m_expectedBytes = -1;
    // Held weakly, so a request that outlives the client can still be cancelled without effect,
    // and client and request do not keep each other alive.
    std::weak_ptr<HttpClient> weakSelf = weak_from_this();
    request->m_cancelHook = [weakSelf, id] {
        if (auto self = weakSelf.lock())
            self->cancelTransfer(id);
    };
    m_active[id] = Pending { request, std::move(onEnded) };
    ++s_activeInProcess;

    // From here on the transfer works on copies, so the request can be read and changed on the
    // main thread without a lock.
    auto transfer = std::make_shared<Transfer>();
    transfer->client = this;
    transfer->id = id;
    transfer->url = request->url();
    transfer->method = request->method();
    transfer->body = request->body();
    transfer->destination = request->destinationPath();
    transfer->temporary = request->temporaryPath();
    transfer->inactivityTimeout = request->inactivityTimeout();
    for (const auto& [name, value] : request->requestHeaders())
        transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).c_str());
    // A header name with nothing after the colon tells libcurl to leave that header out. Otherwise
    // it may announce a larger POST with "Expect: 100-continue" and wait for the server before
    // sending the body.
    transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    transfer->allowResume = request->allowResume();
    transfer->connectTimeout = request->connectTimeout();
    transfer->lowSpeedLimit = request->lowSpeedLimit();
    transfer->lowSpeedTime = request->lowSpeedTime();
    transfer->deadlineBase = request->deadlineBase();
    transfer->deadlineRate = request->deadlineRate();
    transfer->deadlineCap = request->deadlineCap();
    transfer->maxBytes = request->maxResponseBytes();

    command([this, transfer] { begin(transfer); });
}

// On the transfer thread: makes the easy handle and hands it to the multi handle.
void HttpClient::begin(const std::shared_ptr<Transfer>& transfer)
{
    Transfer* t = transfer.get();
    t->easy = curl_easy_init();
    CURL* easy = t->easy;
    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    // Keeps libcurl from using signals for time-outs, which do not go together with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(m_share));
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(t->connectTimeout * 1000));
    if (!t->destination.empty() && !t->temporary.empty()) {
        std::error_code ec;
        struct stat partial {};
        // lstat does not follow a symbolic link, so only a plain file at the temporary path itself
        // is continued. Anything else there, or a partial file when resuming is not allowed, is
        // removed below. An empty file stays and leads to an ordinary full request.
        bool regular = ::lstat(t->temporary.c_str(), &partial) == 0 && S_ISREG(partial.st_mode);
        if (t->allowResume && regular) {
            auto size = std::uintmax_t(partial.st_size);
            if (size > 0) {
                // libcurl sends CURLOPT_RANGE with GET only; downloads here are POSTs.
                t->resumeOffset = std::int64_t(size);
                // With 500 bytes on disk this asks for "bytes=500-", that is everything from the
                // 501st byte on.
                t->headerList = curl_slist_append(t->headerList, ("Range: bytes=" + std::to_string(size) + "-").c_str());
            }
        } else {
            fs::remove(t->temporary, ec);
        }
    }
    // libcurl keeps the pointer and does not copy the list, which is why the Transfer holds it
    // until the end.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer.data());
    // Lets run find the Transfer again from the easy handle in a completion message.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
    if (t->method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS: without it libcurl measures the body with
        // strlen and would cut it at the first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t->body.c_str());
    } else if (t->method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t->method.c_str());
    }
    // libcurl sends a request again on a fresh connection when a reused one died before the
    // reply; that would send an upload twice behind the caller's back, so the second sending of
    // an attempt ends it instead.
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, +[](void* user, char*, char*, int, int) -> int {
        auto* t = static_cast<Transfer*>(user);
        if (t->sent) {
            t->abort(FailureKind::ConnectionFailure, "the connection closed before the reply; the request is not sent again");
            return CURL_PREREQFUNC_ABORT;
        }
        t->sent = true;
        // The inactivity time-out starts to count here, not when the transfer was queued.
        t->lastActivity = t->client->m_clock();
        return CURL_PREREQFUNC_OK;
    });
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* t = static_cast<Transfer*>(user);
        size_t length = size * count;
        std::string line(data, length);
        double now = t->client->m_clock();
        t->lastActivity = now;
        if (t->windowStart < 0)
            t->windowStart = now;
        t->replyBytes += std::int64_t(length);
        // A status line opens a new head, so headers of an interim reply such as 100 do not mix
        // with those of the final one.
        if (line.rfind("HTTP/", 0) == 0) {
            t->headers.clear();
        } else if (trim(line).empty()) {
            // The end of a head: a final one decides where the body goes, and may refuse it.
            long code = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
            // Codes below 200 are interim replies; the final head is still to come, so nothing is
            // decided yet.
            if (code >= 200 && !t->decided)
                t->client->decide(*t);
            if (t->abortKind != FailureKind::None)
                return 0;
        } else {
            auto colon = line.find(':');
            // Names are stored in lower case, which the lookups in decide rely on. When a name
            // comes twice, the last value stays.
            if (colon != std::string::npos)
                t->headers[lower(trim(line.substr(0, colon)))] = trim(line.substr(colon + 1));
        }
        return length;
    });
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* t = static_cast<Transfer*>(user);
        return t->client->receiveBody(*t, data, size * count);
    });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
    // libcurl calls the progress function only when this is switched off.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, +[](void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) -> int {
        auto* t = static_cast<Transfer*>(user);
        if (down != t->lastDown || up != t->lastUp) {
            t->lastDown = down;
            t->lastUp = up;
            t->lastActivity = t->client->m_clock();
        }
        return 0;
    });
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t);

    // The deadline counts from here, so unlike the inactivity time-out it includes the wait for a
    // connection.
    t->startedAt = m_clock();
    m_transfers[t->id] = transfer;
    curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy);
}

// Judges the final head and chooses where the body goes. Without a destination the body is kept in
// memory whatever the status. For a download only a 2xx reply opens the temporary file; other
// bodies are read and thrown away. A refusal is recorded with abort, and the calling callback then
// returns 0 to make libcurl stop.
void HttpClient::decide(Transfer& t)
{
    t.decided = true;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
    std::int64_t contentLength = -1;
    if (auto header = t.headers.find("content-length"); header != t.headers.end()) {
        // libcurl reads to the close past a length it cannot hold and takes digits before
        // rubbish; a length that is not one plain number is a broken reply.
        bool ok = false;
        contentLength = parseInt64(header->second, ok);
        if (!ok) {
            t.abort(FailureKind::Other, "the Content-Length is not a number");
            return;
        }
    }
    // An unknown length of -1 passes here; receiveBody then enforces the limit on the bytes that
    // really arrive.
    auto tooLarge = [&t](std::int64_t bytes) {
        return t.maxBytes >= 0 && bytes > t.maxBytes;
    };
    if (t.destination.empty()) {
        t.expected = contentLength;
        if (tooLarge(contentLength))
            t.abort(FailureKind::TooLarge, "the reply is larger than " + std::to_string(t.maxBytes) + " bytes");
        else if (contentLength > 0 && t.maxBytes >= 0)
            // Room for the whole body at once (a length that lies only costs that room).
            t.responseBody.reserve(std::size_t(contentLength) + HttpRequest::kBodySpare);
        return;
    }
    std::error_code ec;
    if (t.status < 200 || t.status >= 300) {
        t.discardBody = true;
        // A 404 is an answer, not a failure: the request ends as finished with status 404 and no
        // file at its destination. Other refused statuses turn into a failure in complete.
        t.statusRefused = t.status != 404;
        // The partial file goes too, so a range the server turned down is not asked for again.
        fs::remove(t.temporary, ec);
        return;
    }
    bool append = false;
    if (t.status == 206) {
        std::int64_t start = -1;
        std::int64_t total = -1;
        // Appending is right only if the reply starts exactly where the partial file ends. A
        // missing Content-Range reads as an empty text and fails here as well.
        if (!parseContentRange(t.headers["content-range"], start, total) || start != t.resumeOffset) {
            t.abort(FailureKind::Other, "the server answered another range");
            fs::remove(t.temporary, ec);
            return;
        }
        append = t.resumeOffset > 0;
        // Content-Length covers only the part being sent: resuming at 500 with total "*" and a
        // length of 500 gives 1000 for the whole file.
        t.expected = total >= 0 ? total : (contentLength >= 0 ? t.resumeOffset + contentLength : -1);
    } else {
        // The server ignored the range and sends the file from the start, so the old bytes are
        // overwritten, not appended to.
        t.resumeOffset = 0;
        t.expected = contentLength;
    }
    t.diskFree = freeBytes(t.temporary.parent_path());
    // Only the missing part needs room: with 1000 expected and 500 already on disk, 500 free bytes
    // are enough.
    bool noRoom = t.expected >= 0 && t.diskFree >= 0 && t.expected - t.resumeOffset > t.diskFree;
    if (tooLarge(t.expected) || noRoom) {
        t.abort(FailureKind::TooLarge, "the file is larger than the limit or the free disk space", noRoom ? ENOSPC : 0);
        fs::remove(t.temporary, ec);
        return;
    }
    t.file = core::FileManager::openPrivateFile(t.temporary, append);
    if (!t.file) {
        t.abort(FailureKind::LocalFailure, "cannot open the temporary file", errno);
        return;
    }
    t.progress->resumed = t.resumeOffset;
    t.progress->expected = t.expected;
}

// Takes one piece of the body. Returning fewer bytes than were given makes libcurl end the
// transfer, so each refusal first records its reason with abort and then returns 0.
std::size_t HttpClient::receiveBody(Transfer& t, const char* data, std::size_t length)
{
    t.lastActivity = m_clock();
    t.replyBytes += std::int64_t(length);
    if (!t.decided)
        decide(t);
    if (t.abortKind != FailureKind::None)
        return 0;
    // Bodies that are thrown away count too, so that an endless error page ends as well.
    if (t.maxBytes >= 0 && t.resumeOffset + t.received + std::int64_t(length) > t.maxBytes) {
        t.abort(FailureKind::TooLarge, "the reply is larger than " + std::to_string(t.maxBytes) + " bytes");
        return 0;
    }
    if (t.file) {
        // received leaves out the resumed bytes, which were already on disk when diskFree was
        // measured.
        if (t.diskFree >= 0 && t.received + std::int64_t(length) > t.diskFree) {
            t.abort(FailureKind::TooLarge, "the file is larger than the free disk space", ENOSPC);
            return 0;
        }
        if (std::fwrite(data, 1, length, t.file) != length) {
            t.abort(FailureKind::LocalFailure, "cannot write the temporary file", errno);
            return 0;
        }
    } else if (!t.discardBody && t.destination.empty()) {
        std::string& body = t.responseBody;
        // Grows at least twofold, so a long body in small pieces is not copied again for each one,
        // and leaves kBodySpare bytes of capacity past the end. A body reserved in decide with the
        // right length does not grow here.
        if (body.capacity() < body.size() + length + HttpRequest::kBodySpare)
            body.reserve(std::max(body.capacity() * 2, body.size() + length + HttpRequest::kBodySpare));
        body.append(data, length);
    }
    t.received += std::int64_t(length);
    t.progress->received = t.received;
    postProgress(t);
    return length;
}

void HttpClient::postProgress(Transfer& t)
{
    // If a task is already on its way it will read the newer numbers itself, so a fast download
    // does not flood the main loop.
    if (t.progress->pending.exchange(true))
        return;
    std::weak_ptr<HttpClient> weakSelf = weak_from_this();
    m_poster([weakSelf, id = t.id, cell = t.progress] {
        // Cleared before the numbers are read: bytes that arrive after the reading then post a new
        // task. Clearing it afterwards could lose the last update.
        cell->pending = false;
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto it = self->m_active.find(id);
        if (it == self->m_active.end())
            return;
        // Own copies of the request and, below, of its callback keep both alive if the callback
        // ends the transfer or replaces the handler.
        auto request = it->second.request;
        request->m_receivedBytes = cell->received;
        request->m_resumedOffset = cell->resumed;
        request->m_expectedBytes = cell->expected;
        if (auto callback = request->onDataReceived)
            callback(*request);
    });
}

// The single way out for a transfer that was begun, on the transfer thread. A forced kind, from a
// time-out or a cancel, outranks a recorded abort, which outranks libcurl's code. An id that is no
// longer in m_transfers is ignored, so a cancel that comes after the end, or comes twice, does
// nothing.
void HttpClient::complete(std::uint64_t id, int code, FailureKind forced)
{
    auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    std::shared_ptr<Transfer> t = it->second;
    m_transfers.erase(it);
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), t->easy);
    auto result = CURLcode(code);
    // When no callback has judged the reply by now, it is done here, so that the checks and the
    // file handling below also apply to a reply without a body.
    if (!t->decided && result == CURLE_OK && forced == FailureKind::None)
        decide(*t);
    if (!t->decided)
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->status);
    if (t->file) {
        std::fclose(t->file);
        t->file = nullptr;
    }

    Report report;
    report.id = id;
    report.failure = forced != FailureKind::None ? forced : kindOf(result);
    std::error_code ec;
    if (forced == FailureKind::None && t->abortKind != FailureKind::None) {
        report.failure = t->abortKind;
        report.errorText = t->abortText;
        report.systemError = t->abortError;
        // A partial file of a reply that can never fit is of no use for resuming.
        if (t->abortKind == FailureKind::TooLarge && !t->temporary.empty())
            fs::remove(t->temporary, ec);
    } else if (report.failure == FailureKind::None && !t->destination.empty()) {
        if (t->statusRefused) {
            report.failure = FailureKind::Other;
            report.errorText = t->errorBuffer[0] ? std::string(t->errorBuffer.c_str()) : "HTTP status " + std::to_string(t->status);
        } else if (t->status != 404) {
            // Catches a body cut short: 500 resumed plus 300 received against 1000 expected is a
            // connection failure. The temporary file stays, so a later attempt can resume at 800.
            // Without a known length there is nothing to compare.
            if (t->expected >= 0 && t->resumeOffset + t->received != t->expected) {
                report.failure = FailureKind::ConnectionFailure;
                report.errorText = "the body ended early";
            } else {
                // A folder that cannot be made fails the move, which reports it.
                if (t->destination.has_parent_path())
                    (void)core::FileManager::createDirectories(t->destination.parent_path());
                // Within one file system the rename puts the finished file in place in one step,
                // so readers of the destination see the old file or the whole new one.
                fs::rename(t->temporary, t->destination, ec);
                if (ec == std::errc::cross_device_link) {
                    // The cache and the destination are on two file systems: a copy beside the
                    // destination, synced and renamed there, so no part of a file stands at its
                    // final path.
                    bool copied = core::FileManager::copyAtomically(t->temporary, t->destination);
                    // The copy reports only success or failure, so the cause is taken from errno,
                    // with EIO standing in when errno is 0; otherwise the failure would look like
                    // success below.
                    ec = copied ? std::error_code() : std::error_code(errno ? errno : EIO, std::generic_category());
                    if (copied) {
                        std::error_code ignored;
                        fs::remove(t->temporary, ignored);
                    }
                }
                if (ec) {
                    report.failure = FailureKind::LocalFailure;
                    report.errorText = "cannot move the download into place";
                    // Read before the remove on the next line, which overwrites ec.
                    report.systemError = ec.value();
                    fs::remove(t->temporary, ec);
                }
            }
        }
    }
    if (report.failure != FailureKind::None && report.errorText.empty()) {
        // A deadline or low-speed end left its own text through abort; a plain silence did not and
        // gets the general one.
        if (forced == FailureKind::TimedOut)
            report.errorText = t->abortText.empty() ? "no data within the time-out" : t->abortText;
        else if (forced == FailureKind::Cancelled)
            report.errorText = "cancelled";
        else
            report.errorText = t->errorBuffer[0] ? std::string(t->errorBuffer.c_str()) : curl_easy_strerror(result);
    }
    report.status = t->status;
    report.headers = std::move(t->headers);
    report.body = std::move(t->responseBody);
    report.received = t->received;
    report.resumed = t->resumeOffset;
    report.expected = t->expected;
    postReport(std::move(report));
}

void HttpClient::postReport(Report report)
{
    std::weak_ptr<HttpClient> weakSelf = weak_from_this();
    // The report moves into the task and out again when it runs, so a large body is not copied on
    // its way to the main loop.
    m_poster([weakSelf, report = std::move(report)]() mutable {
        if (auto self = weakSelf.lock())
            self->deliver(std::move(report));
    });
}

// The transfer thread's loop: run the queued commands, let libcurl work, finish what has ended,
// look for time-outs, then wait for traffic or a wake-up.
void HttpClient::run()
{
    auto* multi = static_cast<CURLM*>(m_multi);
    while (!m_stop) {
        std::vector<Task> commands;
        {
            std::lock_guard lock(m_commandMutex);
            // The queue is swapped out so that the tasks run without the lock and the main thread
            // can go on queuing.
            commands.swap(m_commands);
        }
        for (auto& task : commands)
            task();

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            // The result is read before complete removes the handle, because the message is no
            // longer valid after that.
            if (t)
                complete(t->id, message->data.result, FailureKind::None);
        }

        double now = m_clock();
        // Collected first and ended after the loop, since complete erases from the map being
        // walked.
        std::vector<std::uint64_t> stalled;
        for (const auto& [id, t] : m_transfers) {
            // Applies only once the request is on the wire; before that the connect time-out and
            // the deadline are in charge.
            if (t->sent && now - t->lastActivity > t->inactivityTimeout) {
                stalled.push_back(id);
            } else if (t->deadlineCap > 0 && now - t->startedAt > deadlineOf(*t)) {
                t->abort(FailureKind::TimedOut, "the reply took longer than its deadline of " + std::to_string(int(deadlineOf(*t))) + " s");
                stalled.push_back(id);
            } else if (t->lowSpeedLimit > 0 && t->windowStart >= 0 && now - t->windowStart >= t->lowSpeedTime) {
                double speed = double(t->replyBytes - t->windowBytes) / (now - t->windowStart);
                if (speed < t->lowSpeedLimit) {
                    t->abort(FailureKind::TimedOut, "the reply came slower than " + std::to_string(int(t->lowSpeedLimit)) + " bytes a second");
                    stalled.push_back(id);
                } else {
                    t->windowStart = now;
                    t->windowBytes = t->replyBytes;
                }
            }
        }
        for (auto id : stalled)
            complete(id, CURLE_OK, FailureKind::TimedOut);

        // Waits at most 50 ms, which is also about how late a time-out can be noticed on a quiet
        // connection.
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
}

// With base 30, rate 1000 and cap 600, a body of 100000 bytes is allowed 30 + 100 = 130 s. Resumed
// bytes are not counted. If the size is unknown, the bytes received so far stand in for it, so the
// deadline moves out as data comes, up to the cap.
double HttpClient::deadlineOf(const Transfer& t)
{
    std::int64_t size = std::max(t.received, t.expected - t.resumeOffset);
    double allowed = t.deadlineBase + (t.deadlineRate > 0 ? double(std::max<std::int64_t>(size, 0)) / t.deadlineRate : 0);
    return std::min(allowed, t.deadlineCap);
}

// Returns at once; the request counts as running until the report reaches deliver.
void HttpClient::cancelTransfer(std::uint64_t id)
{
    command([this, id] { complete(id, CURLE_OK, FailureKind::Cancelled); });
}

// On the main loop, writes the outcome into the request and calls its handlers. The entry and the
// cancel hook are gone before that, so a handler can start the same request again without meeting
// its old state. onFinished or onFailed runs first, then onEnded.
void HttpClient::deliver(Report report)
{
    auto it = m_active.find(report.id);
    // A transfer reports once, and its entry is taken out here, so a report without an entry has
    // nobody left to tell.
    if (it == m_active.end())
        return;
    auto request = it->second.request;
    auto onEnded = std::move(it->second.onEnded);
    m_active.erase(it);
    --s_activeInProcess;
    request->m_responseStatus = report.status;
    request->m_responseHeaders = std::move(report.headers);
    request->m_responseBody = std::move(report.body);
    request->m_failure = report.failure;
    request->m_errorText = std::move(report.errorText);
    request->m_systemError = report.systemError;
    request->m_receivedBytes = report.received;
    request->m_resumedOffset = report.resumed;
    request->m_expectedBytes = report.expected;
    request->m_state = report.failure == FailureKind::None ? HttpRequest::State::Finished : HttpRequest::State::Failed;
    request->m_cancelHook = nullptr;
    auto callback = report.failure == FailureKind::None ? request->onFinished : request->onFailed;
    if (callback)
        callback(*request);
    if (onEnded)
        onEnded(request);
}

// Ends a request that never reaches the transfer thread, yet by the same path as the others: its
// handlers run from a posted task, and it counts as active until then. Its id has no entry in
// m_transfers, so there is no transfer to cancel.
void HttpClient::failLater(const std::shared_ptr<HttpRequest>& request, FailureKind kind, EndHandler onEnded)
{
    std::uint64_t id = m_nextId++;
    request->m_transferId = id;
    request->m_state = HttpRequest::State::Running;
    request->m_cancelHook = nullptr;
    m_active[id] = Pending { request, std::move(onEnded) };
    ++s_activeInProcess;
    Report report;
    report.id = id;
    report.failure = kind;
    report.errorText = kind == FailureKind::Cancelled ? "cancelled" : "not sent";
    postReport(std::move(report));
}

// Runs as a command because the cookie store belongs to the transfer thread. The easy handle sends
// nothing; it only gives access to the share.
void HttpClient::clearCookies()
{
    command([this] {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(m_share));
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
        curl_easy_cleanup(easy);
    });
}

}
