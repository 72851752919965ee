/*
 * Runs two HTTP listeners on threads of their own, one for protocol messages and one for file
 * downloads, and answers both from the records of one SampleData. A message is checked for form,
 * session and place in the synchronisation before a planned fault or the command itself decides
 * the reply; a download passes a similar chain of checks. Handlers run on many worker threads, so
 * sessions, faults, logs and the state of the file round are shared under m_mutex. start() binds
 * both ports before either thread runs, and stop() wakes waiting handlers, ends the connections
 * and joins the threads. Replies leave through respondWith(), which bends them into the broken
 * transfers that a fault asks for.
 */
#include "tools/sample-server/SampleServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

namespace sample {

using nlohmann::json;

namespace {

// Both listeners compare the request's Content-Type with this text byte for byte, so the spelling
// is part of the protocol here and a request with any other is refused.
constexpr const char* kContentType = "applicatioin/bin;charset=UTF-8";
// A request of a session that the server does not know.
constexpr const char* kNoSessionStatus = "401";
// The transport's batch queue runs three transfers at a time; a single file is tried four times.
constexpr int kBatchWidth = 3;
constexpr int kMostFileAttempts = 4;

// The folders of the files that a synchronisation fetches in its batches: product images, icons
// and library covers.
bool isBatchFolder(const std::string& relative)
{
    // rfind() from position 0 can match at the very start alone, which makes it a prefix test:
    // "product/x.png" counts, "old/product/x.png" does not.
    for (const char* folder : { "product/", "icon/", "library/cover_image/" })
        if (relative.rfind(folder, 0) == 0)
            return true;
    return false;
}

// The connection socket of the request that this listener thread handles, for resets and
// replies written by hand.
thread_local int t_socket = -1;

// Gives the port in host byte order. Sockets of other families yield -1, so a local socket among
// the descriptors is not mistaken for a connection of the listener.
int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// The connected sockets of this process whose local port is `port` and, when given, whose
// peer's port is `peerPort`: the connections of one listener (httplib does not show them).
std::vector<int> connectionSockets(int port, int peerPort = -1)
{
    std::vector<int> sockets;
    std::error_code ec;
    // Walks the process's open descriptors as Linux lists them. When the folder cannot be read,
    // the error code form leaves the loop without a turn and the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_storage local {};
        sockaddr_storage peer {};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 || portOf(local) != port)
            continue;
        // The listening socket has the same local port but no peer, so this drops it and keeps
        // connected sockets only.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;
        if (peerPort < 0 || portOf(peer) == peerPort)
            sockets.push_back(fd);
    }
    return sockets;
}

// Two lower-case hex digits for each digest byte: the 16 bytes of an MD5 become 32 characters, the
// form that isLowerHexDigest() demands of a login's password.
std::string md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Room for two digits and the terminating zero that snprintf writes.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

bool isLowerHexDigest(const std::string& text)
{
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Wraps a reply as the protocol wants it: the content beside a "results" array with one object.
// Without content, an empty text stands in its place rather than null or a missing member.
json envelope(const std::string& status, const std::string& message, json content = "", const std::string& detail = "")
{
    return { { "content", std::move(content) }, { "results", json::array({ { { "status", status }, { "detail", detail }, { "message", message } } }) } };
}

// Reads an id whether it was sent as number or text. Fractions are cut towards zero (7.9 gives 7),
// and text that does not begin with a number or is out of range gives 0, which orderRefusal()
// treats as no customer id.
long long toInt(const json& value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number())
        return static_cast<long long>(value.get<double>());
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// Texts come back without their quotes, null as an empty text and anything else as its JSON form,
// so the number 5 becomes "5".
std::string toText(const json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return "";
    return value.dump();
}

// JSON written without blanks between its tokens.
bool isCompact(const std::string& text)
{
    // Blanks count only outside string literals, so the scan tracks whether it is inside one. The
    // escaped flag keeps an escaped quote from ending the literal too early. {"a":"x y"} passes,
    // {"a": 1} does not.
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            return false;
        }
    }
    return true;
}

// The blanks are checked on the raw text because they are lost once it is parsed.
std::optional<json> parseCompact(const std::string& text)
{
    if (!isCompact(text))
        return std::nullopt;
    // The last argument turns exceptions off; bad JSON, an empty text included, comes back as a
    // discarded value.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

// One command of the protocol. The head is the part of the target after the site prefix, with its
// closing "?" or ";". The method name alone does not identify a command: "syncData" exists under
// two heads.
struct Command {
    const char* head;
    const char* methodName;
    std::set<std::string> parameters; // every parameter it may carry, "methodName" among them
    std::set<std::string> required;   // those it cannot do without
    bool needsSession;                // 513-520: only after a login, by its cookie
};

// The table is built on first use and not changed afterwards, so handleMessage() may keep a
// pointer to an entry. A parameter that is allowed but not required may be left out without a
// refusal; a login without a password, for instance, is answered with status 206 instead.
const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        { "Vendor?", "login", { "methodName", "version", "accountId", "deviceId", "password", "clientId" }, { "methodName" }, false },
        { "Component?", "loadConfigurationData", { "methodName", "clientId" }, { "methodName" }, false },
        { "Vendor?", "checkDeviceStatus", { "methodName", "accountId", "deviceId", "clientId" }, { "methodName" }, false },
        { "SyncServer?", "checkAppVersion", { "methodName", "version" }, { "methodName" }, false },
        { "Vendor?", "getuserinfo", { "methodName", "accountId", "clientId" }, { "methodName" }, false },
        { "SyncServer;", "syncData", { "methodName", "accountId", "clientId", "deviceId", "syncType", "isFull" }, { "methodName", "syncType", "isFull" }, true },
        { "SyncServer;", "syncDataFinished", { "methodName", "accountId", "clientId", "tableType" }, { "methodName", "tableType" }, true },
        { "SyncServer;", "syncFileFinished", { "methodName", "accountId", "clientId", "fileIds" }, { "methodName", "fileIds" }, true },
        { "SyncClient;", "syncData", { "methodName", "accountId", "clientId", "syncData" }, { "methodName", "syncData" }, true },
    };
    return table;
}

// The members of one row object of an upload payload and their JSON kinds: 'i' integer,
// 'n' number, 's' text, 'b' boolean, 'v' text or integer, 'o' the order's line list.
using Shape = std::map<std::string, char>;

