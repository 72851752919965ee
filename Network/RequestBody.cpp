/*
 * Collects parameters and writes them as one JSON text, in the map's key order whatever the order
 * of the addElemValue calls. The head is only kept for strHead() and does not enter the text.
 */
#include "Network/RequestBody.h"

#include "Platform/Net/Json.h"

RequestBody::RequestBody(std::optional<std::string> head)
    : m_strHead(std::move(head))
{
}

bool RequestBody::addElemValue(const std::optional<std::string>& value, const std::optional<std::string>& key)
{
    if (!value || !key)
        return false;
    m_parameters[*key] = *value;
    return true;
}

std::string RequestBody::requestStr() const
{
    net::Json parameters = net::Json::object();
    for (const auto& [key, value] : m_parameters)
        parameters[key] = value;
    return net::writeJson(net::Json { { "root", { { "parameters", parameters } } } });
}
