#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/ValueConversion.h"

#include <nlohmann/json.hpp>

namespace core {

namespace {

constinit SharedInstance<UserDefaults> g_standard;

}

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

UserDefaults::UserDefaults(std::filesystem::path file, NotificationCenter& center)
    : m_file(std::move(file))
    , m_center(center)
{
    load();
}

void UserDefaults::load()
{
    auto bytes = FileManager::read(m_file);
    if (!bytes)
        return;
    try {
        auto json = nlohmann::json::parse(*bytes);
        if (!json.is_object())
            throw std::runtime_error("not an object");
        Value value = json.get<Value>();
        if (auto dictionary = value.dictionary())
            m_values = *dictionary;
    } catch (const std::exception& error) {
        auto aside = m_file;
        aside += ".corrupt";
        bool kept = FileManager::removeAll(aside) && FileManager::move(m_file, aside);
        Log::printf("UserDefaults: %s is not readable (%s); %s %s, starting empty", m_file.c_str(), error.what(),
                    kept ? "kept as" : "could not be kept as", aside.c_str());
    }
}

bool UserDefaults::saveLocked()
{
    nlohmann::json json = Value(m_values);
    bool ok = FileManager::createDirectories(m_file.parent_path()) && FileManager::writeAtomically(m_file, json.dump(2));
    if (!ok)
        Log::printf("UserDefaults: could not write %s", m_file.c_str());
    m_dirty = !ok;
    return ok;
}

void UserDefaults::notify(const std::string& key)
{
    m_center.post(kDidChangeNotification, key);
}

Value UserDefaults::object(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    if (auto it = m_values.find(key); it != m_values.end())
        return it->second;
    if (auto it = m_registered.find(key); it != m_registered.end())
        return it->second;
    return {};
}

bool UserDefaults::contains(const std::string& key) const
{
    return !object(key).isNull();
}

std::optional<std::string> UserDefaults::string(const std::string& key) const
{
    Value value = object(key);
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
    if (value.isNull()) {
        remove(key);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_values[key] = std::move(value);
        saveLocked();
    }
    notify(key);
}

void UserDefaults::remove(const std::string& key)
{
    {
        std::lock_guard lock(m_mutex);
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
    notify("");
}

void UserDefaults::registerDefaults(const Value::Dictionary& defaults)
{
    std::lock_guard lock(m_mutex);
    for (const auto& [key, value] : defaults)
        m_registered[key] = value;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    return !m_dirty || saveLocked();
}

}