// The members of an order. Since shapeError() wants exactly these, a new member in the upload must
// be added here or the whole upload is refused. The 'o' member is passed over there and checked by
// orderPayloadError().
const Shape& orderShape()
{
    static const Shape shape = {
        { "order_id", 'i' }, { "customer_id", 'i' }, { "customer_info_id", 's' }, { "customer_name", 's' },
        { "vendor_id", 'i' }, { "order_number", 's' }, { "order_total", 'n' }, { "order_subtotal", 'n' },
        { "order_tax", 'n' }, { "order_tax_details", 's' }, { "order_shipping", 'n' }, { "order_shipping_tax", 'n' },
        { "coupon_discount", 'n' }, { "coupon_code", 's' }, { "order_discount", 'n' }, { "order_currency", 's' },
        { "order_status", 'i' }, { "cdate", 's' }, { "mdate", 's' }, { "ship_method", 's' }, { "customer_note", 's' },
        { "ip_address", 's' }, { "uploaded", 'b' }, { "discount_rats", 'n' }, { "order_item", 'o' },
    };
    return shape;
}

// The members of one line in order_items, held to the same exact match as the order itself.
const Shape& orderLineShape()
{
    static const Shape shape = {
        { "order_item_id", 'i' }, { "order_id", 'i' }, { "customer_info_id", 's' }, { "vendor_id", 'i' },
        { "product_id", 'i' }, { "order_item_sku", 's' }, { "order_item_name", 's' }, { "product_quantity", 'i' },
        { "product_item_price", 'n' }, { "product_final_price", 'n' }, { "order_item_currency", 's' },
        { "order_item_subtotal", 'n' }, { "order_status", 'i' }, { "cdate", 's' }, { "mdate", 's' },
        { "product_attribute", 's' }, { "discount_rat", 'n' },
    };
    return shape;
}

// The four tables of a customer upload with their row shapes. customerPayloadError() takes the
// number of expected arrays from this map, so a table added here becomes mandatory in each upload.
const std::map<std::string, Shape>& customerShapes()
{
    static const std::map<std::string, Shape> shapes = {
        { "kalvoria_customer", { { "customer_id", 'i' }, { "customer_name", 's' }, { "customer_info_id", 's' }, { "customer_publish", 'i' }, { "customer_ordering", 'i' }, { "discount", 'n' } } },
        { "kalvoria_customer_address", { { "id", 'i' }, { "customer_id", 'i' }, { "address", 's' }, { "city", 's' }, { "state", 's' }, { "zip_code", 's' } } },
        { "kalvoria_customer_attribute", { { "attribute_id", 'i' }, { "customer_id", 'i' }, { "attribute_fields_id", 'i' }, { "attribute_value", 'v' } } },
        { "kalvoria_customer_contact", { { "customer_id", 'i' }, { "contact_id", 'i' }, { "first_name", 's' }, { "last_name", 's' }, { "job_title", 's' },
                                           { "work_phone", 's' }, { "mobile_phone", 's' }, { "email", 's' }, { "im", 's' }, { "note", 's' } } },
    };
    return shapes;
}

// An 'i' wants a JSON integer, so 5 passes and 5.0 does not, while 'n' takes both. The 'o' kind
// ends in the default branch and would fail, which is why shapeError() leaves it out.
bool hasKind(const json& value, char kind)
{
    switch (kind) {
    case 'i':
        return value.is_number_integer();
    case 'n':
        return value.is_number();
    case 's':
        return value.is_string();
    case 'b':
        return value.is_boolean();
    case 'v':
        return value.is_string() || value.is_number_integer();
    default:
        return false;
    }
}

// Why the object does not have exactly the members of the shape, or "".
std::string shapeError(const json& object, const Shape& shape, const std::string& what)
{
    if (!object.is_object())
        return what + " is not an object";
    // The first pass catches unknown members and wrong kinds, the second members that are absent.
    // Together they demand an exact match, and the first difference found is the one reported.
    for (const auto& [key, value] : object.items()) {
        auto it = shape.find(key);
        if (it == shape.end())
            return what + " has the unknown member " + key;
        if (it->second != 'o' && !hasKind(value, it->second))
            return what + " member " + key + " is of the wrong kind";
    }
    for (const auto& [key, kind] : shape)
        if (!object.contains(key))
            return what + " lacks the member " + key;
    return "";
}

// Returns the reason for a refusal or an empty text. Each level is tested for its kind and member
// before it is indexed, because reading an absent key of a const json object is undefined. An
// empty order array passes.
std::string orderPayloadError(const json& payload)
{
    if (!payload.is_object() || payload.size() != 1 || !payload.contains("order") || !payload["order"].is_array())
        return "the order payload is not {\"order\":[...]}";
    for (const auto& order : payload["order"]) {
        if (auto error = shapeError(order, orderShape(), "an order"); !error.empty())
            return error;
        // shapeError() has just proved that the member exists, so indexing it is allowed here.
        const json& item = order["order_item"];
        if (!item.is_object() || item.size() != 1 || !item.contains("order_items") || !item["order_items"].is_array())
            return "an order's order_item is not {\"order_items\":[...]}";
        for (const auto& line : item["order_items"])
            if (auto error = shapeError(line, orderLineShape(), "an order line"); !error.empty())
                return error;
    }
    return "";
}

std::string customerPayloadError(const json& payload)
{
    const auto& shapes = customerShapes();
    // The equal count, together with the test for each name below, means that no fifth member can
    // slip in and none of the four can be missing. The arrays themselves may be empty.
    if (!payload.is_object() || payload.size() != shapes.size())
        return "the customer payload does not hold exactly its four arrays";
    for (const auto& [member, shape] : shapes) {
        if (!payload.contains(member) || !payload[member].is_array())
            return "the customer payload lacks the array " + member;
        for (const auto& row : payload[member])
            if (auto error = shapeError(row, shape, "a row of " + member); !error.empty())
                return error;
    }
    return "";
}

// Takes the session id out of a Cookie header: "a=1; JSESSIONID=S3; b=2" gives "S3". The result is
// empty when there is none.
std::string sessionOfCookie(const std::string& cookie)
{
    static const std::string name = "JSESSIONID=";
    auto at = cookie.find(name);
    // The name must open the header or follow a blank or semicolon; otherwise the tail of a longer
    // cookie name such as "XJSESSIONID=" would match.
    if (at == std::string::npos || (at > 0 && cookie[at - 1] != ' ' && cookie[at - 1] != ';'))
        return {};
    auto start = at + name.size();
    auto end = cookie.find(';', start);
    return cookie.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Ends the connection of the current request with a reset, before any byte of a reply.
void resetConnection()
{
    // describe() leaves -1 when it could not single out the request's connection; there is then
    // nothing to reset.
    if (t_socket < 0)
        return;
    // Lingering switched on with a time of zero makes the system discard unsent data and reset the
    // connection instead of closing it in the normal way.
    linger hard { 1, 0 };
    ::setsockopt(t_socket, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    // Disconnecting a TCP socket resets an established connection and leaves the descriptor
    // to the listener, which closes it when the handler returns.
    sockaddr none {};
    none.sa_family = AF_UNSPEC;
    ::connect(t_socket, &none, sizeof none);
}

// Writes a reply head and body of our own making, then ends the connection.
void writeRaw(const std::string& bytes)
{
    if (t_socket < 0)
        return;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // send() may take only a part, so the loop goes on from where it stopped. MSG_NOSIGNAL
        // turns a peer that has gone into an error return rather than a signal that would end the
        // process.
        ssize_t written = ::send(t_socket, data, left, MSG_NOSIGNAL);
        if (written <= 0)
            break;
        data += written;
        left -= std::size_t(written);
    }
    ::shutdown(t_socket, SHUT_WR);
}

// Wanted only for the status line that respondWith() writes by hand; httplib supplies the phrase
// for ordinary replies.
const char* reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    default:
        return "Error";
    }
}

}

