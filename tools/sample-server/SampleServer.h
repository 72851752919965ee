#pragma once

// The stand-in for the client's hosted server, on loopback, as strict as the real peer: a
// message listener that speaks the JSON protocol and a file listener that serves the client's
// files with Content-Length and Range, both over kept-alive connections. Rules:
// - whatever the protocol rules out is refused with "400" (an HTTP 400 whose envelope carries
//   status "400" and the reason as "detail") and the reason in the request log: a method other
//   than POST; a target other than the site path and the command's head with nothing after it;
//   a Content-Type other than "applicatioin/bin;charset=UTF-8"; a download with a body; a body
//   that is not compact JSON of the command's shape (the upload payloads included), or a
//   parameter that the command does not carry; an account or client id other than the login's.
//   Absent parameters are valid: the server answers them as the hosted one would.
// - a table request, acknowledgement or upload (513-520) without the cookie of a session that
//   the server knows (none sent, or one of before a restart) is refused with "401" (an HTTP 401
//   whose envelope carries status "401" and "no session" as "detail"): a new login opens one.
// - the client id is the server's spelling ("Demo"); a login typed in another case is accepted
//   and answered with the server's form, which every later request must then carry.
// - the order of a session's requests is checked as well: an order or customer row for a
//   customer the client does not own (0, a device id not uploaded first, an unknown id) or under
//   another vendor id; a table acknowledgement before its tables or out of the order "product",
//   "file", "customer"; a "skin" acknowledgement before the skin archive, or a table request
//   after the archive but before its acknowledgement; more than three batch downloads (product
//   images, icons, covers) at once; more than four attempts at one file since the login.
// - faults are scripted per command or per file (the fault table), for the first N requests
//   or always; they shape valid requests only, a refusal wins.
// - thread-safe: the listeners run on threads of their own; stop() ends kept-alive
//   connections and stalled replies at once.
// - the table replies are written at start and served as they stand until the data is reached
//   for change again through data(), so that a large client costs the making of its replies once
//   and a request is answered at the speed of a real server.

#include "tools/sample-server/SampleData.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace sample {

struct Fault {
    enum class Kind {
        Status,           // a reply with this status code
        HttpStatus,       // this HTTP status with body
        NonJson,          // a body that is not JSON
        Truncated,        // the reply's body cut in half, sent whole under its own length
        MissingResults,   // a JSON object without "results"
        Stall,            // say nothing for `seconds`, then answer normally
        Drop,             // send the headers and part of the body, then close the connection
        Trickle,          // answer normally, `chunk` bytes at a time with `delayMs` between them
        Chunked,          // answer with chunked transfer coding, so the length is unknown
        ResetBeforeReply, // read the request, do nothing with it, reset the connection
        ResetAfterRead,   // act on the request (an upload is kept), then reset before replying
        Endless,          // a chunked body that never ends
        LyingLength,      // a Content-Length of the body's size + `lengthDelta`, then close
        BadLength,        // a Content-Length header of `lengthText`, then the body and close
    };
    Kind kind { Kind::Status };
    std::string status;
    std::string message { "Scripted status" }; // the reply's message with Status
    int httpStatus { 500 };
    std::string body;
    double seconds { 0 };
    std::size_t chunk { 1024 };
    int delayMs { 5 };
    long lengthDelta { 0 };
    std::string lengthText;
    int times { -1 }; // apply to the first N matching requests only; -1 always

    static Fault withStatus(std::string code) { Fault f; f.kind = Kind::Status; f.status = std::move(code); return f; }
    static Fault withStatus(std::string code, std::string message)
    {
        Fault f = withStatus(std::move(code));
        f.message = std::move(message);
        return f;
    }
    static Fault httpError(int code, std::string body = {}) { Fault f; f.kind = Kind::HttpStatus; f.httpStatus = code; f.body = std::move(body); return f; }
    static Fault nonJson() { Fault f; f.kind = Kind::NonJson; return f; }
    static Fault truncated() { Fault f; f.kind = Kind::Truncated; return f; }
    static Fault missingResults() { Fault f; f.kind = Kind::MissingResults; return f; }
    static Fault stall(double seconds) { Fault f; f.kind = Kind::Stall; f.seconds = seconds; return f; }
    static Fault drop() { Fault f; f.kind = Kind::Drop; return f; }
    static Fault trickle(std::size_t chunk, int delayMs) { Fault f; f.kind = Kind::Trickle; f.chunk = chunk; f.delayMs = delayMs; return f; }
    static Fault chunked(std::size_t chunk = 16384) { Fault f; f.kind = Kind::Chunked; f.chunk = chunk; return f; }
    static Fault resetBeforeReply() { Fault f; f.kind = Kind::ResetBeforeReply; return f; }
    static Fault resetAfterRead() { Fault f; f.kind = Kind::ResetAfterRead; return f; }
    static Fault endless(std::size_t chunk = 16384) { Fault f; f.kind = Kind::Endless; f.chunk = chunk; return f; }
    static Fault lyingLength(long delta) { Fault f; f.kind = Kind::LyingLength; f.lengthDelta = delta; return f; }
    static Fault badLength(std::string text) { Fault f; f.kind = Kind::BadLength; f.lengthText = std::move(text); return f; }
    Fault firstTimes(int count) const { Fault f = *this; f.times = count; return f; }
};

