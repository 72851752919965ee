#pragma once

// The stand-in for the client's hosted server, on loopback: a message listener that speaks the
// JSON protocol (checking the head, "methodName", the exact parameter set, that every value is
// a text, the Content-Type header and the password digest) and a file listener that serves the
// data set's files with Content-Length and Range. Tests script faults per command or per file
// and read the request log; the command tools/sample-server runs the same server for trying the
// application. Thread-safe: the listeners run on threads of their own.

#include "tools/sample-server/SampleData.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace sample {

struct Fault {
    enum class Kind {
        Status,         // a reply with this status code
        HttpStatus,     // this HTTP status with body
        NonJson,        // a body that is not JSON
        MissingResults, // a JSON object without "results"
        Stall,          // say nothing for `seconds`, then answer normally
        Drop,           // send the headers and part of the body, then close the connection
        Trickle,        // answer normally, `chunk` bytes at a time with `delayMs` between them
        Chunked,        // answer with chunked transfer coding, so the length is unknown
    };
    Kind kind { Kind::Status };
    std::string status;
    int httpStatus { 500 };
    std::string body;
    double seconds { 0 };
    std::size_t chunk { 1024 };
    int delayMs { 5 };
    int times { -1 }; // apply to the first N matching requests only; -1 always

    static Fault withStatus(std::string code) { Fault f; f.kind = Kind::Status; f.status = std::move(code); return f; }
    static Fault httpError(int code, std::string body = {}) { Fault f; f.kind = Kind::HttpStatus; f.httpStatus = code; f.body = std::move(body); return f; }
    static Fault nonJson() { Fault f; f.kind = Kind::NonJson; return f; }
    static Fault missingResults() { Fault f; f.kind = Kind::MissingResults; return f; }
    static Fault stall(double seconds) { Fault f; f.kind = Kind::Stall; f.seconds = seconds; return f; }
    static Fault drop() { Fault f; f.kind = Kind::Drop; return f; }
    static Fault trickle(std::size_t chunk, int delayMs) { Fault f; f.kind = Kind::Trickle; f.chunk = chunk; f.delayMs = delayMs; return f; }
    static Fault chunked(std::size_t chunk = 16384) { Fault f; f.kind = Kind::Chunked; f.chunk = chunk; return f; }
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
    std::string refusal;  // why the request checks failed; empty when it passed
};

class SampleServer {
public:
    struct Options {
        std::string host { "127.0.0.1" };
        int messagePort { 0 }; // 0 chooses a free port
        int filePort { 0 };
        std::string messageSite { "KalvoriaSaas" };
        std::string fileSite { "kalvoria_saas" };
    };

    SampleServer();
    explicit SampleServer(Options options);
    ~SampleServer();
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    bool start();
    void stop();
    int messagePort() const { return m_messagePort; }
    int filePort() const { return m_filePort; }
    const Options& options() const { return m_options; }
    const SampleData& data() const { return m_data; }

    // Key: "methodName", or "methodName:syncType" for table requests, or "syncData:orders" /
    // "syncData:customers" for the uploads. The more specific key wins.
    void setCommandFault(const std::string& key, Fault fault);
    // Key: a file name, or the end of a file path ("pdf/guide.pdf").
    void setPathFault(const std::string& key, Fault fault);
    void clearFaults();

    // A file the file listener offers, path below the client's folder ("product/x.png").
    void setFile(const std::string& relativePath, std::string bytes);
    void removeFile(const std::string& relativePath);

    std::vector<LoggedRequest> requestLog() const;
    void clearLog();
    // The "syncData" texts received, in order.
    std::vector<std::string> uploads() const;
    // The next server id that a customer upload hands out.
    void setNextCustomerId(int id);
    // Customer upload replies write their ids as numeric texts ("901") rather than numbers.
    void setCustomerIdsAsText(bool asText);

private:
    struct Reply;
    Reply handleMessage(LoggedRequest& entry, const std::string& body);
    nlohmann::json customerUploadContent(const nlohmann::json& payload);
    bool takeFault(std::map<std::string, Fault>& faults, const std::string& key, Fault& out);
    void wait(double seconds);
    void log(LoggedRequest entry);

    Options m_options;
    SampleData m_data;
    std::unique_ptr<httplib::Server> m_messageServer;
    std::unique_ptr<httplib::Server> m_fileServer;
    std::thread m_messageThread;
    std::thread m_fileThread;
    int m_messagePort { 0 };
    int m_filePort { 0 };

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping { false };
    std::map<std::string, Fault> m_commandFaults;
    std::map<std::string, Fault> m_pathFaults;
    std::map<std::string, std::string> m_files;
    std::vector<LoggedRequest> m_log;
    std::vector<std::string> m_uploads;
    int m_nextSession { 1 };
    int m_nextCustomerId { 900 };
    bool m_customerIdsAsText { false };
    int m_nextRowId { 9000 };
};

}
