/*
 * Keeps settings in memory and saves the whole set as one JSON file from a background thread.
 * Reads look at the stored values first and the registered defaults second. Each change updates
 * the map and posts a fresh JSON text to the Writer under the mutex, then sends the change
 * notification after releasing it. The Writer keeps only the newest text still waiting, so a run
 * of quick changes may cost a single write. flush() waits for the disk; the destructor waits too,
 * but for a limited time.
 */
#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/ValueConversion.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <thread>

namespace core {

namespace {

constinit SharedInstance<UserDefaults> g_standard;

// The folder is created on demand, so the first save works where none exists yet.
bool writeFile(const std::filesystem::path& file, const std::string& text)
{
    return FileManager::createDirectories(file.parent_path()) && FileManager::writeAtomically(file, text);
}

}

// One thread that writes the latest text posted to it; started by the first post. Changes are
// counted, so that a wait knows when the one it waits for is on disk.
class UserDefaults::Writer : public std::enable_shared_from_this<Writer> {
public:
    // An empty write function selects writeFile().
    Writer(std::filesystem::path file, FileWriter write)
        : m_file(std::move(file))
        , m_write(write ? std::move(write) : FileWriter(writeFile))
    {
    }

    // Replaces a text that the thread has not taken yet.
    void post(std::string text)
    {
        // The thread's closure owns the Writer, so the Writer outlives the UserDefaults if it is
        // left to finish alone. This needs the Writer to be held by a shared_ptr. The new thread
        // cannot get past its first lock until this call returns.
        std::lock_guard lock(m_mutex);
        m_pending = std::move(text);
        ++m_posted;
        if (!m_thread.joinable())
            m_thread = std::thread([self = shared_from_this()] { self->run(); });
        m_wake.notify_one();
    }

    bool lastWriteFailed() const
    {
        std::lock_guard lock(m_mutex);
        return m_failed;
    }

    bool waitUntilWritten(std::optional<std::chrono::steady_clock::time_point> deadline)
    {
        std::unique_lock lock(m_mutex);
        // Waits for the changes posted so far, not for later ones. After three quick posts the
        // target is 3; the thread may write just the third text, which sets m_written to 3 and
        // covers all of them. The second condition ends the wait when the last write failed and
        // nothing is left to try; the result is then false.
        std::uint64_t target = m_posted;
        auto settled = [&] { return m_written >= target || (!m_pending && !m_writing); };
        if (deadline)
            m_progress.wait_until(lock, *deadline, settled);
        else
            m_progress.wait(lock, settled);
        return m_written >= target;
    }

    // The thread writes what it was given and ends; false when it has not ended by the deadline,
    // and then it goes on alone.
    bool stop(std::chrono::steady_clock::time_point deadline)
    {
        bool ended = false;
        {
            std::unique_lock lock(m_mutex);
            if (!m_thread.joinable())
                return true;
            m_stopping = true;
            m_wake.notify_one();
            // Waits for the flag instead of joining directly, because join() has no time limit.
            // Once the flag is set the thread has nothing left to do but return, so the join below
            // is short.
            ended = m_progress.wait_until(lock, deadline, [this] { return m_ended; });
        }
        if (ended)
            m_thread.join();
        else
            m_thread.detach();
        // One of join or detach must have happened by now, since destroying a joinable std::thread
        // terminates the process.
        return ended;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_pending || m_stopping; });
            // Stopping alone does not end the loop: a waiting text is written first, and the loop
            // ends only when none is left.
            if (!m_pending)
                break;
            std::string text = std::move(*m_pending);
            m_pending.reset();
            // Read under the same lock that took the text, so the number belongs to exactly this
            // text, even if more is posted during the write.
            std::uint64_t change = m_posted;
            m_writing = true;
            // The disk is touched without the lock, so post() never waits for a slow write.
            lock.unlock();
            bool ok = m_write(m_file, text);
            if (!ok)
                Log::printf("UserDefaults: could not write %s", m_file.c_str());
            lock.lock();
            m_writing = false;
            m_failed = !ok;
            // A failed write leaves the count behind, which is how waitUntilWritten() learns of
            // it; a later success covers the missed changes, as each text holds all values.
            if (ok)
                m_written = change;
            m_progress.notify_all();
        }
        m_ended = true;
        m_progress.notify_all();
    }

    const std::filesystem::path m_file;
    const FileWriter m_write;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_progress;
    // The newest text not yet taken by the thread; empty when there is none.
    std::optional<std::string> m_pending;
    // Number of texts posted. m_written is the value this had when the last text written
    // successfully was taken, so it never exceeds it.
    std::uint64_t m_posted = 0;
    std::uint64_t m_written = 0;
    // True while a text is out of m_pending but not yet on disk; without it a wait could take that
    // moment for idle.
    bool m_writing = false;
    bool m_failed = false;
    bool m_stopping = false;
    bool m_ended = false;
    std::thread m_thread;
};

// The reference stays good only while the slot holds the instance, so none may be kept across
// resetStandard(). The languages are registered, not stored, so they are read anew for each
// instance and never reach the file.
UserDefaults& UserDefaults::standard()
{
    return *g_standard.get([] {
        auto defaults = std::make_shared<UserDefaults>(Locations::defaultsFolder() / kFileName, NotificationCenter::defaultCenter());
        Value::Array languages;
        for (auto& language : DeviceInfo::preferredLanguages())
            languages.emplace_back(std::move(language));
        defaults->registerDefaults({{kPreferredLanguagesKey, Value(std::move(languages))}});
        return defaults;
    });
}

void UserDefaults::resetStandard()
{
    g_standard.set(nullptr);
}

