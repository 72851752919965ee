#pragma once

#include <map>
#include <optional>
#include <string>

// Builds one request text: {"root":{"parameters":{...}}}, every value a JSON string.
class RequestBody {
public:
    explicit RequestBody(std::optional<std::string> head);

    const std::optional<std::string>& strHead() const { return m_strHead; }
    // Stores nothing and answers false for an absent value or key; a later value replaces an
    // earlier one.
    bool addElemValue(const std::optional<std::string>& value, const std::optional<std::string>& key);
    std::string requestStr() const;

private:
    std::optional<std::string> m_strHead;
    std::map<std::string, std::string> m_parameters;
};
