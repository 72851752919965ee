// A full synchronisation of a large client from the stand-in server on loopback: 100,000 products
// (with prices, attributes, category links and two image rows each, drawn from 20 pictures), a
// library of 1,000 documents and 10,000 customers. The application signs in headless and the Sync
// tab's button starts the run; the same work is then timed stage by stage (transfer, decode, save,
// acknowledgements) and against its bare cost: a minimal on-demand simdjson decode of the same
// reply bodies (the catalogue into the application's records by the decoding benchmark's
// reference, the library and the customers into plain records of the same fields), and bare
// prepared inserts of those rows in one transaction.
// The server runs in a process of its own, so that the resident figures are the application's:
// the peak during the engine's run (against the largest reply) and what stays once the run's
// follow-up work has landed (against the database file), with where that memory lies.
// The window is driven frame by frame as the desktop's presenter drives it, and the run's longest
// main-loop pass and whole frame (events, pass, layout and drawing) are printed against one
// frame, and so are the frames after it until its follow-up work has landed; every frame past
// one is told with the stacks that the main thread ran in it (LongFrames).
//   build/bin/kv_bench_sync [products] [customers]
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/ShortTextTokenizer.h"
#include "Network/RequestSyncAllTable.h"
#include "Network/RequestSyncCustomerTable.h"
#include "Network/RequestSyncFileTable.h"
#include "Network/SyncAllTableRst.h"
#include "Network/SyncCustomerTableRst.h"
#include "Network/SyncFileTableRst.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Net/HttpRequest.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"
#include "bench/sync/HeadlessSession.h"
#include "bench/sync/LongFrames.h"
#include "bench/network/ReferenceDecode.h"
#include "tools/sample-server/SampleServer.h"

#include <httplib.h>
#include <malloc.h>
#include <simdjson.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr const char* kSignIn = R"(tap 695,320
type rep1
return
type secret
return
type demo
return
await "Not Now" 600
tap "Not Now"
advance 1
)";

// Hands the engine's news on to the Sync screen, and notes where the run has come.
class Recorder : public SyncModelDelegate {
public:
    explicit Recorder(std::shared_ptr<SyncModelDelegate> screen)
        : m_screen(std::move(screen))
    {
    }
    void startSyncData() override { m_screen->startSyncData(); }
    void breakSync(const std::string& text) override
    {
        ended = true;
        why = text;
        m_screen->breakSync(text);
    }
    void downloadimageFinished(int fileType) override
    {
        stage = "after file type " + std::to_string(fileType);
        m_screen->downloadimageFinished(fileType);
    }
    void finishedSync() override
    {
        ended = finished = true;
        stage = "the run's end";
        m_screen->finishedSync();
    }
    void setProgress(double fraction, int fileType, int remainSeconds) override
    {
        stage = "file type " + std::to_string(fileType);
        m_screen->setProgress(fraction, fileType, remainSeconds);
    }
    void getCustomerFinished() override
    {
        stage = "the acknowledgements";
        m_screen->getCustomerFinished();
    }
    bool ended = false;
    bool finished = false;
    std::string why;
    std::string stage = "the tables";
    Clock::time_point started;

private:
    std::shared_ptr<SyncModelDelegate> m_screen;
};

