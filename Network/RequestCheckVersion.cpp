#include "Network/RequestCheckVersion.h"

#include "Network/NetworkSession.h"
#include "Network/ReplyValue.h"

RequestCheckVersion::RequestCheckVersion()
{
    cmdCode = 262;
    requestHead = "SyncServer?";
    methodName = "checkAppVersion";
}

std::optional<std::string> RequestCheckVersion::RequestEncode()
{
    return encodeParameters({ { "version", NetworkSession::appVersion() } });
}

std::shared_ptr<NetBaseRst> RequestCheckVersion::RequestDecode(const net::Json* reply)
{
    auto result = std::make_shared<CheckAppVersionRst>();
    DecodeResults(*result, reply);
    const net::Json* content = ReplyValue::object(successContent(*result, reply));
    if (!content)
        return result;
    result->updateType = ReplyValue::integer(*content, "update_status");
    result->appVersion = ReplyValue::text(*content, "latest_version");
    if (const net::Json* messages = ReplyValue::object(ReplyValue::member(*content, "messages"))) {
        result->msgChinese = ReplyValue::text(*messages, "zh");
        result->msgEnglish = ReplyValue::text(*messages, "en");
    }
    return result;
}