// A listener over kept-alive connections that it can end when it stops.
class SampleServer::Listener : public httplib::Server {
public:
    Listener()
    {
        // A worker stays with its kept-alive connection, and handlers may sleep for a delay or a
        // stall, so the pool has to be wide enough for others to be served meanwhile. The server
        // takes ownership of the pool.
        new_task_queue = [] { return new httplib::ThreadPool(32); };
        set_keep_alive_max_count(100);
        set_keep_alive_timeout(5);
        // A reply goes out as its headers, then its body: without this the body of a small reply
        // waits for the peer's delayed acknowledgement of the headers, some 40 ms each time.
        set_tcp_nodelay(true);
    }

    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }

    // Shuts the sockets down without closing them: workers blocked in a read wake up with an end
    // of data and close their own descriptors, so no descriptor is closed twice.
    void closeConnections() const
    {
        for (int sock : connectionSockets(m_port))
            ::shutdown(sock, SHUT_RDWR);
    }

private:
    // Zero until start() has bound the port. It is set before the listener threads exist and read
    // by their workers, so it needs no lock.
    int m_port { 0 };
};

// What handleMessage() hands to the listener. httpStatus is the status of the transport; the
// protocol's own status stands inside the body, so a wrong password goes out as HTTP 200 with
// "206" in its results.
struct SampleServer::Reply {
    int httpStatus { 200 };
    std::string body;
    std::string contentType { "application/json;charset=UTF-8" };
    std::string setCookie;
};

SampleServer::SampleServer()
    : SampleServer(Options {})
{
}

SampleServer::SampleServer(Options options)
    : m_options(std::move(options))
{
}

SampleServer::~SampleServer()
{
    // The threads must be joined before the members go: their handlers use this object, and
    // destroying a thread that is still joinable ends the process.
    stop();
}

// The key is a method name, or the method and its kind joined by a colon: "syncData:product",
// "syncData:orders". handleMessage() tries the longer form first. A second call with the same key
// replaces the fault and its count.
void SampleServer::setCommandFault(const std::string& key, Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_commandFaults[key] = std::move(fault);
}

// The key is compared with the end of the path below the client's folder, so "x.png" strikes
// "product/x.png" as well as "icon/x.png".
void SampleServer::setPathFault(const std::string& key, Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_pathFaults[key] = std::move(fault);
}

void SampleServer::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_commandFaults.clear();
    m_pathFaults.clear();
}

// Adds or replaces a file under its path below the client's folder, such as "product/x.png". A
// path outside the folders that isServedFolder() accepts can be stored but is refused when
// requested.
void SampleServer::setFile(const std::string& relativePath, std::string bytes)
{
    std::lock_guard lock(m_mutex);
    m_data.client().files[relativePath] = std::move(bytes);
}

// The three flags change under one lock, and a login builds its content under the same lock, so it
// cannot see half of a change.
void SampleServer::setLoginFlags(bool dataUpdated, bool skinUpdated, bool syncAll)
{
    std::lock_guard lock(m_mutex);
    auto& client = m_data.client();
    client.dataUpdated = dataUpdated;
    client.skinUpdated = skinUpdated;
    client.syncAll = syncAll;
}

// Holds for both listeners from the next time a handler reads it; a request already waiting keeps
// its old delay.
void SampleServer::setReplyDelay(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_replyDelay = seconds;
}

void SampleServer::removeFile(const std::string& relativePath)
{
    std::lock_guard lock(m_mutex);
    m_data.client().files.erase(relativePath);
}

// Returns a copy, so the caller can walk through it while the handlers go on adding entries.
std::vector<LoggedRequest> SampleServer::requestLog() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

void SampleServer::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

// The syncData texts exactly as they were sent, in the order in which they were taken. Refused
// uploads are not among them.
std::vector<std::string> SampleServer::uploads() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

// Chooses how customerUploadContent() writes the ids of its answer: as text, "12", or as a number,
// 12.
void SampleServer::setCustomerIdsAsText(bool asText)
{
    std::lock_guard lock(m_mutex);
    m_customerIdsAsText = asText;
}

// The id for the next customer made on a device; later ones count up from it.
void SampleServer::setNextCustomerId(int id)
{
    std::lock_guard lock(m_mutex);
    m_nextCustomerId = id;
}

// The logLine callback is called before the lock is taken, so it may itself ask the server for its
// log. It can be called from several worker threads at once.
void SampleServer::log(LoggedRequest entry)
{
    if (m_options.logEveryRequest && m_options.logLine) {
        std::string what = entry.listener == "file" ? entry.path : entry.head + " " + entry.methodName;
        if (auto type = entry.parameters.find("syncType"); type != entry.parameters.end())
            what += " " + type->second;
        m_options.logLine(entry.listener + " " + what);
    }
    if (!entry.refusal.empty() && m_options.logLine)
        m_options.logLine("refused " + entry.method + " " + entry.target + ": " + entry.refusal);
    // What the device uploaded, one line each, so that a journey can be checked from outside.
    if (auto data = entry.parameters.find("syncData"); entry.refusal.empty() && data != entry.parameters.end() && m_options.logLine)
        m_options.logLine("took " + entry.head + " " + data->second);
    std::lock_guard lock(m_mutex);
    m_log.push_back(std::move(entry));
}

std::string SampleServer::tableReply(const std::string& syncType, bool full)
{
    std::string key = syncType + (full ? ":true" : ":false");
    // The version is read before the records. If it moves on while the body is being built, the
    // body is stored under the older number and is written anew on the next request.
    unsigned version = m_dataVersion;
    {
        std::lock_guard lock(m_mutex);
        auto written = m_tableReplies.find(key);
        if (written != m_tableReplies.end() && written->second.dataVersion == version)
            return written->second.body;
    }
    // Built without the lock, so a large catalogue does not hold up other requests. Two requests
    // may both build the same reply; the later one stays in the map.
    std::string body = envelope("200", "OK", m_data.tableContent(syncType, full)).dump();
    std::lock_guard lock(m_mutex);
    m_tableReplies[key] = WrittenReply { version, body };
    return body;
}