// The frames of a stretch of the run: the loop's pass alone and the whole frame.
struct Frames {
    std::vector<double> passes, wholes;
    void add(double pass, double whole)
    {
        passes.push_back(pass);
        wholes.push_back(whole);
    }
    static double longest(const std::vector<double>& values) { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
    long over(double seconds) const { return std::count_if(wholes.begin(), wholes.end(), [&](double w) { return w > seconds; }); }
};

// The plain records of the bare path beside the catalogue's: the fields that the store writes.
struct Attribute {
    int64_t id, owner, field;
    std::string_view value;
};
struct LibraryFile {
    int64_t id, category, ordering, publish;
    std::string_view title, fileName, type, date, description, cover, info;
};
struct Customer {
    int64_t id, publish, ordering;
    double discount;
    std::string_view infoId, name;
};
struct Records {
    std::shared_ptr<SyncAllTableRst> catalogue;
    std::vector<LibraryFile> files;
    std::vector<Customer> customers;
    std::vector<Attribute> customerAttributes;
    size_t rows() const
    {
        return catalogue->productTable.size() + catalogue->productAttributeTable.size() + catalogue->productCategoryXrefTable.size() +
            catalogue->productPriceTable.size() + catalogue->imagesTable.size() + files.size() + customers.size() + customerAttributes.size();
    }
};

using Value = simdjson::simdjson_result<simdjson::ondemand::value>;

int64_t number(Value value)
{
    int64_t whole = 0;
    if (value.get_int64().get(whole) == simdjson::SUCCESS)
        return whole;
    double real = 0;
    return value.get_double().get(real) == simdjson::SUCCESS ? int64_t(real) : 0;
}

double real(Value value)
{
    double found = 0;
    return value.get_double().get(found) == simdjson::SUCCESS ? found : 0;
}

std::string_view text(Value value)
{
    std::string_view found;
    return value.get_string().get(found) == simdjson::SUCCESS ? found : std::string_view();
}

// The minimal on-demand decode: one pass over each body, fields read in document order. The
// catalogue comes into the application's records through the reference decode; the other texts
// point into the parsers' buffers, which live as long as the records.
bool bareDecode(const std::string& catalogue, const std::vector<simdjson::padded_string>& bodies,
                std::vector<simdjson::ondemand::parser>& parsers, std::vector<simdjson::ondemand::document>& documents, Records& out)
{
    out.catalogue = bench_reference::decodeCatalogue(catalogue);
    if (!out.catalogue)
        return false;
    for (size_t i = 1; i < bodies.size(); ++i) {
        if (parsers[i].iterate(bodies[i]).get(documents[i]) != simdjson::SUCCESS)
            return false;
    }
    simdjson::ondemand::array tables;
    if (documents[1]["content"].get_array().get(tables))
        return false;
    for (auto table : tables) {
        for (auto element : table.get_array()) {
            auto f = element.get_object();
            out.files.push_back({number(f["id"]), 0, 0, 0, text(f["title"]), text(f["fileName"]), {}, {}, {}, {}, {}});
            auto& file = out.files.back();
            file.category = number(f["category"]);
            file.type = text(f["type"]);
            file.date = text(f["date"]);
            file.description = text(f["description"]);
            file.ordering = number(f["ordering"]);
            file.publish = number(f["publish"]);
            file.cover = text(f["coverImage"]);
            file.info = text(f["info"]);
        }
        break;
    }
    if (documents[2]["content"].get_array().get(tables))
        return false;
    for (auto table : tables) {
        for (auto element : table.get_array()) {
            auto c = element.get_object();
            Customer customer {number(c["customerId"]), 0, 0, 0, {}, {}};
            customer.infoId = text(c["customerInfoId"]);
            customer.name = text(c["customerName"]);
            customer.publish = number(c["customerPublish"]);
            customer.ordering = number(c["customerOrdering"]);
            customer.discount = real(c["customerDiscount"]);
            for (auto a : c["attributes"].get_array())
                out.customerAttributes.push_back({number(a["attributeId"]), customer.id, number(a["attributeFieldsId"]), text(a["attributeValue"])});
            out.customers.push_back(customer);
        }
        break;
    }
    return true;
}

// Binds the values to the statement's parameters in order; an absent text binds NULL.
void bindValue(sqlite3_stmt* s, int i, double v) { sqlite3_bind_double(s, i, v); }
void bindValue(sqlite3_stmt* s, int i, std::string_view v) { sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_STATIC); }
void bindValue(sqlite3_stmt* s, int i, const std::optional<std::string>& v)
{
    if (v)
        bindValue(s, i, std::string_view(*v));
    else
        sqlite3_bind_null(s, i);
}
template <std::integral Number>
void bindValue(sqlite3_stmt* s, int i, Number v)
{
    sqlite3_bind_int64(s, i, v);
}
template <class... Values>
void bindAll(sqlite3_stmt* s, const Values&... values)
{
    int i = 0;
    (bindValue(s, ++i, values), ...);
}

