/*
 * Turns a reply text into a reply object in one pass, and picks the message shown for it. Both
 * decodeReply overloads go through decodeWith, which gathers the status in one reply and the
 * payload in another and joins them at the end. RequestDecode then lets the request complete the
 * reply, while the message is a separate step through fillMessage. Derived classes plug in by
 * overriding newReply, decodeContent, completeReply and messageKey.
 */
#include "Network/RequestInterfaceBase.h"

#include "Core/Language.h"
#include "Network/ReplyFields.h"
#include "Network/ReplyValue.h"
#include "Network/RequestBody.h"

std::optional<std::string> RequestInterfaceBase::RequestEncode()
{
    return std::nullopt;
}

std::shared_ptr<NetBaseRst> RequestInterfaceBase::decodeReply(const std::string& text, const core::CancelToken* stop) const
{
    return decodeWith([&](auto&& visit) { return net::JsonReader::read(text, visit, stop); });
}

std::shared_ptr<NetBaseRst> RequestInterfaceBase::decodeReply(std::string&& text, const core::CancelToken* stop) const
{
    return decodeWith([&](auto&& visit) { return net::JsonReader::consume(std::move(text), visit, stop); });
}

template<class Read>
std::shared_ptr<NetBaseRst> RequestInterfaceBase::decodeWith(Read&& read) const
{
    // The members come in any order and may come twice: the last of each name counts, so the
    // payload is read as it comes and kept only if the last status lets it count.
    auto envelope = newReply();
    // Stays null until a "content" member is met, so a reply without content returns the envelope
    // itself.
    std::shared_ptr<NetBaseRst> payload;
    auto member = [&](std::string_view key, net::JsonValue& value) {
        if (key == "results") {
            // A repeated "results" replaces the earlier one whole: if the last one is not an
            // array, status and detail end up absent.
            envelope->status.reset();
            envelope->detail.reset();
            decodeResults(*envelope, value);
        } else if (key == "content") {
            payload = newReply();
            decodeContent(*payload, value);
        }
    };
    bool json = read([&](net::JsonValue& root) { root.forEachField(member); });
    // Whatever was gathered before the text broke off is dropped, so half a payload cannot pass
    // for a full reply.
    if (!json)
        return newReply();
    if (!payload || !(envelope->isSuccess() || readsContentWhateverStatus()))
        return envelope;
    // The payload was made without a status, so it takes over the envelope's before it is returned
    // alone.
    payload->status = std::move(envelope->status);
    payload->detail = std::move(envelope->detail);
    return payload;
}

std::shared_ptr<NetBaseRst> RequestInterfaceBase::RequestDecode(const std::string& text) const
{
    auto reply = decodeReply(text);
    completeReply(*reply);
    return reply;
}

std::optional<std::string> RequestInterfaceBase::messageKey(const NetBaseRst& reply) const
{
    // A reply that could not be read says that the server's reply was unexpected.
    if (!reply.status || !Language::hasString(*reply.status))
        return std::string("115");
    return *reply.status;
}

void RequestInterfaceBase::fillMessage(NetBaseRst& reply) const
{
    // An override may give no key, and the message then stays as it was.
    if (auto key = messageKey(reply))
        reply.message = Language::stringWithName(*key);
}

void RequestInterfaceBase::DecodeResults(NetBaseRst& result, const std::string& text)
{
    // The base request ignores "content", so this reads the status and detail alone. Absent values
    // overwrite the caller's as well.
    auto reply = RequestInterfaceBase().decodeReply(text);
    result.status = reply->status;
    result.detail = reply->detail;
}

void RequestInterfaceBase::decodeResults(NetBaseRst& result, net::JsonValue& results)
{
    if (!results.isArray())
        return;
    enum { Status, Detail, kCount };
    static const ReplyFields kFields { "status", "detail" };
    results.forEachObject([&](net::JsonValue& entry) {
        // Fresh for each entry, so nothing carries over: { "status": "200" } followed by {
        // "detail": "x" } ends as status "115" with detail "x".
        ReplyScalars<kCount> v;
        entry.forEachField([&](std::string_view key, net::JsonValue& value) {
            int index = kFields.indexOf(key);
            if (index != ReplyFields::kNone)
                v[index] = value.scalar();
        });
        result.status = v[Status].present() ? ReplyValue::text(v[Status]) : std::optional<std::string>("115");
        // Covers a "status" that is present but yields no text.
        if (!result.status)
            result.status = "115";
        result.detail = ReplyValue::text(v[Detail]);
    });
    // Reached without a status when the array held no object entry. It relies on decodeWith having
    // reset the status first.
    if (!result.status)
        result.status = "115";
}

std::string RequestInterfaceBase::encodeParameters(const Parameters& parameters) const
{
    RequestBody body(requestHead);
    // The value goes first and the name second, the reverse of the pairs in parameters.
    body.addElemValue(methodName, std::string("methodName"));
    for (const auto& [key, value] : parameters)
        body.addElemValue(value, std::string(key));
    return body.requestStr();
}
