#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Value.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace core {

class NotificationCenter;

// The user's settings: typed values under text keys, kept in a JSON file in the defaults folder
// (never in Documents).
// Reads look in the stored values first, then in the registration domain (in-memory defaults that
// registerDefaults() sets and removeAll() leaves alone).
//
// Rules:
// - Each set or remove changes the values in memory and posts one kDidChangeNotification
//   (payload: the key, "" for removeAll) on the calling thread, after the change is made; like the
//   platform's, it is meant for the main thread.
// - No caller waits for the disk: a change hands the whole dictionary, as text, to a writer thread
//   of the object's own, which writes it atomically (temporary file, fsync, rename). The writer
//   always writes the latest text it was given, in order: changes made while a write is under way
//   go together into the next one, and an older snapshot is never written after a newer one.
// - A write that fails is logged; the changes stay to be written by the next change or
//   synchronize(). flush() waits until every change made so far is on disk. The destructor
//   flushes too, within kEndWait, so nothing set is lost when the process ends normally; as the
//   standard defaults go with the statics, a program flushes them itself at its end, while the
//   log and the rest of the process still stand.
// - A file that cannot be read as JSON is moved aside (".corrupt") and the defaults start empty.
class UserDefaults {
public:
    static constexpr const char* kDidChangeNotification = "UserDefaultsDidChange";
    static constexpr const char* kFileName = "UserDefaults.json";
    static constexpr const char* kPreferredLanguagesKey = "AppleLanguages";
    // How long the end of the object (and of the process) waits for the disk.
    static constexpr std::chrono::seconds kEndWait {5};
    // Writes the file's whole text; false on failure. Tests give their own to hold up the writer.
    using FileWriter = std::function<bool(const std::filesystem::path& file, const std::string& text)>;

    // The process's defaults, in Locations::defaultsFolder(), with the user's languages registered
    // under "AppleLanguages". resetStandard() flushes them (as their destructor does) and makes
    // the next call load them afresh (tests that change the folder); nobody may keep the
    // reference across it.
    static UserDefaults& standard();
    static void resetStandard();
    // Removes what writes of the standard defaults' file left beside it when their process was
    // killed midway. Only while no other process writes that file: the caller holds the lock of
    // the defaults folder, as the application does from its start.
    static void removeStandardLeftovers();

    UserDefaults(std::filesystem::path file, NotificationCenter& center, FileWriter writer = {});
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    Value object(const std::string& key) const;
    bool contains(const std::string& key) const;
    // Texts as they are, numbers as their decimal text; nothing for other kinds and absent keys.
    std::optional<std::string> string(const std::string& key) const;
    // Numbers, flags and texts by the platform's conversion rules; 0 / NO when absent.
    std::int64_t integer(const std::string& key) const;
    double real(const std::string& key) const;
    bool boolean(const std::string& key) const;
    std::optional<Date> date(const std::string& key) const;
    std::optional<Value::Array> array(const std::string& key) const;
    std::optional<Value::Dictionary> dictionary(const std::string& key) const;

    // Setting nothing (a null Value) removes the key.
    void set(const std::string& key, Value value);
    void remove(const std::string& key);
    // Removes every stored key; the registration domain stays.
    void removeAll();
    void registerDefaults(const Value::Dictionary& defaults);

    // The changes are written or will be; never waits for the disk. False when the last write
    // failed (it was logged): the latest values are then handed to the writer again.
    [[nodiscard]] bool synchronize();
    // Waits until every change made so far is on disk, or until the writer has nothing left to try
    // (a write failed), or until the limit has passed; true when everything is on disk.
    [[nodiscard]] bool flush();
    [[nodiscard]] bool flush(std::chrono::milliseconds limit);
    const std::filesystem::path& file() const { return m_file; }

private:
    class Writer;

    void load();
    // Hands the values, as text, to the writer; m_mutex held, so that texts go in change order.
    void saveLocked();
    void notify(const std::string& key);

    std::filesystem::path m_file;
    NotificationCenter& m_center;
    mutable std::mutex m_mutex;
    Value::Dictionary m_values;
    Value::Dictionary m_registered;
    // Shared with its thread, which may outlive the object when the disk hangs past kEndWait.
    std::shared_ptr<Writer> m_writer;
};

}
