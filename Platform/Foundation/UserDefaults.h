#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace core {

class NotificationCenter;

// The user's settings: typed values under text keys, kept in a JSON file in the defaults folder
// (never in Documents). Every change is written at once, atomically, so nothing is lost when the
// process ends; synchronize() only repeats a write that failed.
// Reads look in the stored values first, then in the registration domain (in-memory defaults that
// registerDefaults() sets and removeAll() leaves alone). Each set or remove posts one
// kDidChangeNotification (payload: the key, "" for removeAll) on the calling thread, after the
// change is made; like the platform's, it is meant for the main thread.
// A file that cannot be read as JSON is moved aside (".corrupt") and the defaults start empty.
class UserDefaults {
public:
    static constexpr const char* kDidChangeNotification = "UserDefaultsDidChange";
    static constexpr const char* kFileName = "UserDefaults.json";
    static constexpr const char* kPreferredLanguagesKey = "AppleLanguages";

    // The process's defaults, in Locations::defaultsFolder(), with the user's languages registered
    // under "AppleLanguages". resetStandard() makes the next call load them afresh (tests that
    // change the folder); nobody may keep the reference across it.
    static UserDefaults& standard();
    static void resetStandard();

    UserDefaults(std::filesystem::path file, NotificationCenter& center);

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

    // Writes the changes; false when the file could not be written, which is logged, and the
    // changes stay to be written by the next call.
    [[nodiscard]] bool synchronize();
    const std::filesystem::path& file() const { return m_file; }

private:
    void load();
    bool saveLocked();
    void notify(const std::string& key);

    std::filesystem::path m_file;
    NotificationCenter& m_center;
    mutable std::mutex m_mutex;
    Value::Dictionary m_values;
    Value::Dictionary m_registered;
    bool m_dirty = false;
};

}
