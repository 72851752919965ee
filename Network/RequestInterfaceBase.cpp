#include "Network/RequestInterfaceBase.h"

#include "Classes/Services/Language.h"
#include "Network/ReplyValue.h"
#include "Network/RequestBody.h"

std::optional<std::string> RequestInterfaceBase::RequestEncode()
{
    return std::nullopt;
}

std::shared_ptr<NetBaseRst> RequestInterfaceBase::RequestDecode(const net::Json* reply)
{
    auto result = std::make_shared<NetBaseRst>();
    DecodeResults(*result, reply);
    return result;
}

std::optional<std::string> RequestInterfaceBase::messageKey(const NetBaseRst& reply) const
{
    if (!reply.status)
        return std::nullopt;
    return Language::hasString(*reply.status) ? *reply.status : std::string("115");
}

void RequestInterfaceBase::fillMessage(NetBaseRst& reply) const
{
    if (auto key = messageKey(reply))
        reply.message = Language::stringWithName(*key);
}

void RequestInterfaceBase::DecodeResults(NetBaseRst& result, const net::Json* reply)
{
    if (!reply || !reply->is_object())
        return;
    const net::Json* results = ReplyValue::array(ReplyValue::member(*reply, "results"));
    if (!results)
        return;
    for (const auto& entry : *results) {
        if (!entry.is_object())
            continue;
        const net::Json* status = ReplyValue::member(entry, "status");
        result.status = status ? ReplyValue::text(status) : std::optional<std::string>("115");
        if (!result.status)
            result.status = "115";
        result.detail = ReplyValue::text(entry, "detail");
    }
    if (!result.status)
        result.status = "115";
}

const net::Json* RequestInterfaceBase::successContent(const NetBaseRst& result, const net::Json* reply)
{
    if (!result.isSuccess() || !reply)
        return nullptr;
    return ReplyValue::member(*reply, "content");
}

std::string RequestInterfaceBase::encodeParameters(const Parameters& parameters) const
{
    RequestBody body(requestHead);
    body.addElemValue(methodName, std::string("methodName"));
    for (const auto& [key, value] : parameters)
        body.addElemValue(value, std::string(key));
    return body.requestStr();
}
