/*
 * Sends the running application's version and decodes the answer into a CheckAppVersionRst. The
 * content's members are gathered in one pass and stored in the result afterwards, so their order
 * in the reply does not matter.
 */
#include "Network/RequestCheckVersion.h"

#include "Network/NetworkSession.h"
#include "Network/ReplyFields.h"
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

namespace {

// The enumerators are positions in the list below, so both must keep the same order; the last one
// counts the fields.
enum Content { UpdateStatus, LatestVersion, kContentFields };
const ReplyFields kContent { "update_status", "latest_version" };

enum Messages { Chinese, English, kMessageFields };
const ReplyFields kMessages { "zh", "en" };

}

void RequestCheckVersion::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    if (!content.isObject())
        return;
    auto& result = static_cast<CheckAppVersionRst&>(reply);
    ReplyScalars<kContentFields> v;
    std::optional<ReplyScalars<kMessageFields>> messages;
    content.forEachField([&](std::string_view key, net::JsonValue& value) {
        if (key == "messages") {
            // A repeated "messages" replaces the earlier one entirely: after {"zh":..} and then
            // {"en":..} only the English text is left, and a later null leaves neither.
            messages.reset();
            if (value.isObject())
                kMessages.read(value, messages.emplace());
            return;
        }
        int index = kContent.indexOf(key);
        if (index != ReplyFields::kNone)
            v[std::size_t(index)] = value.scalar();
    });
    // An absent status reads as 0.
    result.updateType = ReplyValue::integer(v[UpdateStatus]);
    result.appVersion = ReplyValue::text(v[LatestVersion]);
    if (messages) {
        result.msgChinese = ReplyValue::text((*messages)[Chinese]);
        result.msgEnglish = ReplyValue::text((*messages)[English]);
    }
}
