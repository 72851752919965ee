#include "tools/sample-server/SampleServer.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

namespace sample {

using nlohmann::json;

namespace {

constexpr const char* kContentType = "applicatioin/bin;charset=UTF-8";

std::string md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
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

json envelope(const std::string& status, const std::string& message, json content = "")
{
    return { { "content", std::move(content) }, { "results", json::array({ { { "status", status }, { "detail", "" }, { "message", message } } }) } };
}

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

std::string toText(const json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return "";
    return value.dump();
}

struct Command {
    const char* head;
    const char* methodName;
    std::set<std::string> parameters;
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        { "Vendor?", "login", { "methodName", "version", "accountId", "deviceId", "password", "clientId" } },
        { "Component?", "loadConfigurationData", { "methodName", "clientId" } },
        { "Vendor?", "checkDeviceStatus", { "methodName", "accountId", "deviceId", "clientId" } },
        { "SyncServer?", "checkAppVersion", { "methodName", "version" } },
        { "Vendor?", "getuserinfo", { "methodName", "accountId", "clientId" } },
        { "SyncServer;", "syncData", { "methodName", "accountId", "clientId", "deviceId", "syncType", "isFull" } },
        { "SyncServer;", "syncDataFinished", { "methodName", "accountId", "clientId", "tableType" } },
        { "SyncServer;", "syncFileFinished", { "methodName", "accountId", "clientId", "fileIds" } },
        { "SyncClient;", "syncData", { "methodName", "accountId", "clientId", "syncData" } },
    };
    return table;
}

}

struct SampleServer::Reply {
    int httpStatus { 200 };
    std::string body;
    std::string contentType { "application/json;charset=UTF-8" };
    std::string setCookie;
    bool hasFault { false };
    Fault fault;
};

SampleServer::SampleServer()
    : SampleServer(Options {})
{
}

SampleServer::SampleServer(Options options)
    : m_options(std::move(options))
{
    m_files = m_data.files();
}

SampleServer::~SampleServer()
{
    stop();
}

void SampleServer::setCommandFault(const std::string& key, Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_commandFaults[key] = std::move(fault);
}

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

void SampleServer::setFile(const std::string& relativePath, std::string bytes)
{
    std::lock_guard lock(m_mutex);
    m_files[relativePath] = std::move(bytes);
}

void SampleServer::removeFile(const std::string& relativePath)
{
    std::lock_guard lock(m_mutex);
    m_files.erase(relativePath);
}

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

std::vector<std::string> SampleServer::uploads() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

void SampleServer::setCustomerIdsAsText(bool asText)
{
    std::lock_guard lock(m_mutex);
    m_customerIdsAsText = asText;
}

void SampleServer::setNextCustomerId(int id)
{
    std::lock_guard lock(m_mutex);
    m_nextCustomerId = id;
}

void SampleServer::log(LoggedRequest entry)
{
    std::lock_guard lock(m_mutex);
    m_log.push_back(std::move(entry));
}

bool SampleServer::takeFault(std::map<std::string, Fault>& faults, const std::string& key, Fault& out)
{
    auto it = faults.find(key);
    if (it == faults.end() || it->second.times == 0)
        return false;
    out = it->second;
    if (it->second.times > 0)
        --it->second.times;
    return true;
}

void SampleServer::wait(double seconds)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_stopping; });
}

