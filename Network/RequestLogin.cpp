/*
 * Encodes the login with a digest in place of the typed password, and decodes the session, update
 * flags and user details of the reply into a LoginRst. The content object is walked by hand rather
 * than with one table read, because it holds a nested "vendor" object beside its scalars. Values
 * are first collected by index and copied to the result after the walk, so the order of the
 * members does not matter.
 */
#include "Network/RequestLogin.h"

#include "Network/NetworkSession.h"
#include "Network/ReplyFields.h"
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
    // Without a password the digest stays absent, and encodeParameters then leaves "password" out
    // of the text.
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

namespace {

// The order must match kContent: SessionId is 0 and indexes what was read as "sessionId". The two
// user detail names with an underscore are part of the same sequence.
enum Content { SessionId, DataUpdated, SkinUpdated, SyncAll, Email, CompanyName, Link, UserAccess, kContentFields };
const ReplyFields kContent { "sessionId", "dataUpdated", "skinUpdated", "syncAll", "email", "company_name", "link", "user_access" };

// A separate index range for the nested object, paired with kVendor in the same way. This
// "clientId" is the one in the reply, not the request's clientID.
enum Vendor { ClientId, VendorId, kVendorFields };
const ReplyFields kVendor { "clientId", "vendor_id" };

}

void RequestLogin::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    if (!content.isObject())
        return;
    auto& result = static_cast<LoginRst&>(reply);
    ReplyScalars<kContentFields> v;
    // Only a "vendor" object counts; a last "vendor" of another kind leaves the ids absent.
    std::optional<ReplyScalars<kVendorFields>> vendor;
    content.forEachField([&](std::string_view key, net::JsonValue& value) {
        if (key == "vendor") {
            // Reset before the kind is checked, so that an earlier object does not survive a later
            // "vendor" that is null or text.
            vendor.reset();
            if (value.isObject())
                kVendor.read(value, vendor.emplace());
            return;
        }
        int index = kContent.indexOf(key);
        if (index != ReplyFields::kNone)
            v[std::size_t(index)] = value.scalar();
    });
    result.sessionId = ReplyValue::text(v[SessionId]);
    // A flag is set by the value 1 alone; a 2, for example, leaves it false.
    result.needUpdate = ReplyValue::integer(v[DataUpdated]) == 1;
    result.needUpdateSkin = ReplyValue::integer(v[SkinUpdated]) == 1;
    result.needSyncAll = ReplyValue::integer(v[SyncAll]) == 1;
    result.email = ReplyValue::text(v[Email]);
    result.companyName = ReplyValue::textOrEmpty(v[CompanyName]);
    result.companyLink = ReplyValue::textOrEmpty(v[Link]);
    result.userAccess = ReplyValue::integer(v[UserAccess]);
    // Without a vendor object both ids keep what LoginRst starts with. With one, a missing
    // "clientId" still goes through textOrEmpty.
    if (vendor) {
        result.clientId = ReplyValue::textOrEmpty((*vendor)[ClientId]);
        result.vendor_id = ReplyValue::text((*vendor)[VendorId]);
    }
}