// Bare prepared inserts of the records into a copy of the ready-made store, in one transaction.
bool bareInsert(const fs::path& file, const Records& r)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK || !ShortTextTokenizer::registerWith(db))
        return false;
    bool ok = sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
    auto each = [&](const char* sql, auto& rows, auto bind) {
        sqlite3_stmt* statement = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
        for (const auto& row : rows) {
            if (!ok)
                break;
            bind(statement, row);
            ok = sqlite3_step(statement) == SQLITE_DONE && sqlite3_reset(statement) == SQLITE_OK;
        }
        sqlite3_finalize(statement);
    };
    const SyncAllTableRst& c = *r.catalogue;
    each("insert or replace into kalvoria_product (product_id, product_sku, product_name, product_s_desc, product_l_desc, product_publish, "
         "product_ordering, product_stock, product_sale, product_buy, product_tags) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         c.productTable, [](sqlite3_stmt* s, const auto& p) {
             bindAll(s, p->product_id, p->product_sku, p->product_name, p->product_s_desc, p->product_l_desc, p->product_publish,
                     p->product_ordering, p->product_stock, p->product_sale, p->product_buy, p->product_tags);
         });
    each("insert or replace into kalvoria_product_attribute (attribute_id, product_id, attribute_fields_id, attribute_value) values (?, ?, ?, ?)",
         c.productAttributeTable, [](sqlite3_stmt* s, const auto& a) {
             bindAll(s, a->attribute_id, a->product_id, a->attribute_fields_id, a->attribute_value);
         });
    each("insert into kalvoria_product_category_xref (category_id, product_id) values (?, ?)", c.productCategoryXrefTable,
         [](sqlite3_stmt* s, const auto& link) { bindAll(s, link->category_id, link->product_id); });
    each("insert or replace into kalvoria_product_price (price_id, product_id, price, currency) values (?, ?, ?, ?)", c.productPriceTable,
         [](sqlite3_stmt* s, const auto& p) { bindAll(s, p->price_id, p->product_id, p->price, p->currency); });
    each("insert or replace into kalvoria_image (image_id, key_id, key_type, image_thumb_address, image_full_address, image_isdault, "
         "image_s_desc, image_publis, image_ordering) values (?, ?, 'product', ?, ?, ?, ?, ?, ?)",
         c.imagesTable, [](sqlite3_stmt* s, const auto& i) {
             bindAll(s, i->image_id, i->key_id, i->image_thumb_address, i->image_full_address, i->image_isdault, i->image_s_desc,
                     i->image_publis, i->image_ordering);
         });
    each("insert or replace into kalvoria_library_files (id, title, file_name, category, type, date, description, ordering, published, "
         "cover_image, info) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         r.files, [](sqlite3_stmt* s, const LibraryFile& f) {
             bindAll(s, f.id, f.title, f.fileName, f.category, f.type, f.date, f.description, f.ordering, f.publish, f.cover, f.info);
         });
    each("insert or replace into kalvoria_customer (customer_id, customer_info_id, customer_name, customer_publish, customer_ordering, discount) "
         "values (?, ?, ?, ?, ?, ?)",
         r.customers, [](sqlite3_stmt* s, const Customer& c) { bindAll(s, c.id, c.infoId, c.name, c.publish, c.ordering, c.discount); });
    each("insert or replace into kalvoria_customer_attribute (attribute_id, customer_id, attribute_fields_id, attribute_value) values (?, ?, ?, ?)",
         r.customerAttributes, [](sqlite3_stmt* s, const Attribute& a) { bindAll(s, a.id, a.owner, a.field, a.value); });
    // The search indexes take the saved products as the store gives them: in one statement each.
    for (const auto& statement : ProductModel::reindexPendingSql())
        ok = ok && sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

constexpr int kPictures = 20;

// The parts of a logged request that the stages send again.
struct Sent {
    std::string methodName, type, target, cookie, contentType, body;
};

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, at, size);
        if (written <= 0)
            return false;
        at += written;
        size -= std::size_t(written);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size)
{
    char* at = static_cast<char*>(data);
    while (size > 0) {
        ssize_t got = ::read(fd, at, size);
        if (got <= 0)
            return false;
        at += got;
        size -= std::size_t(got);
    }
    return true;
}

bool writeText(int fd, const std::string& text)
{
    std::uint64_t size = text.size();
    return writeAll(fd, &size, sizeof size) && writeAll(fd, text.data(), text.size());
}

bool readText(int fd, std::string& text)
{
    std::uint64_t size = 0;
    if (!readAll(fd, &size, sizeof size))
        return false;
    text.resize(size);
    return readAll(fd, text.data(), size);
}