// Hands out a copy of the fault and counts it down; the callers hold the lock. With times at 2,
// two requests are struck and the third is not. A negative count never runs out, and a spent entry
// stays in the map at 0.
std::optional<Fault> SampleServer::takeFault(std::map<std::string, Fault>& faults, const std::string& key)
{
    auto it = faults.find(key);
    if (it == faults.end() || it->second.times == 0)
        return std::nullopt;
    Fault fault = it->second;
    if (it->second.times > 0)
        --it->second.times;
    return fault;
}

// Sleeps, but returns early once stop() sets m_stopping and wakes m_wake, so long stalls do not
// delay the shutdown. The lock is released during the wait.
void SampleServer::wait(double seconds)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_stopping; });
}

double SampleServer::replyDelay() const
{
    std::lock_guard lock(m_mutex);
    return m_replyDelay;
}

bool SampleServer::stopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

// Fills the entry step by step, so that a refused request is logged with all that was known by
// then. Refusals come before the faults are looked up and thus use none up. A fault that concerns
// the transfer goes back through the last parameter for the caller to carry out.
SampleServer::Reply SampleServer::handleMessage(LoggedRequest& entry, const std::string& body, std::optional<Fault>& fault)
{
    Reply reply;
    // Returns a copy of the reply as it stands, so members such as the cookie must be set before
    // the call. The HTTP status stays at 200 whatever the protocol status.
    auto answer = [&](const std::string& status, const std::string& message, json content = "") {
        reply.body = envelope(status, message, std::move(content)).dump();
        return reply;
    };
    // Leaves the reason in the entry, where log() finds it, and in the detail of the reply, so
    // that the failing client shows it too.
    auto refuse = [&](const std::string& why) {
        entry.refusal = why;
        reply.httpStatus = 400;
        reply.body = envelope("400", "Bad request", "", why).dump();
        return reply;
    };

    if (entry.method != "POST")
        return refuse("method " + entry.method + " instead of POST");
    std::string prefix = "/" + m_options.messageSite + "/";
    if (entry.target.rfind(prefix, 0) != 0)
        return refuse("unknown site path");
    entry.head = entry.target.substr(prefix.size());
    bool knownHead = false;
    // The rest of the target must equal a head completely: "Vendor?" is known, "Vendor?a=1" is
    // not, because parameters travel in the body.
    for (const auto& command : commands())
        knownHead = knownHead || entry.head == command.head;
    if (!knownHead)
        return refuse("the target does not end with one of the protocol's heads");
    if (entry.contentType != kContentType)
        return refuse("wrong Content-Type");
    auto request = parseCompact(body);
    if (!request)
        return refuse("the body is not compact JSON");
    if (!request->is_object() || request->size() != 1 || !request->contains("root"))
        return refuse("the body is not {\"root\":{\"parameters\":{...}}}");
    const json& root = (*request)["root"];
    if (!root.is_object() || root.size() != 1 || !root.contains("parameters") || !root["parameters"].is_object())
        return refuse("the body is not {\"root\":{\"parameters\":{...}}}");
    const json& parameters = root["parameters"];
    // Copies all parameters before any is refused for its kind, so the log shows the offending one
    // in its JSON form.
    for (const auto& [key, value] : parameters.items())
        entry.parameters[key] = value.is_string() ? value.get<std::string>() : value.dump();
    for (const auto& [key, value] : parameters.items())
        if (!value.is_string())
            return refuse("parameter " + key + " is not a text");
    if (!parameters.contains("methodName"))
        return refuse("no methodName");
    entry.methodName = parameters["methodName"];

    const Command* command = nullptr;
    // Both parts must match, since "syncData" goes with "SyncServer;" as a download and with
    // "SyncClient;" as an upload.
    for (const auto& candidate : commands())
        if (entry.head == candidate.head && entry.methodName == candidate.methodName)
            command = &candidate;
    if (!command)
        return refuse("methodName " + entry.methodName + " does not go with the head " + entry.head);
    // Indexing this map creates a missing key, which would then appear in the log. Optional
    // parameters are therefore asked for with count() first; required ones have passed the check
    // below.
    auto& p = entry.parameters;
    for (const auto& [key, value] : p)
        if (!command->parameters.count(key))
            return refuse("parameter " + key + " is not one of the command's");
    for (const auto& key : command->required)
        if (!p.count(key))
            return refuse("parameter " + key + " is missing");

    // A copy taken under the lock, enough for the comparisons that follow. The session itself is
    // looked up again where it has to be changed.
    std::optional<Session> session;
    const std::string sessionId = sessionOfCookie(entry.cookie);
    {
        std::lock_guard lock(m_mutex);
        auto it = m_sessions.find(sessionId);
        if (it != m_sessions.end())
            session = it->second;
    }
    if (command->needsSession && !session) {
        entry.refusal = "no session of a login";
        reply.httpStatus = 401;
        reply.body = envelope(kNoSessionStatus, "No session", "", "no session").dump();
        return reply;
    }
    // Applies to commands without a need for a session too, when their cookie names a live one.
    // The session holds the client id in the server's spelling, so after a login the id must match
    // in case as well.
    if (session) {
        if (p.count("accountId") && p["accountId"] != session->accountId)
            return refuse("accountId differs from the login's");
        if (p.count("clientId") && p["clientId"] != session->clientId)
            return refuse("clientId differs from the login's");
    }

    std::string method = entry.methodName;
    bool upload = entry.head == "SyncClient;";
    std::string syncType = p.count("syncType") ? p["syncType"] : "";
    std::string uploadKind;
    json payload;
    if (upload) {
        auto parsed = parseCompact(p["syncData"]);
        if (!parsed)
            return refuse("syncData is not compact JSON");
        payload = std::move(*parsed);
        // A payload with an "order" member is judged as orders and anything else as customers, so
        // a malformed payload is reported with the customer error.
        uploadKind = payload.is_object() && payload.contains("order") ? "orders" : "customers";
        std::string error = uploadKind == "orders" ? orderPayloadError(payload) : customerPayloadError(payload);
        if (!error.empty())
            return refuse(error);
    }
    if (method == "syncData" && !upload) {
        if (p["isFull"] != "true" && p["isFull"] != "false")
            return refuse("isFull is neither true nor false");
        if (syncType != "product" && syncType != "file" && syncType != "customer")
            return refuse("unknown syncType");
    }
    if (method == "syncDataFinished") {
        const std::string& type = p["tableType"];
        if (type != "product" && type != "file" && type != "customer" && type != "skin")
            return refuse("unknown tableType");
    }
    if (method == "syncFileFinished") {
        const std::string& ids = p["fileIds"];
        // One run of digits is accepted: "12" passes, "1,2" and "-3" do not.
        if (ids.empty() || ids.find_first_not_of("0123456789") != std::string::npos)
            return refuse("fileIds is not a decimal id");
    }
    // Only the form is judged here. A missing password passes and is answered later with status
    // 206, like a wrong one.
    if (method == "login" && p.count("password") && !isLowerHexDigest(p["password"]))
        return refuse("password is not a lower-case MD5 digest");
    if (command->needsSession) {
        std::lock_guard lock(m_mutex);
        // Looked up again because orderRefusal() needs the stored session: it records there which
        // tables were asked for and acknowledged.
        auto it = m_sessions.find(sessionId);
        std::string why = it == m_sessions.end() ? std::string() : orderRefusal(it->second, method, entry, payload, uploadKind);
        if (!why.empty())
            return refuse(why);
    }

    {
        std::lock_guard lock(m_mutex);
        // The narrow key comes first, for example "syncData:product", and the bare method only
        // when that gives nothing, so one request uses up at most one fault.
        fault = takeFault(m_commandFaults, method + ":" + (upload ? uploadKind : syncType));
        if (!fault)
            fault = takeFault(m_commandFaults, method);
    }
    if (fault) {
        // The cases that return here keep the command from taking effect: no session is opened and
        // no upload is stored. The remaining kinds let the command run and spoil the reply
        // afterwards, so an upload under ResetAfterRead is kept although the device gets no
        // answer.
        switch (fault->kind) {
        case Fault::Kind::ResetBeforeReply:
            return reply;
        case Fault::Kind::Status:
            return answer(fault->status, fault->message);
        case Fault::Kind::HttpStatus:
            reply.httpStatus = fault->httpStatus;
            reply.body = fault->body;
            reply.contentType = "text/html";
            return reply;
        case Fault::Kind::NonJson:
            reply.body = "<html><body>Service unavailable</body></html>";
            reply.contentType = "text/html";
            return reply;
        case Fault::Kind::MissingResults:
            reply.body = json { { "content", json::object() } }.dump();
            return reply;
        default:
            break;
        }
    }

    // Null when the request names no account or an unknown one. Login, version and configuration
    // requests deal with that themselves; the check after them covers the rest.
    const Account* account = p.count("accountId") ? m_data.findAccount(p.count("clientId") ? p["clientId"] : "", p["accountId"]) : nullptr;
    if (method == "login") {
        // The records keep the password as typed while the request carries its digest, so the
        // stored one is hashed for the comparison.
        if (!account || !p.count("password") || p["password"] != md5Hex(account->password))
            return answer("206", "Wrong user name or password");
        std::string id;
        json content;
        {
            std::lock_guard lock(m_mutex);
            id = "S" + std::to_string(m_nextSession++);
            m_sessions[id] = Session { m_data.client().clientId, account->accountId, {}, {} };
            // The file round belongs to the server, not to one session: any login sets the
            // download counts and skin marks back for everybody. Setting afterLogin also switches
            // on the limit of attempts for each file.
            m_fileRound = FileRound {};
            m_fileRound.afterLogin = true;
            content = m_data.loginContent(*account, id);
        }
        // Must come before answer(), which returns a copy of the reply.
        reply.setCookie = "JSESSIONID=" + id + "; Path=/";
        return answer("200", "OK", content);
    }
    if (method == "checkAppVersion")
        return answer("200", "OK", m_data.versionContent());
    if (method == "loadConfigurationData") {
        if (!p.count("clientId") || !m_data.isClient(p["clientId"]))
            return answer("206", "Unknown client");
        return answer("200", "OK", m_data.configurationContent());
    }
    // The commands from here on need a known account, even those whose session has already been
    // checked.
    if (!account)
        return answer("206", "Unknown account");
    if (method == "checkDeviceStatus")
        return answer(account->blocked ? "11411" : "200", "OK");
    if (method == "getuserinfo")
        return answer("200", "OK", m_data.userInfoContent(*account));
    if (method == "syncData" && !upload) {
        // The stored text is a complete reply with its envelope, so it does not go through
        // answer().
        reply.body = tableReply(syncType, p["isFull"] == "true");
        return reply;
    }
    if (method == "syncDataFinished" || method == "syncFileFinished")
        return answer("200", "OK");
    {
        std::lock_guard lock(m_mutex);
        m_uploads.push_back(p["syncData"]);
    }
    // customerUploadContent() takes the lock itself, hence the block above ends before this call.
    if (uploadKind == "customers")
        return answer("200", "OK", customerUploadContent(payload));
    return answer("200", "OK");
}