void UserDefaults::removeStandardLeftovers()
{
    FileManager::removeTemporaries(Locations::defaultsFolder() / kFileName);
}

UserDefaults::UserDefaults(std::filesystem::path file, NotificationCenter& center, FileWriter writer)
    : m_file(std::move(file))
    , m_center(center)
    , m_writer(std::make_shared<Writer>(m_file, std::move(writer)))
{
    load();
}

UserDefaults::~UserDefaults()
{
    // The Writer finishes any waiting text first, so changes made just before the end are normally
    // saved.
    if (!m_writer->stop(std::chrono::steady_clock::now() + kEndWait))
        Log::printf("UserDefaults: %s is still being written after %lld s; its writer goes on alone", m_file.c_str(),
                    static_cast<long long>(kEndWait.count()));
}

void UserDefaults::load()
{
    auto bytes = FileManager::read(m_file);
    // Nothing to read means a start with no stored values, without a log entry.
    if (!bytes)
        return;
    try {
        auto json = nlohmann::json::parse(*bytes);
        // Valid JSON of another kind, such as a list, is treated like broken JSON: the throw leads
        // to the handler below.
        if (!json.is_object())
            throw std::runtime_error("not an object");
        Value value = json.get<Value>();
        if (auto dictionary = value.dictionary())
            m_values = *dictionary;
    } catch (const std::exception& error) {
        auto aside = m_file;
        aside += ".corrupt";
        // An older set-aside file is removed to make room, so only the latest unreadable one is
        // kept. Moving it away also keeps the next save from overwriting it.
        bool kept = FileManager::removeAll(aside) && FileManager::move(m_file, aside);
        Log::printf("UserDefaults: %s is not readable (%s); %s %s, starting empty", m_file.c_str(), error.what(),
                    kept ? "kept as" : "could not be kept as", aside.c_str());
    }
}

void UserDefaults::saveLocked()
{
    // Registered defaults are left out. The caller holds the mutex, so texts reach the Writer in
    // the order of the changes and the last one posted is the newest state.
    nlohmann::json json = Value(m_values);
    m_writer->post(json.dump(2));
}

void UserDefaults::notify(const std::string& key)
{
    m_center.post(kDidChangeNotification, key);
}

Value UserDefaults::object(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    // A stored value hides the registered one; after remove() the registered one shows again.
    if (auto it = m_values.find(key); it != m_values.end())
        return it->second;
    if (auto it = m_registered.find(key); it != m_registered.end())
        return it->second;
    return {};
}

bool UserDefaults::contains(const std::string& key) const
{
    // True for a key that has only a registered default as well.
    return !object(key).isNull();
}

std::optional<std::string> UserDefaults::string(const std::string& key) const
{
    Value value = object(key);
    // Scalars are given as text, so a stored integer 5 reads as a string too; dates, lists and
    // dictionaries give nothing.
    switch (value.type()) {
    case Value::Type::Text:
    case Value::Type::Integer:
    case Value::Type::Double:
    case Value::Type::Bool:
        return ValueConversion::describe(value);
    default:
        return std::nullopt;
    }
}

std::int64_t UserDefaults::integer(const std::string& key) const
{
    return ValueConversion::integerValueOf(object(key));
}

double UserDefaults::real(const std::string& key) const
{
    return ValueConversion::doubleValueOf(object(key));
}

bool UserDefaults::boolean(const std::string& key) const
{
    return ValueConversion::boolValueOf(object(key));
}

std::optional<Date> UserDefaults::date(const std::string& key) const
{
    return object(key).date();
}

std::optional<Value::Array> UserDefaults::array(const std::string& key) const
{
    // object() returns a copy, so the items are copied out before that local goes away.
    Value value = object(key);
    if (auto items = value.array())
        return *items;
    return std::nullopt;
}

std::optional<Value::Dictionary> UserDefaults::dictionary(const std::string& key) const
{
    Value value = object(key);
    if (auto items = value.dictionary())
        return *items;
    return std::nullopt;
}

void UserDefaults::set(const std::string& key, Value value)
{
    // Setting null means removing, and remove() does its own saving and notifying.
    if (value.isNull()) {
        remove(key);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_values[key] = std::move(value);
        saveLocked();
    }
    // Sent after the mutex is released, so that an observer can read or change settings in its
    // handler.
    notify(key);
}

void UserDefaults::remove(const std::string& key)
{
    {
        std::lock_guard lock(m_mutex);
        // An absent key is no error; the save and the notification happen all the same.
        m_values.erase(key);
        saveLocked();
    }
    notify(key);
}

void UserDefaults::removeAll()
{
    {
        std::lock_guard lock(m_mutex);
        m_values.clear();
        saveLocked();
    }
    // The empty key tells observers that no single key changed.
    notify("");
}

void UserDefaults::registerDefaults(const Value::Dictionary& defaults)
{
    std::lock_guard lock(m_mutex);
    // A later registration replaces an earlier one for the same key. Nothing is saved or
    // announced.
    for (const auto& [key, value] : defaults)
        m_registered[key] = value;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    // Reports on the last finished write without waiting for one under way. After a failure the
    // present values are posted again, yet the result is still false; a later call or flush()
    // shows whether the retry worked.
    if (!m_writer->lastWriteFailed())
        return true;
    saveLocked();
    return false;
}

bool UserDefaults::flush()
{
    // Has no time limit: it blocks for as long as the write takes.
    return m_writer->waitUntilWritten(std::nullopt);
}

bool UserDefaults::flush(std::chrono::milliseconds limit)
{
    // False also when the limit runs out first; the write then carries on in the background.
    return m_writer->waitUntilWritten(std::chrono::steady_clock::now() + limit);
}

}
