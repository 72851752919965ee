/*
 * Turns nlohmann's parse and encoding errors into ordinary results.
 */
#include "Platform/Net/Json.h"

namespace net {

std::optional<Json> parseJson(std::string_view text)
{
    // With exceptions off, bad text yields a discarded value.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::string writeJson(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}