// The stand-in server in a child process: it answers "C" by clearing its log (and saying so) and
// "L" by sending the table requests and acknowledgements logged since, and ends when its command
// pipe closes.
class ServerProcess {
public:
    // Forks before the application starts any thread.
    bool start(int products, int customers)
    {
        int ports[2], commands[2];
        if (pipe(ports) != 0 || pipe(commands) != 0)
            return false;
        m_child = fork();
        if (m_child < 0)
            return false;
        if (m_child == 0) {
            close(ports[0]);
            close(commands[1]);
            _exit(serve(products, customers, commands[0], ports[1]));
        }
        close(ports[1]);
        close(commands[0]);
        m_replies = ports[0];
        m_commands = commands[1];
        int both[2];
        if (!readAll(m_replies, both, sizeof both))
            return false;
        m_messagePort = both[0];
        m_filePort = both[1];
        return true;
    }

    ~ServerProcess()
    {
        if (m_child <= 0)
            return;
        close(m_commands);
        close(m_replies);
        waitpid(m_child, nullptr, 0);
    }

    int messagePort() const { return m_messagePort; }
    int filePort() const { return m_filePort; }

    // Answers once the log is clear, so that no request sent after it is lost.
    bool clearLog()
    {
        char done = 0;
        return writeAll(m_commands, "C", 1) && readAll(m_replies, &done, 1);
    }

    std::optional<std::vector<Sent>> log()
    {
        std::uint64_t count = 0;
        if (!writeAll(m_commands, "L", 1) || !readAll(m_replies, &count, sizeof count))
            return std::nullopt;
        std::vector<Sent> sent(count);
        for (auto& s : sent) {
            for (std::string* field : {&s.methodName, &s.type, &s.target, &s.cookie, &s.contentType, &s.body}) {
                if (!readText(m_replies, *field))
                    return std::nullopt;
            }
        }
        return sent;
    }

private:
    static int serve(int products, int customers, int commands, int replies)
    {
        sample::SampleServer server;
        // Every product names two images, drawn from a few pictures: the file step fetches
        // those few and then reads every image row. No document has a cover.
        server.data().grow(products, customers, kPictures);
        for (auto& file : server.data().client().libraryFiles)
            file.coverImage.clear();
        if (!server.start())
            return 1;
        int ports[2] = {server.messagePort(), server.filePort()};
        if (!writeAll(replies, ports, sizeof ports))
            return 1;
        char command = 0;
        while (readAll(commands, &command, 1)) {
            if (command == 'C') {
                server.clearLog();
                if (!writeAll(replies, &command, 1))
                    return 1;
                continue;
            }
            std::vector<Sent> sent;
            for (const auto& request : server.requestLog()) {
                for (const char* key : {"syncType", "tableType"}) {
                    auto found = request.parameters.find(key);
                    if (found != request.parameters.end())
                        sent.push_back({request.methodName, found->second, request.target, request.cookie, request.contentType, request.body});
                }
            }
            std::uint64_t count = sent.size();
            if (!writeAll(replies, &count, sizeof count))
                return 1;
            for (const auto& s : sent) {
                for (const std::string* field : {&s.methodName, &s.type, &s.target, &s.cookie, &s.contentType, &s.body})
                    (void)writeText(replies, *field);
            }
        }
        server.stop();
        return 0;
    }

    pid_t m_child = -1;
    int m_commands = -1;
    int m_replies = -1;
    int m_messagePort = 0;
    int m_filePort = 0;
};

// A figure of /proc/self/status ("VmRSS", "VmHWM") in bytes.
std::size_t statusBytes(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string prefix = std::string(name) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::size_t(std::strtoull(line.c_str() + prefix.size(), nullptr, 10)) * 1024;
    }
    return 0;
}

// The peak resident size starts again from the present one.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs the main loop until the work queue and the loop have nothing left.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        core::WorkQueue::shared()->drain();
        while (core::RunLoop::main().runOnePass(0)) { }
    }
}

double inMB(double bytes) { return bytes / 1e6; }

}

