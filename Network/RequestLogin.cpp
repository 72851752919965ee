#include "Network/RequestLogin.h"

#include "Network/NetworkSession.h"
#include "Network/ReplyValue.h"
#include "Platform/Foundation/Crypto.h"

RequestLogin::RequestLogin()
    : userName(NetworkSession::accountID())
    , clientID(NetworkSession::clientID())
    , deviceID(NetworkSession::deviceID())
{
    cmdCode = 258;
    requestHead = "Vendor?";
    methodName = "login";
}

std::optional<std::string> RequestLogin::RequestEncode()
{
    // The typed password stays in the request, so that encoding it again sends the same digest.
    std::optional<std::string> digest;
    if (passWord)
        digest = core::Crypto::md5Hex(*passWord, false);
    return encodeParameters({
        { "version", NetworkSession::appVersion() },
        { "accountId", userName },
        { "deviceId", deviceID },
        { "password", digest },
        { "clientId", clientID },
    });
}

std::shared_ptr<NetBaseRst> RequestLogin::RequestDecode(const net::Json* reply)
{
    auto result = std::make_shared<LoginRst>();
    DecodeResults(*result, reply);
    const net::Json* content = ReplyValue::object(successContent(*result, reply));
    if (!content)
        return result;
    result->sessionId = ReplyValue::text(*content, "sessionId");
    result->needUpdate = ReplyValue::integer(*content, "dataUpdated") == 1;
    result->needUpdateSkin = ReplyValue::integer(*content, "skinUpdated") == 1;
    result->needSyncAll = ReplyValue::integer(*content, "syncAll") == 1;
    result->email = ReplyValue::text(*content, "email");
    result->companyName = ReplyValue::textOrEmpty(*content, "company_name");
    result->companyLink = ReplyValue::textOrEmpty(*content, "link");
    result->userAccess = ReplyValue::integer(*content, "user_access");
    if (const net::Json* vendor = ReplyValue::object(ReplyValue::member(*content, "vendor"))) {
        result->clientId = ReplyValue::textOrEmpty(*vendor, "clientId");
        result->vendor_id = ReplyValue::text(*vendor, "vendor_id");
    }
    return result;
}
