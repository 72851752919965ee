#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace net {

using Json = nlohmann::json;

// Parses a reply text; none when it is not JSON. Never throws.
[[nodiscard]] std::optional<Json> parseJson(std::string_view text);

// Writes compact JSON; invalid UTF-8 in texts is replaced rather than thrown on.
std::string writeJson(const Json& value);

}