SampleServer::Reply SampleServer::handleMessage(LoggedRequest& entry, const std::string& body)
{
    Reply reply;
    auto refuse = [&](const std::string& why) {
        entry.refusal = why;
        reply.body = envelope("400", "Bad request").dump();
        return reply;
    };

    std::string prefix = "/" + m_options.messageSite + "/";
    if (entry.path.rfind(prefix, 0) != 0)
        return refuse("unknown site path");
    entry.head = entry.path.substr(prefix.size());
    if (entry.target.find('?') != std::string::npos)
        entry.head += "?";

    json request = json::parse(body, nullptr, false);
    json parameters;
    if (request.is_object() && request.contains("root") && request["root"].is_object() && request["root"].contains("parameters"))
        parameters = request["root"]["parameters"];
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items())
            entry.parameters[key] = value.is_string() ? value.get<std::string>() : value.dump();
        if (parameters.contains("methodName") && parameters["methodName"].is_string())
            entry.methodName = parameters["methodName"];
    }

    std::string syncType = entry.parameters.count("syncType") ? entry.parameters["syncType"] : "";
    std::string uploadKind;
    json upload;
    if (entry.head == "SyncClient;" && entry.parameters.count("syncData")) {
        upload = json::parse(entry.parameters["syncData"], nullptr, false);
        uploadKind = upload.is_object() && upload.contains("kalvoria_customer") ? "customers" : "orders";
    }
    {
        std::lock_guard lock(m_mutex);
        Fault fault;
        std::string specific = entry.methodName + ":" + (uploadKind.empty() ? syncType : uploadKind);
        if (takeFault(m_commandFaults, specific, fault) || takeFault(m_commandFaults, entry.methodName, fault)) {
            reply.hasFault = true;
            reply.fault = fault;
        }
    }
    if (reply.hasFault) {
        switch (reply.fault.kind) {
        case Fault::Kind::Status:
            reply.body = envelope(reply.fault.status, "Scripted status").dump();
            return reply;
        case Fault::Kind::HttpStatus:
            reply.httpStatus = reply.fault.httpStatus;
            reply.body = reply.fault.body;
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

    if (entry.contentType != kContentType)
        return refuse("wrong Content-Type");
    if (!parameters.is_object())
        return refuse("no root.parameters object");
    for (const auto& [key, value] : parameters.items())
        if (!value.is_string())
            return refuse("parameter " + key + " is not a text");
    const Command* command = nullptr;
    for (const auto& candidate : commands())
        if (entry.head == candidate.head && entry.methodName == candidate.methodName)
            command = &candidate;
    if (!command)
        return refuse("unknown head and methodName");
    std::set<std::string> keys;
    for (const auto& [key, value] : entry.parameters)
        keys.insert(key);
    if (keys != command->parameters)
        return refuse("parameter set differs");

    auto& p = entry.parameters;
    const Account* account = nullptr;
    if (p.count("accountId")) {
        account = m_data.findAccount(p["clientId"], p["accountId"]);
        if (!account) {
            reply.body = envelope("201", "Unknown account").dump();
            return reply;
        }
    }
    if (p.count("clientId") && p["clientId"] != SampleData::kClientId) {
        reply.body = envelope("201", "Unknown client").dump();
        return reply;
    }
    std::string method = entry.methodName;
    if (method == "login") {
        if (!isLowerHexDigest(p["password"]))
            return refuse("password is not a lower-case MD5 digest");
        if (p["password"] != md5Hex(account->password)) {
            reply.body = envelope("201", "Wrong password").dump();
            return reply;
        }
        std::string session;
        {
            std::lock_guard lock(m_mutex);
            session = "S" + std::to_string(m_nextSession++);
        }
        reply.setCookie = "JSESSIONID=" + session + "; Path=/";
        reply.body = envelope("200", "OK", m_data.loginContent(*account, session)).dump();
    } else if (method == "loadConfigurationData") {
        reply.body = envelope("200", "OK", m_data.configurationContent()).dump();
    } else if (method == "checkDeviceStatus") {
        reply.body = envelope(account->blocked ? "11411" : "200", "OK").dump();
    } else if (method == "checkAppVersion") {
        reply.body = envelope("200", "OK", m_data.versionContent()).dump();
    } else if (method == "getuserinfo") {
        reply.body = envelope("200", "OK", m_data.userInfoContent(*account)).dump();
    } else if (method == "syncData" && entry.head == "SyncServer;") {
        if (p["isFull"] != "true" && p["isFull"] != "false")
            return refuse("isFull is neither true nor false");
        if (syncType != "product" && syncType != "file" && syncType != "customer")
            return refuse("unknown syncType");
        reply.body = envelope("200", "OK", m_data.tableContent(syncType, p["isFull"] == "true")).dump();
    } else if (method == "syncDataFinished") {
        const std::string& type = p["tableType"];
        if (type != "product" && type != "file" && type != "customer" && type != "skin")
            return refuse("unknown tableType");
        reply.body = envelope("200", "OK").dump();
    } else if (method == "syncFileFinished") {
        const std::string& ids = p["fileIds"];
        if (ids.empty() || ids.find_first_not_of("0123456789") != std::string::npos)
            return refuse("fileIds is not a decimal id");
        reply.body = envelope("200", "OK").dump();
    } else if (method == "syncData") {
        if (upload.is_discarded())
            return refuse("syncData is not JSON");
        {
            std::lock_guard lock(m_mutex);
            m_uploads.push_back(p["syncData"]);
        }
        if (uploadKind == "customers")
            reply.body = envelope("200", "OK", customerUploadContent(upload)).dump();
        else
            reply.body = envelope("200", "OK").dump();
    }
    return reply;
}

json SampleServer::customerUploadContent(const json& payload)
{
    std::lock_guard lock(m_mutex);
    std::map<long long, long long> customerIds;
    auto id = [&](long long value) { return m_customerIdsAsText ? json(std::to_string(value)) : json(value); };
    json customers = json::array();
    auto rows = [&](const char* name) {
        return payload.contains(name) && payload[name].is_array() ? payload[name] : json::array();
    };
    for (const auto& row : rows("kalvoria_customer")) {
        if (!row.is_object())
            continue;
        long long pre = toInt(row.value("customer_id", json()));
        long long serverId = pre < 0 ? m_nextCustomerId++ : pre;
        customerIds[pre] = serverId;
        customers.push_back({ { "customerId", id(serverId) }, { "preId", id(pre) } });
    }
    auto customerOf = [&](const json& row) {
        long long pre = toInt(row.value("customer_id", json()));
        auto it = customerIds.find(pre);
        return it == customerIds.end() ? pre : it->second;
    };
    struct Column {
        const char* name;
        const char* key;
        bool number = false;
    };
    // A row made on the device (negative id) gets the next row id; the others keep theirs.
    auto answerRows = [&](const char* table, const char* idColumn, const char* idKey, std::initializer_list<Column> columns) {
        json answered = json::array();
        for (const auto& row : rows(table)) {
            if (!row.is_object())
                continue;
            long long pre = toInt(row.value(idColumn, json()));
            json entry = { { "preId", id(pre) }, { idKey, id(pre < 0 ? m_nextRowId++ : pre) }, { "customerId", id(customerOf(row)) } };
            for (const auto& column : columns) {
                const json value = row.value(column.name, json());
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

// Sends `bytes` through the response, shaped by a trickle or drop fault.
void respondWith(httplib::Response& res, int status, std::string bytes, const std::string& contentType, const Fault* fault, std::function<void(double)> wait)
{
    // Left unset for 200 so that httplib answers a Range request with 206 and Content-Range.
    if (status != 200)
        res.status = status;
    if (!fault || (fault->kind != Fault::Kind::Trickle && fault->kind != Fault::Kind::Drop && fault->kind != Fault::Kind::Chunked)) {
        res.set_content(std::move(bytes), contentType.c_str());
        return;
    }
    auto data = std::make_shared<std::string>(std::move(bytes));
    Fault shape = *fault;
    if (shape.kind == Fault::Kind::Chunked) {
        res.set_chunked_content_provider(contentType.c_str(), [data, shape](size_t offset, httplib::DataSink& sink) {
            if (offset >= data->size()) {
                sink.done();
                return true;
            }
            sink.write(data->data() + offset, std::min(data->size() - offset, std::max<size_t>(1, shape.chunk)));
            return true;
        });
        return;
    }
    res.set_content_provider(data->size(), contentType.c_str(), [data, shape, wait](size_t offset, size_t length, httplib::DataSink& sink) {
        if (shape.kind == Fault::Kind::Drop) {
            size_t half = length / 2;
            if (half > 0)
                sink.write(data->data() + offset, half);
            return false;
        }
        size_t piece = std::min(length, std::max<size_t>(1, shape.chunk));
        sink.write(data->data() + offset, piece);
        wait(shape.delayMs / 1000.0);
        return true;
    });
}

}

bool SampleServer::start()
{
    m_stopping = false;
    m_messageServer = std::make_unique<httplib::Server>();
    m_fileServer = std::make_unique<httplib::Server>();
    auto waiter = [this](double seconds) { wait(seconds); };
    // One request per connection: a client that keeps its connections would otherwise hold
    // stop() for the keep-alive time-out.
    m_messageServer->set_keep_alive_max_count(1);
    m_fileServer->set_keep_alive_max_count(1);

    m_messageServer->Post(".*", [this, waiter](const httplib::Request& req, httplib::Response& res) {
        LoggedRequest entry;
        entry.listener = "message";
        entry.method = req.method;
        entry.target = req.target;
        entry.path = req.path;
        entry.contentType = req.get_header_value("Content-Type");
        entry.cookie = req.get_header_value("Cookie");
        entry.body = req.body;
        Reply reply = handleMessage(entry, req.body);
        log(entry);
        if (reply.hasFault && reply.fault.kind == Fault::Kind::Stall)
            wait(reply.fault.seconds);
        if (!reply.setCookie.empty())
            res.set_header("Set-Cookie", reply.setCookie);
        respondWith(res, reply.httpStatus, std::move(reply.body), reply.contentType, reply.hasFault ? &reply.fault : nullptr, waiter);
    });

    auto serveFile = [this, waiter](const httplib::Request& req, httplib::Response& res) {
        LoggedRequest entry;
        entry.listener = "file";
        entry.method = req.method;
        entry.target = req.target;
        entry.path = req.path;
        entry.contentType = req.get_header_value("Content-Type");
        entry.cookie = req.get_header_value("Cookie");
        entry.range = req.get_header_value("Range");
        std::string prefix = "/" + m_options.fileSite + "/images/" + SampleData::kClientId + "/";
        std::string relative = req.path.rfind(prefix, 0) == 0 ? req.path.substr(prefix.size()) : std::string();
        if (relative.find("..") != std::string::npos)
            relative.clear();
        Fault fault;
        bool hasFault = false;
        std::string bytes;
        bool found = false;
        {
            std::lock_guard lock(m_mutex);
            for (auto& [key, candidate] : m_pathFaults) {
                if (relative.size() >= key.size() && relative.compare(relative.size() - key.size(), key.size(), key) == 0 && takeFault(m_pathFaults, key, fault)) {
                    hasFault = true;
                    break;
                }
            }
            auto it = m_files.find(relative);
            if (it != m_files.end()) {
                found = true;
                bytes = it->second;
            }
        }
        log(entry);
        if (hasFault && fault.kind == Fault::Kind::Stall)
            wait(fault.seconds);
        if (hasFault && fault.kind == Fault::Kind::HttpStatus) {
            respondWith(res, fault.httpStatus, fault.body, "text/html", nullptr, waiter);
            return;
        }
        if (!found) {
            respondWith(res, 404, "File is not exist", "text/html", nullptr, waiter);
            return;
        }
        respondWith(res, 200, std::move(bytes), "application/octet-stream", hasFault ? &fault : nullptr, waiter);
    };
    m_fileServer->Post(".*", serveFile);
    m_fileServer->Get(".*", serveFile);

    m_messagePort = m_options.messagePort ? (m_messageServer->bind_to_port(m_options.host.c_str(), m_options.messagePort) ? m_options.messagePort : -1)
                                          : m_messageServer->bind_to_any_port(m_options.host.c_str());
    m_filePort = m_options.filePort ? (m_fileServer->bind_to_port(m_options.host.c_str(), m_options.filePort) ? m_options.filePort : -1)
                                    : m_fileServer->bind_to_any_port(m_options.host.c_str());
    if (m_messagePort <= 0 || m_filePort <= 0)
        return false;
    m_messageThread = std::thread([this] { m_messageServer->listen_after_bind(); });
    m_fileThread = std::thread([this] { m_fileServer->listen_after_bind(); });
    // The listener marks itself running on its own thread, and a stop() before that is lost,
    // leaving the thread in accept() for good: return only once both listen.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(m_messageServer->is_running() && m_fileServer->is_running()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void SampleServer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_messageServer)
        m_messageServer->stop();
    if (m_fileServer)
        m_fileServer->stop();
    if (m_messageThread.joinable())
        m_messageThread.join();
    if (m_fileThread.joinable())
        m_fileThread.join();
}

}