// Called under the lock. It counts the attempt and, for a batch folder, takes a transfer slot when
// it returns an empty text; the caller has to give that slot back.
std::string SampleServer::fileRefusal(const std::string& relative)
{
    // Counts start at 0 for an unseen path and include refused attempts. After a login the fourth
    // attempt still passes and the fifth is refused; before any login they are counted without a
    // limit.
    int attempts = ++m_fileRound.attempts[relative];
    if (m_fileRound.afterLogin && attempts > kMostFileAttempts)
        return "attempt " + std::to_string(attempts) + " at " + relative + " since the login, more than " + std::to_string(kMostFileAttempts);
    if (isBatchFolder(relative)) {
        // With three batch transfers under way a fourth is refused at once rather than made to
        // wait, so a client that opens too many shows up in the log.
        if (m_batchTransfers >= kBatchWidth)
            return "more than " + std::to_string(kBatchWidth) + " batch downloads at once";
        ++m_batchTransfers;
    }
    return "";
}

// True for ids given or confirmed by earlier uploads and for those of the sample records. Called
// under the lock.
bool SampleServer::ownsCustomer(long long id) const
{
    if (m_uploadedCustomers.count(id))
        return true;
    const auto& customers = m_data.client().customers;
    return std::any_of(customers.begin(), customers.end(), [id](const Customer& customer) { return customer.id == id; });
}

