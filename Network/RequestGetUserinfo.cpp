#include "Network/RequestGetUserinfo.h"

#include "Network/NetworkSession.h"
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

std::shared_ptr<NetBaseRst> RequestGetUserinfo::RequestDecode(const net::Json* reply)
{
    auto result = std::make_shared<GetUserinfoRst>();
    DecodeResults(*result, reply);
    const net::Json* content = ReplyValue::object(successContent(*result, reply));
    if (!content)
        return result;
    result->email = ReplyValue::text(*content, "email");
    result->companyName = ReplyValue::textOrEmpty(*content, "company_name");
    result->companyLink = ReplyValue::textOrEmpty(*content, "link");
    result->userAccess = ReplyValue::integer(*content, "user_access");
    return result;
}