int main(int argc, char** argv)
{
    int products = argc > 1 ? std::atoi(argv[1]) : 100000;
    int customers = argc > 2 ? std::atoi(argv[2]) : 10000;
    ServerProcess server;
    if (!server.start(products, customers)) {
        std::fprintf(stderr, "the stand-in server did not start\n");
        return 1;
    }
    core::WorkQueue::ProcessScope workers;
    fs::path home = fs::temp_directory_path() / ("kalvoria-sync-bench-" + std::to_string(getpid()));
    bench_support::HeadlessSession session;
    std::string error;
    if (!session.start(home, "http://127.0.0.1:" + std::to_string(server.messagePort()) + "/KalvoriaSaas/",
            "http://127.0.0.1:" + std::to_string(server.filePort()) + "/kalvoria_saas/", kSignIn, error)) {
        std::fprintf(stderr, "signing in failed: %s\n", error.c_str());
        return 1;
    }
    auto& delegate = session.delegate;
    auto& driver = *session.driver;

    // The whole: the engine's run, as the Sync tab's button starts it.
    // The tab chosen as a user chooses it: the home screen's offer, declined, starts no run.
    delegate->tabBarController()->selectTab(UITabBarControllerExt::kTabSync);
    driver.advance(1);
    // The tab as it shows before the tap: its texts laid out and its images drawn once.
    (void)driver.render();
    auto engine = SyncModel::sharedInstance();
    auto screen = engine->delegate();
    auto button = driver.findByText("Get Updates");
    if (!screen || !button)
        return std::fprintf(stderr, "the Sync tab did not show\n"), 1;
    auto recorder = std::make_shared<Recorder>(screen);
    engine->setDelegate(recorder);
    if (!server.clearLog())
        return std::fprintf(stderr, "the stand-in server is gone\n"), 1;
    settle();
    std::size_t residentBefore = statusBytes("VmRSS");
    resetPeak();
    // The window driven frame by frame as the desktop presenter drives it: the events, the
    // loop's pass, then layout and drawing when something changed or an animation wants a frame.
    // Waiting for a reply is no frame. The clock follows real time at most, so that no time-out
    // of the run fires early; it only moves, and the passes run the timers that come due.
    auto clock = std::dynamic_pointer_cast<core::ManualClock>(core::RunLoop::main().clock());
    if (!clock)
        return std::fprintf(stderr, "the headless window runs no manual clock\n"), 1;
    auto& loop = core::RunLoop::main();
    auto& window = driver.window();
    LongFrames longFrames;
    Frames run, after;
    double lastDrawn = -1;
    auto ticked = Clock::now();
    auto frame = [&](Frames& into, const std::function<void()>& events) {
        longFrames.begin();
        auto at = Clock::now();
        if (events)
            events();
        bool ran = loop.runOnePass(0);
        double pass = since(at);
        double interval = window.animationFrameInterval();
        double drawing = 0;
        bool draw = window.hasPendingChanges() || (interval > 0 && loop.now() - lastDrawn >= interval * 0.9);
        if (draw) {
            auto drawAt = Clock::now();
            lastDrawn = loop.now();
            (void)driver.presenter().render(true);
            drawing = since(drawAt);
        }
        double whole = since(at);
        longFrames.end(whole, drawing, recorder->stage + ", at " + std::to_string(since(recorder->started)).substr(0, 5) + " s");
        if (ran || draw || events)
            into.add(pass, whole);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        clock->advanceTo(clock->monotonicNow() + since(ticked));
        ticked = Clock::now();
    };
    gfx::Point tapAt = driver.centerOf(*button);
    recorder->started = Clock::now();
    frame(run, [&] { driver.presenter().touch(1, ui::TouchPhase::Began, tapAt); });
    while (since(recorder->started) < 0.05)
        frame(run, nullptr);
    auto start = Clock::now();
    frame(run, [&] { driver.presenter().touch(1, ui::TouchPhase::Ended, tapAt); });
    while (!recorder->ended)
        frame(run, nullptr);
    double whole = since(start);
    if (!recorder->finished) {
        std::fprintf(stderr, "the sync broke: %s\n", recorder->why.c_str());
        return 1;
    }
    // The frames after it, until what the run left to do (the customer model's read, the
    // thumbnails, the replies freed) has landed and the spinner has stopped.
    recorder->stage = "after the run";
    auto ended = Clock::now();
    while (since(ended) < 30) {
        frame(after, nullptr);
        auto due = loop.secondsUntilNextWork();
        if (core::WorkQueue::shared()->isIdle() && (!due || *due > 0.5) && !window.isAnimating())
            break;
    }
    double followUp = since(ended);
    // What the run leaves behind once its follow-up reads (the customer model's) have landed.
    settle();
    std::size_t peak = statusBytes("VmHWM");
    std::size_t residentAfter = statusBytes("VmRSS");
    struct mallinfo2 heap = mallinfo2();
    auto trimAt = Clock::now();
    malloc_trim(0);
    double trimSeconds = since(trimAt);
    std::size_t residentTrimmed = statusBytes("VmRSS");
    CustomerDataModel::freeInstance();
    settle();
    malloc_trim(0);
    std::size_t residentWithoutCustomers = statusBytes("VmRSS");
    std::error_code missing;
    auto file = DataAccessManager::dataFilePath();
    double databaseBytes = double(fs::file_size(file, missing));
    databaseBytes += double(fs::file_size(file.string() + "-wal", missing) * !missing);
    auto log = server.log();
    if (!log)
        return std::fprintf(stderr, "the stand-in server's log did not come\n"), 1;

    // The same work stage by stage: the table requests and acknowledgements sent again as they
    // went, the project's decode and the engine's saves of the same bodies.
    httplib::Client client("127.0.0.1", server.messagePort());
    client.set_read_timeout(600, 0);
    client.set_url_encode(false);
    auto replay = [&](const Sent& request, std::string& body) {
        httplib::Headers headers {{"Cookie", request.cookie}};
        auto reply = client.Post(request.target, headers, request.body, request.contentType);
        body = reply ? reply->body : std::string();
        return reply && reply->status == 200;
    };
    const char* types[] = {"product", "file", "customer"};
    std::vector<std::string> bodies(3);
    double transfer = 0, acknowledgements = 0;
    for (const auto& request : *log) {
        for (int i = 0; i < 3; ++i) {
            if (request.type != types[i])
                continue;
            if (request.methodName == "syncData") {
                auto at = Clock::now();
                if (!replay(request, bodies[size_t(i)]))
                    return std::fprintf(stderr, "the %s tables did not come again\n", types[i]), 1;
                transfer += since(at);
            } else if (request.methodName == "syncDataFinished") {
                std::string ignored;
                auto at = Clock::now();
                if (!replay(request, ignored))
                    return std::fprintf(stderr, "the %s acknowledgement failed\n", types[i]), 1;
                acknowledgements += since(at);
            }
        }
    }
    std::size_t largestReply = 0;
    for (const auto& body : bodies)
        largestReply = std::max(largestReply, body.size());

    // The bodies as the HTTP client hands them over: with spare capacity past their end.
    for (auto& body : bodies)
        body.reserve(body.size() + net::HttpRequest::kBodySpare);
    auto at = Clock::now();
    RequestSyncAllTable catalogueRequest;
    RequestSyncFileTable libraryRequest;
    RequestSyncCustomerTable customerRequest;
    auto catalogue = std::dynamic_pointer_cast<SyncAllTableRst>(catalogueRequest.RequestDecode(bodies[0]));
    auto library = std::dynamic_pointer_cast<SyncFileTableRst>(libraryRequest.RequestDecode(bodies[1]));
    auto customerTables = std::dynamic_pointer_cast<SyncCustomerTableRst>(customerRequest.RequestDecode(bodies[2]));
    double decode = since(at);
    if (!catalogue || !library || !customerTables)
        return std::fprintf(stderr, "a reply did not decode\n"), 1;

    at = Clock::now();
    // A save that failed would time less than the store: the figure would mislead.
    for (const auto& outcome : {SyncStoreStep::saveCatalogueTables(*catalogue), SyncStoreStep::saveLibraryTables(*library),
                                SyncStoreStep::saveCustomerTables(*customerTables)}) {
        if (!outcome.isStored())
            return std::fprintf(stderr, "the replies were not stored: %s\n", outcome.describe().c_str()), 1;
    }
    double save = since(at);

    // The bare cost of the same bodies and rows.
    std::vector<simdjson::padded_string> padded(1);
    for (size_t i = 1; i < bodies.size(); ++i)
        padded.emplace_back(bodies[i]);
    std::vector<simdjson::ondemand::parser> parsers(3);
    std::vector<simdjson::ondemand::document> documents(3);
    Records records;
    at = Clock::now();
    bool decoded = bareDecode(bodies[0], padded, parsers, documents, records);
    double bareDecodeSeconds = since(at);
    fs::path bareStore = home / "bare.sqlite";
    fs::copy_file(core::Locations::bundleFolder() / DataAccessManager::kDatabaseFileName, bareStore, fs::copy_options::overwrite_existing);
    at = Clock::now();
    bool inserted = decoded && bareInsert(bareStore, records);
    double bareInsertSeconds = since(at);
    if (!decoded || !inserted || records.catalogue->productTable.size() != catalogue->productTable.size())
        return std::fprintf(stderr, "the bare path lost rows\n"), 1;

    double megabytes = double(bodies[0].size() + bodies[1].size() + bodies[2].size()) / 1e6;
    std::printf("full sync of %d products, %zu library documents, %d customers (%.1f MB of replies, %zu rows)\n", products,
                library->libFileTable.size(), customers, megabytes, records.rows());
    std::printf("  whole run of the engine   %7.3f s\n", whole);
    std::printf("  stages: transfer %.3f s, decode %.3f s, save %.3f s, acknowledgements %.3f s\n", transfer, decode, save,
                acknowledgements);
    std::printf("  bare: simdjson on-demand decode %.3f s, prepared inserts in one transaction %.3f s\n", bareDecodeSeconds,
                bareInsertSeconds);
    double bare = bareDecodeSeconds + bareInsertSeconds;
    std::printf("  whole / bare = %.2f (goal: at most 2.0); without the transfer, (whole - transfer) / bare = %.2f\n",
                whole / bare, (whole - transfer) / bare);
    constexpr double kFrame = 1.0 / 60;
    double longestPass = Frames::longest(run.passes), longestFrame = Frames::longest(run.wholes);
    std::printf("  longest main-loop pass during the run %.1f ms (goal: one frame, 16.7 ms) %s\n", longestPass * 1000,
                longestPass <= kFrame ? "met" : "NOT MET");
    std::printf("  longest whole frame during the run %.1f ms, %.2f frames (goal: one frame, never two) %s; %ld of %zu frames past one\n",
                longestFrame * 1000, longestFrame / kFrame, longestFrame <= kFrame ? "met" : "NOT MET", run.over(kFrame), run.wholes.size());
    std::printf("  longest whole frame after it %.1f ms, %.2f frames, until its follow-up work had landed (%.1f s); %ld of %zu frames past one\n",
                Frames::longest(after.wholes) * 1000, Frames::longest(after.wholes) / kFrame, followUp, after.over(kFrame), after.wholes.size());
    double peakGoal = 2.0 * double(largestReply) + 100e6;
    std::printf("  resident before the run %.1f MB; peak during it %.1f MB against the largest reply of %.1f MB: goal %.1f MB (2x + 100 MB) %s\n",
                inMB(double(residentBefore)), inMB(double(peak)), inMB(double(largestReply)), inMB(peakGoal),
                double(peak) <= peakGoal ? "met" : "NOT MET");
    std::printf("  resident after the run %.1f MB against the database file of %.1f MB: %.2fx (goal: at most 2.0) %s\n",
                inMB(double(residentAfter)), inMB(databaseBytes), double(residentAfter) / std::max(1.0, databaseBytes),
                double(residentAfter) <= 2 * databaseBytes ? "met" : "NOT MET");
    std::printf("  of which: heap in use %.1f MB (SQLite's included), free heap that a trim gave back %.1f MB (in %.1f ms),\n"
                "  the customer model %.1f MB, the rest %.1f MB\n",
                inMB(double(heap.uordblks + heap.hblkhd)), inMB(double(residentAfter) - double(residentTrimmed)), trimSeconds * 1000,
                inMB(double(residentTrimmed) - double(residentWithoutCustomers)), inMB(double(residentWithoutCustomers)));
    if (longFrames.count()) {
        std::printf("frames past one frame, with what the main thread ran in them (its most common stacks, outermost first):\n");
        longFrames.print(stdout);
    }
    KalvoriaAppDelegate::setShared(nullptr);
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return 0;
}