// Why the request breaks the order of the session's requests, or "". Called under the lock;
// what passes is recorded.
std::string SampleServer::orderRefusal(Session& session, const std::string& method, const LoggedRequest& entry, const json& payload,
    const std::string& uploadKind)
{
    const auto& p = entry.parameters;
    // Three cases: 0 is no customer, a negative id was made on the device and must be in the same
    // upload, a positive one must be known to ownsCustomer().
    auto customerError = [this](long long id, const std::string& what, const std::set<long long>& uploadedNow) -> std::string {
        if (id == 0)
            return what + " without a customer id";
        if (id < 0 && !uploadedNow.count(id))
            return what + " for the device customer " + std::to_string(id) + ", which was not uploaded first";
        if (id > 0 && !ownsCustomer(id))
            return what + " for customer " + std::to_string(id) + ", which is not the client's";
        return "";
    };
    if (entry.head == "SyncClient;" && uploadKind == "orders") {
        for (const auto& order : payload["order"]) {
            if (toInt(order["vendor_id"]) != SampleData::kVendorId)
                return "an order under another vendor id than the login's";
            // The empty set means that a negative customer id is refused in any order: the
            // customer has to be uploaded first and the order sent under the id the server gave
            // it.
            if (auto error = customerError(toInt(order["customer_id"]), "an order", {}); !error.empty())
                return error;
        }
        return "";
    }
    if (entry.head == "SyncClient;") {
        // Gathers the new customers before their rows are checked. With a customer row -3, an
        // address for -3 passes and one for -4 is refused.
        std::set<long long> uploadedNow;
        for (const auto& row : payload["kalvoria_customer"]) {
            long long id = toInt(row["customer_id"]);
            if (id < 0)
                uploadedNow.insert(id);
            else if (auto error = customerError(id, "a customer row", {}); !error.empty())
                return error;
        }
        for (const char* table : { "kalvoria_customer_address", "kalvoria_customer_attribute", "kalvoria_customer_contact" })
            for (const auto& row : payload[table])
                if (auto error = customerError(toInt(row["customer_id"]), std::string("a row of ") + table, uploadedNow); !error.empty())
                    return error;
        return "";
    }
    if (method == "syncData") {
        const std::string& type = p.at("syncType");
        if (m_fileRound.skinServed && !m_fileRound.skinAcknowledged)
            return "a table request before the skin archive was acknowledged";
        // A synchronisation is complete once customer is acknowledged, or once file is and no
        // customer tables were asked for. After that a request for any table opens a new one.
        bool complete = session.acknowledged.count("customer") || (session.acknowledged.count("file") && !session.tables.count("customer"));
        // The catalogue opens a synchronisation; the library's own refresh opens one with its tables.
        if (type == "product" || complete) {
            // Starting afresh must clear both sets; a left-over acknowledgement would make the
            // next one count as a second. The table asked for is entered afterwards.
            session.tables.clear();
            session.acknowledged.clear();
        } else if (!session.acknowledged.empty()) {
            // Tables are all fetched before the first acknowledgement: after product is
            // acknowledged, a request for customer ends here.
            return "a table request while the acknowledgements of the synchronisation are under way";
        }
        session.tables.insert(type);
        return "";
    }
    if (method == "syncDataFinished") {
        const std::string& type = p.at("tableType");
        // The skin has its own marks in the file round and stays out of the session's list, so it
        // does not count towards the order of the tables.
        if (type == "skin") {
            if (!m_fileRound.skinServed)
                return "the skin acknowledged before its archive was fetched";
            m_fileRound.skinAcknowledged = true;
            return "";
        }
        const auto& tables = session.tables;
        const auto& done = session.acknowledged;
        if (done.count(type))
            return type + " acknowledged twice in one synchronisation";
        if (tables.empty())
            return type + " acknowledged before any table was fetched";
        // The test for product lets a refresh of the customers alone go through: with only
        // customer fetched, file may be acknowledged without its tables, which the customer
        // acknowledgement below requires.
        if (type == "file" && !tables.count("file") && tables.count("product"))
            return "file acknowledged before the library tables were fetched";
        // When the catalogue was fetched the acknowledgements run product, file, customer;
        // together with the customer check below this keeps them in that order.
        if (type == "file" && tables.count("product") && !done.count("product"))
            return "file acknowledged before product";
        if (type == "customer" && !tables.count("customer"))
            return "customer acknowledged before the customer tables were fetched";
        if (type == "customer" && !done.count("file"))
            return "customer acknowledged before file";
        session.acknowledged.insert(type);
    }
    return "";
}

// Answers an upload with the server's ids beside the device's. If the next customer id is 500, a
// customer sent as -3 comes back with customerId 500 and preId -3, and an address row for -3 gets
// customerId 500 too. The payload has already passed customerPayloadError(), so its members can be
// indexed directly.
json SampleServer::customerUploadContent(const json& payload)
{
    std::lock_guard lock(m_mutex);
    std::map<long long, long long> customerIds;
    auto id = [&](long long value) { return m_customerIdsAsText ? json(std::to_string(value)) : json(value); };
    json customers = json::array();
    for (const auto& row : payload["kalvoria_customer"]) {
        long long pre = toInt(row["customer_id"]);
        // Only negative ids are new; a customer that the server knows keeps its id and appears in
        // the answer with both ids equal.
        long long serverId = pre < 0 ? m_nextCustomerId++ : pre;
        customerIds[pre] = serverId;
        // Remembered so that ownsCustomer() accepts later orders and rows for this customer.
        m_uploadedCustomers.insert(serverId);
        customers.push_back({ { "customerId", id(serverId) }, { "preId", id(pre) } });
    }
    auto customerOf = [&](const json& row) {
        long long pre = toInt(row["customer_id"]);
        auto it = customerIds.find(pre);
        // A row may belong to a customer that is not in this upload; its id is then already the
        // server's.
        return it == customerIds.end() ? pre : it->second;
    };
    struct Column {
        const char* name;
        const char* key;
        // Decides the JSON kind of the answered value: an integer when set, otherwise text. An
        // attribute value sent as the number 5 is therefore answered as "5".
        bool number = false;
    };
    // A row made on the device (negative id) gets the next row id; the others keep theirs.
    auto answerRows = [&](const char* table, const char* idColumn, const char* idKey, std::initializer_list<Column> columns) {
        json answered = json::array();
        for (const auto& row : payload[table]) {
            long long pre = toInt(row[idColumn]);
            // The counter moves only for new rows and is shared by addresses, attributes and
            // contacts, so an id handed out in one table is not handed out again in another.
            json entry = { { "preId", id(pre) }, { idKey, id(pre < 0 ? m_nextRowId++ : pre) }, { "customerId", id(customerOf(row)) } };
            for (const auto& column : columns) {
                const json& value = row[column.name];
                entry[column.key] = column.number ? json(toInt(value)) : json(toText(value));
            }
            answered.push_back(std::move(entry));
        }
        return answered;
    };
    json addresses = answerRows("kalvoria_customer_address", "id", "id",
        { { "address", "address" }, { "city", "city" }, { "state", "state" }, { "zip_code", "zip_code" } });
    json attributes = answerRows("kalvoria_customer_attribute", "attribute_id", "attributeId",
        { { "attribute_fields_id", "attributeFieldsId", true }, { "attribute_value", "attributeValue" } });
    json contacts = answerRows("kalvoria_customer_contact", "contact_id", "contactId",
        { { "first_name", "firstName" }, { "last_name", "lastName" }, { "job_title", "jobTitle" }, { "work_phone", "workPhone" },
            { "mobile_phone", "mobilePhone" }, { "email", "email" }, { "im", "im" }, { "note", "note" } });
    return { { "kalvoria_customer", customers }, { "kalvoria_customer_address", addresses },
        { "kalvoria_customer_attribute", attributes }, { "kalvoria_customer_contact", contacts } };
}