struct LoggedRequest {
    std::string listener; // "message" or "file"
    std::string method;
    std::string target;   // as sent, escapes kept
    std::string path;     // decoded
    std::string head;     // message requests: "Vendor?", "SyncServer;", ...
    std::string methodName;
    std::map<std::string, std::string> parameters;
    std::string contentType;
    std::string cookie;
    std::string range;
    std::string body;
    std::string refusal;  // why the request was refused; empty when it passed
    int connection { 0 }; // requests on one kept-alive connection share this number (its port)
};

class SampleServer {
public:
    struct Options {
        std::string host { "127.0.0.1" };
        int messagePort { 0 }; // 0 chooses a free port
        int filePort { 0 };
        std::string messageSite { "KalvoriaSaas" };
        std::string fileSite { "kalvoria_saas" };
        // Gets one line per refused request, for the command's own log.
        std::function<void(const std::string&)> logLine;
        // Also one line per request ("message HEAD METHOD", "file PATH"), before its reply.
        bool logEveryRequest { false };
    };

    SampleServer();
    explicit SampleServer(Options options);
    ~SampleServer();
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    bool start();
    void stop();
    // Stops and starts again on the same ports, having forgotten every session, as a restarted
    // server does; the data, faults and logs stay.
    bool restart();
    int messagePort() const { return m_messagePort; }
    int filePort() const { return m_filePort; }
    const Options& options() const { return m_options; }
    // Change the data before start(), or between requests.
    SampleData& data()
    {
        ++m_dataVersion;
        return m_data;
    }
    const SampleData& data() const { return m_data; }

    // Key: "methodName", or "methodName:syncType" for table requests, or "syncData:orders" /
    // "syncData:customers" for the uploads. The more specific key wins.
    void setCommandFault(const std::string& key, Fault fault);
    // Key: a file name, or the end of a file path ("pdf/guide.pdf").
    void setPathFault(const std::string& key, Fault fault);
    void clearFaults();

    // A file the file listener offers, path below the client's folder ("product/x.png"); the
    // data's own files, changed at any time.
    void setFile(const std::string& relativePath, std::string bytes);
    void removeFile(const std::string& relativePath);
    // What the next logins answer (the data's flags until then), changed at any time.
    void setLoginFlags(bool dataUpdated, bool skinUpdated, bool syncAll);
    // Every reply, refusals included, waits this long before its first byte: a slow server.
    void setReplyDelay(double seconds);

    std::vector<LoggedRequest> requestLog() const;
    void clearLog();
    // The "syncData" texts received, in order.
    std::vector<std::string> uploads() const;
    // The next server id that a customer upload hands out.
    void setNextCustomerId(int id);
    // Customer upload replies write their ids as numeric texts ("901") rather than numbers.
    void setCustomerIdsAsText(bool asText);

    class Listener;

private:
    struct Reply;
    struct Session {
        std::string clientId;
        std::string accountId;
        // The synchronisation under way: the table types requested and acknowledged so far.
        std::set<std::string> tables;
        std::set<std::string> acknowledged;
    };
    // What the file listener saw since the client's last login.
    struct FileRound {
        bool afterLogin { false }; // attempts count from a login on
        std::map<std::string, int> attempts;
        bool skinServed { false };
        bool skinAcknowledged { false };
    };
    std::string orderRefusal(Session& session, const std::string& method, const LoggedRequest& entry, const nlohmann::json& payload,
        const std::string& uploadKind);
    std::string fileRefusal(const std::string& relative);
    bool ownsCustomer(long long id) const;
    Reply handleMessage(LoggedRequest& entry, const std::string& body, std::optional<Fault>& fault);
    nlohmann::json customerUploadContent(const nlohmann::json& payload);
    std::string tableReply(const std::string& syncType, bool full);
    std::optional<Fault> takeFault(std::map<std::string, Fault>& faults, const std::string& key);
    void wait(double seconds);
    bool stopping() const;
    double replyDelay() const;
    void log(LoggedRequest entry);

    Options m_options;
    SampleData m_data;
    std::atomic<unsigned> m_dataVersion { 0 };
    std::unique_ptr<Listener> m_messageServer;
    std::unique_ptr<Listener> m_fileServer;
    std::thread m_messageThread;
    std::thread m_fileThread;
    int m_messagePort { 0 };
    int m_filePort { 0 };

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping { false };
    std::map<std::string, Fault> m_commandFaults;
    std::map<std::string, Fault> m_pathFaults;
    std::map<std::string, Session> m_sessions;
    FileRound m_fileRound;
    int m_batchTransfers { 0 };
    std::set<long long> m_uploadedCustomers; // server ids handed out by customer uploads
    std::vector<LoggedRequest> m_log;
    std::vector<std::string> m_uploads;
    int m_nextSession { 1 };
    int m_nextCustomerId { 900 };
    bool m_customerIdsAsText { false };
    double m_replyDelay { 0 };
    int m_nextRowId { 9000 };
    struct WrittenReply {
        unsigned dataVersion { 0 };
        std::string body;
    };
    std::map<std::string, WrittenReply> m_tableReplies; // by "syncType:isFull"
};

}
