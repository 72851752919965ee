/*
 * Builds the command 263 request from the session's account and client ids, and copies four scalar
 * members of the reply's "content" object into a GetUserinfoRst. The base class drives both
 * halves: it wraps the parameters into the request text, and calls decodeContent while it reads
 * the reply.
 */
#include "Network/RequestGetUserinfo.h"

#include "Network/NetworkSession.h"
#include "Network/ReplyFields.h"
#include "Network/ReplyValue.h"

RequestGetUserinfo::RequestGetUserinfo()
    : userName(NetworkSession::accountID())
    , clientID(NetworkSession::clientID())
{
    cmdCode = 263;
    requestHead = "Vendor?";
    methodName = "getuserinfo";
}

std::optional<std::string> RequestGetUserinfo::RequestEncode()
{
    return encodeParameters({ { "accountId", userName }, { "clientId", clientID } });
}

namespace {

// The order must match the names in kContent, because each value is used as the index of the
// scalar read under that name.
enum Content { Email, CompanyName, Link, UserAccess, kContentFields };
const ReplyFields kContent { "email", "company_name", "link", "user_access" };

}

void RequestGetUserinfo::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    // Content of another kind leaves the fresh reply as newReply() made it.
    if (!content.isObject())
        return;
    auto& result = static_cast<GetUserinfoRst&>(reply);
    ReplyScalars<kContentFields> v;
    kContent.read(content, v);
    result.email = ReplyValue::text(v[Email]);
    result.companyName = ReplyValue::textOrEmpty(v[CompanyName]);
    result.companyLink = ReplyValue::textOrEmpty(v[Link]);
    result.userAccess = ReplyValue::integer(v[UserAccess]);
}