namespace {

// Sends `bytes` through the response, shaped by the fault when it shapes replies.
void respondWith(httplib::Response& res, int status, std::string bytes, const std::string& contentType, const std::optional<Fault>& fault,
    const std::function<void(double)>& wait, const std::function<bool()>& stopping)
{
    using Kind = Fault::Kind;
    res.status = status;
    // Without a fault the kind is set to Status, which no branch below treats specially. Kinds
    // already dealt with by the caller, such as Stall and Truncated, likewise end in the plain
    // reply.
    Kind kind = fault ? fault->kind : Kind::Status;
    if (kind == Kind::ResetBeforeReply || kind == Kind::ResetAfterRead) {
        resetConnection();
        return;
    }
    if (kind == Kind::LyingLength || kind == Kind::BadLength) {
        // httplib would work out the length itself, so this head is written by hand. With 100
        // bytes and a delta of 10 the client is promised 110 and sees the connection end after
        // 100.
        std::string length = kind == Kind::BadLength ? fault->lengthText : std::to_string(long(bytes.size()) + fault->lengthDelta);
        writeRaw("HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\nContent-Type: " + contentType
            + "\r\nContent-Length: " + length + "\r\n\r\n" + bytes);
        return;
    }
    if (kind != Kind::Trickle && kind != Kind::Drop && kind != Kind::Chunked && kind != Kind::Endless) {
        // Left at 200 with a Range request, httplib answers 206 and Content-Range itself.
        if (status == 200)
            res.status = -1;
        res.set_content(std::move(bytes), contentType.c_str());
        return;
    }
    // The content providers run after this function has returned, so the bytes move into shared
    // storage that the lambdas keep alive. The fault is copied for the same reason.
    auto data = std::make_shared<std::string>(std::move(bytes));
    Fault shape = *fault;
    // At least one byte for each call; a chunk of 0 would write nothing and the transfer would not
    // advance.
    std::size_t chunk = std::max<std::size_t>(1, shape.chunk);
    if (kind == Kind::Chunked || kind == Kind::Endless) {
        res.set_chunked_content_provider(contentType.c_str(), [data, kind, chunk, stopping](size_t offset, httplib::DataSink& sink) {
            if (kind == Kind::Endless) {
                static const std::string filler(65536, 'x');
                // Each piece is limited to the filler's 65536 bytes. The stream ends when the
                // server stops or the client goes away and the write fails.
                return !stopping() && sink.write(filler.data(), std::min(chunk, filler.size()));
            }
            // httplib calls again with the offset grown by what was sent: 10 bytes in chunks of 4
            // go out as 4, 4 and 2, and the next call ends the stream.
            if (offset >= data->size()) {
                sink.done();
                return true;
            }
            return sink.write(data->data() + offset, std::min(data->size() - offset, chunk));
        });
        return;
    }
    // As for the plain reply, this leaves the choice between 200 and 206 to httplib, so faulty
    // transfers can be resumed with a Range as well.
    if (status == 200)
        res.status = -1;
    res.set_content_provider(data->size(), contentType.c_str(), [data, shape, chunk, wait, stopping](size_t offset, size_t length, httplib::DataSink& sink) {
        if (shape.kind == Kind::Drop) {
            // The head has promised the full length. Half of it is sent, 50 bytes of 100, and
            // returning false makes httplib give up the connection.
            size_t half = length / 2;
            if (half > 0)
                sink.write(data->data() + offset, half);
            return false;
        }
        if (stopping())
            return false;
        // One piece for each call, followed by the pause. Stopping is tested before each piece, so
        // a slow transfer ends soon after stop().
        size_t piece = std::min(length, chunk);
        if (!sink.write(data->data() + offset, piece))
            return false;
        wait(shape.delayMs / 1000.0);
        return true;
    });
}

// The folders of the file server below the client's folder.
bool isServedFolder(const std::string& relative)
{
    static const char* folders[] = { "product/", "CatalogImages/", "icon/", "library/cover_image/", "library/pdf/", "library/vedio/", "library/keynote/" };
    if (relative == "SkinImages.zip")
        return true;
    for (const char* folder : folders) {
        std::string prefix = folder;
        if (relative.rfind(prefix, 0) == 0) {
            // Exactly one name below the folder is accepted: "product/x.png" passes, while
            // "product/", "product/a/x.png" and "product/.." do not.
            std::string name = relative.substr(prefix.size());
            return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
        }
    }
    return false;
}

}

// Can be called again after stop(), as restart() does. Returns false, with no thread started, when
// either port cannot be bound.
bool SampleServer::start()
{
    {
        std::lock_guard lock(m_mutex);
        // Must be cleared before the listeners run; while it is set, waits return at once and slow
        // transfers break off.
        m_stopping = false;
    }
    // Writes the six table replies ahead, so the first request for a table does not have to wait
    // while a large catalogue is turned into text.
    for (const char* syncType : { "product", "file", "customer" }) {
        for (bool full : { true, false })
            (void)tableReply(syncType, full);
    }
    m_messageServer = std::make_unique<Listener>();
    m_fileServer = std::make_unique<Listener>();
    auto waiter = [this](double seconds) { wait(seconds); };
    auto isStopping = [this] { return stopping(); };
    auto describe = [](const httplib::Request& req, const char* listener, const Listener& server) {
        auto sockets = connectionSockets(server.port(), req.remote_port);
        // The two ports normally leave one socket. If two clients on different hosts use the same
        // port number there are two, and none is taken rather than perhaps the wrong one. The
        // value is set for each request because a worker serves many connections in turn.
        t_socket = sockets.size() == 1 ? sockets.front() : -1;
        LoggedRequest entry;
        entry.listener = listener;
        entry.method = req.method;
        entry.target = req.target;
        entry.path = req.path;
        entry.contentType = req.get_header_value("Content-Type");
        entry.cookie = req.get_header_value("Cookie");
        entry.range = req.get_header_value("Range");
        entry.body = req.body;
        // The client's port names its connection.
        entry.connection = req.remote_port;
        return entry;
    };

    auto message = [this, waiter, isStopping, describe](const httplib::Request& req, httplib::Response& res) {
        LoggedRequest entry = describe(req, "message", *m_messageServer);
        std::optional<Fault> fault;
        Reply reply = handleMessage(entry, req.body, fault);
        // The reply the request has earned, cut short: a JSON text that ends part-way.
        if (fault && fault->kind == Fault::Kind::Truncated)
            reply.body.resize(reply.body.size() / 2);
        // Logged before the delay and the reply, so a client that has its answer can already find
        // the request in the log.
        log(entry);
        wait(replyDelay());
        if (fault && fault->kind == Fault::Kind::Stall)
            wait(fault->seconds);
        if (!reply.setCookie.empty())
            res.set_header("Set-Cookie", reply.setCookie);
        respondWith(res, reply.httpStatus, std::move(reply.body), reply.contentType, fault, waiter, isStopping);
    };

    auto file = [this, waiter, isStopping, describe](const httplib::Request& req, httplib::Response& res) {
        LoggedRequest entry = describe(req, "file", *m_fileServer);
        std::string prefix = "/" + m_options.fileSite + "/images/" + m_data.client().clientId + "/";
        // A path outside the client's folder leaves this empty, which isServedFolder() then
        // refuses.
        std::string relative = req.path.rfind(prefix, 0) == 0 ? req.path.substr(prefix.size()) : std::string();
        if (req.method != "POST")
            entry.refusal = "method " + req.method + " instead of POST";
        else if (entry.contentType != kContentType)
            entry.refusal = "wrong Content-Type";
        else if (!req.body.empty())
            entry.refusal = "a download with a body";
        else if (req.target.find('?') != std::string::npos)
            entry.refusal = "a query after the file name";
        else if (!isServedFolder(relative))
            entry.refusal = "not a file of the client's folders";
        std::optional<Fault> fault;
        std::string bytes;
        bool found = false;
        bool batch = entry.refusal.empty() && isBatchFolder(relative);
        if (entry.refusal.empty()) {
            std::lock_guard lock(m_mutex);
            entry.refusal = fileRefusal(relative);
            // True only when fileRefusal() has really taken a slot; otherwise the release below
            // would lower the count for a transfer that was never counted.
            batch = batch && entry.refusal.empty();
        }
        // The batch slot is held until the reply is on its way.
        std::shared_ptr<void> slot(nullptr, [this, batch](void*) {
            // A shared_ptr runs its deleter even for a null pointer, so the slot is given back on
            // every return path. The lock can be taken here because the blocks that hold it have
            // ended by then.
            if (batch) {
                std::lock_guard lock(m_mutex);
                --m_batchTransfers;
            }
        });
        if (entry.refusal.empty()) {
            std::lock_guard lock(m_mutex);
            // Tries the matching keys in the map's order and goes past those that are used up.
            // takeFault() changes only the counts, so the iteration stays valid.
            for (const auto& [key, candidate] : m_pathFaults) {
                if (relative.size() >= key.size() && relative.compare(relative.size() - key.size(), key.size(), key) == 0) {
                    fault = takeFault(m_pathFaults, key);
                    if (fault)
                        break;
                }
            }
            const auto& files = m_data.files();
            auto it = files.find(relative);
            if (it != files.end()) {
                found = true;
                bytes = it->second;
                // A skin download struck by a fault does not count as served, so the device may go
                // on to the tables without having to acknowledge an archive it may not have
                // received.
                if (relative == "SkinImages.zip" && !fault)
                    m_fileRound.skinServed = true;
            }
        }
        // Kept apart because the entry is moved into the log on the next line.
        std::string refusal = entry.refusal;
        log(std::move(entry));
        wait(replyDelay());
        if (!refusal.empty()) {
            respondWith(res, 400, refusal, "text/plain", std::nullopt, waiter, isStopping);
            return;
        }
        if (fault && fault->kind == Fault::Kind::Stall)
            wait(fault->seconds);
        if (fault && (fault->kind == Fault::Kind::ResetBeforeReply || fault->kind == Fault::Kind::ResetAfterRead)) {
            resetConnection();
            return;
        }
        if (fault && fault->kind == Fault::Kind::HttpStatus) {
            respondWith(res, fault->httpStatus, fault->body, "text/html", std::nullopt, waiter, isStopping);
            return;
        }
        // Comes after the stalls, resets and status faults, so these can also be tried on a path
        // for which the records hold no file.
        if (!found) {
            respondWith(res, 404, "File is not exist", "text/html", std::nullopt, waiter, isStopping);
            return;
        }
        respondWith(res, 200, std::move(bytes), "application/octet-stream", fault, waiter, isStopping);
    };

    // Every method reaches the handlers, which refuse all but POST with their reason.
    auto route = [](Listener& server, const httplib::Server::Handler& handler) {
        server.Post(".*", handler);
        server.Get(".*", handler);
        server.Put(".*", handler);
        server.Patch(".*", handler);
        server.Delete(".*", handler);
        server.Options(".*", handler);
    };
    route(*m_messageServer, message);
    route(*m_fileServer, file);

    // A port of 0 in the options lets the system choose a free one. A fixed port that cannot be
    // bound becomes -1, which the check below turns into a failed start.
    m_messagePort = m_options.messagePort ? (m_messageServer->bind_to_port(m_options.host.c_str(), m_options.messagePort) ? m_options.messagePort : -1)
                                          : m_messageServer->bind_to_any_port(m_options.host.c_str());
    m_filePort = m_options.filePort ? (m_fileServer->bind_to_port(m_options.host.c_str(), m_options.filePort) ? m_options.filePort : -1)
                                    : m_fileServer->bind_to_any_port(m_options.host.c_str());
    if (m_messagePort <= 0 || m_filePort <= 0)
        return false;
    // Set before the threads start, because each request looks for its socket by this port.
    m_messageServer->setPort(m_messagePort);
    m_fileServer->setPort(m_filePort);
    m_messageThread = std::thread([this] { m_messageServer->listen_after_bind(); });
    m_fileThread = std::thread([this] { m_fileServer->listen_after_bind(); });
    // The listener marks itself running on its own thread, and a stop() before that is lost,
    // leaving the thread in accept() for good: return only once both listen.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(m_messageServer->is_running() && m_fileServer->is_running()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Comes back on the same ports with the sessions forgotten, so a device with its old cookie gets a
// 401. Faults, logs, uploads and the customers taken so far are kept.
bool SampleServer::restart()
{
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_sessions.clear();
        m_fileRound = FileRound {};
    }
    // Ports that the system chose become fixed ones here; otherwise the next start would pick new
    // ones and clients would lose the server.
    m_options.messagePort = m_messagePort;
    m_options.filePort = m_filePort;
    m_messageServer.reset();
    m_fileServer.reset();
    return start();
}

// May be called more than once and after a failed start: absent servers are skipped and only
// joinable threads are joined.
void SampleServer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock and before the notification, so a handler about to wait sees the flag
        // and cannot miss the wake-up.
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto* server : { m_messageServer.get(), m_fileServer.get() }) {
        if (!server)
            continue;
        server->stop();
        // Kept-alive connections would otherwise hold the listener for their idle time-out.
        server->closeConnections();
    }
    // Joined last, once the waits and connections that could hold a worker have been ended.
    if (m_messageThread.joinable())
        m_messageThread.join();
    if (m_fileThread.joinable())
        m_fileThread.join();
}

}
