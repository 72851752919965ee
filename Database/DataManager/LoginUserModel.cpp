/*
 * Keeps one row per user name with the client, device and password digest of a login, and answers
 * from those rows whether a later login matches them. saveUserInfo writes a whole row with a new
 * digest, while saveUserDetails refreshes the other columns of an existing row. checkLocalUserInfo
 * runs four checks in turn, and the last three share storedDigest, which finds the row and hands
 * back its digest. updateVersion has to run before the saves, as they name columns that it adds.
 */
#include "Database/DataManager/LoginUserModel.h"

#include "Database/DataManager/DataBaseResultSet.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/TextCase.h"

namespace {

// An empty text counts as absent, so a blank field fails its check before any row is read.
bool isGiven(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

}

bool LoginUserModel::updateVersion()
{
    auto db = checkedDatabase();
    if (!db)
        return false;
    // Each step regardless of the others.
    (void)db->executeUpdate(kCreateTable);
    // kCreateTable lacks these three columns and leaves a table that already exists as it is, so
    // new and older tables alike get them here.
    for (auto [column, type] : {std::pair {"email", "VARCHAR(20)"}, std::pair {"companyName", "VARCHAR(20)"}, std::pair {"companyLink", "VARCHAR(50)"}})
        (void)addColumnIfMissing(*db, "kalvoria_login_user", column, type);
    return true;
}

bool LoginUserModel::saveUserInfo(const std::shared_ptr<LoginInfo>& login)
{
    auto db = database();
    if (!login || !db)
        return false;
    std::string digest = core::Crypto::passwordDigest(login->passWord.value_or(""));
    if (digest.empty())
        return false;
    std::string now = core::DateFormatter::format(core::Date::now(), "MM/dd/yyyy HH:mm:ss");
    // useName is unique, so saving a user again replaces the old row, which also gives it a new
    // indexId.
    return db->executeUpdate("insert or replace into kalvoria_login_user (useName, password, clientId, deviceId, email, companyName, companyLink, lastLoginTime) values (?, ?, ?, ?, ?, ?, ?, ?)",
        {login->accountId, digest, login->clientId, login->deviceId, login->email, login->companyName, login->companyLink, now});
}

bool LoginUserModel::saveUserDetails(const std::shared_ptr<LoginInfo>& login)
{
    auto db = database();
    if (!login || !db)
        return false;
    std::string now = core::DateFormatter::format(core::Date::now(), "MM/dd/yyyy HH:mm:ss");
    // Every sign-in writes the row again, a sync's among them: the commit leaves the log unsynced
    // (the next commit that waits for the disk takes it along), as on a busy disk that wait held
    // the main loop for hundreds of milliseconds. A power cut can cost only this refresh.
    LogKeeper::DeferredSyncs deferred(&db->log());
    // An update that matches no row still succeeds as a statement, so the change count tells
    // whether the user had a row.
    return db->executeUpdate("update kalvoria_login_user set clientId = ?, deviceId = ?, email = ?, companyName = ?, companyLink = ?, lastLoginTime = ? where useName = ?",
               {login->clientId, login->deviceId, login->email, login->companyName, login->companyLink, now, login->accountId})
        && db->changes() == 1;
}

std::string LoginUserModel::checkLocalUserInfo(const std::shared_ptr<LoginInfo>& login)
{
    // The first failed check decides the code: a known client on a device without a row gives
    // "201", even if the password is wrong too. A null login ends at "210".
    if (!checkClientId(login))
        return "210";
    if (!checkDeviceId(login))
        return "201";
    if (!checkUserName(login))
        return "202";
    if (!checkPassword(login))
        return "206";
    return "200";
}

bool LoginUserModel::checkClientId(const std::shared_ptr<LoginInfo>& login)
{
    if (!login || !isGiven(login->clientId))
        return false;
    auto db = checkedDatabase();
    if (!db)
        return false;
    auto rows = db->executeQuery("select clientId from kalvoria_login_user");
    // Both sides are lowered, so a login's "ABC" finds a stored "abc".
    std::string wanted = core::lowerCased(*login->clientId);
    while (rows && rows->next()) {
        if (core::lowerCased(rows->stringForColumn("clientId").value_or("")) == wanted)
            return true;
    }
    return false;
}

std::optional<std::string> LoginUserModel::storedDigest(const LoginInfo& login, bool checkUser)
{
    auto db = checkedDatabase();
    if (!db)
        return std::nullopt;
    // Without checkUser, a row of any user on the device will do. With it, the user name must
    // match too, letter case included.
    auto rows = checkUser
        ? db->executeQuery("select clientId, password from kalvoria_login_user where deviceId = ? and useName = ?", {login.deviceId, login.accountId})
        : db->executeQuery("select clientId, password from kalvoria_login_user where deviceId = ?", {login.deviceId});
    std::string wanted = core::lowerCased(login.clientId.value_or(""));
    while (rows && rows->next()) {
        // The client is compared here rather than in the query so that letter case is ignored. No
        // match gives nullopt, which is how checkDeviceId and checkUserName tell that there is no
        // such row.
        if (core::lowerCased(rows->stringForColumn("clientId").value_or("")) == wanted)
            return rows->stringForColumn("password").value_or("");
    }
    return std::nullopt;
}

bool LoginUserModel::checkDeviceId(const std::shared_ptr<LoginInfo>& login)
{
    if (!login || !isGiven(login->deviceId))
        return false;
    return storedDigest(*login, false).has_value();
}

bool LoginUserModel::checkUserName(const std::shared_ptr<LoginInfo>& login)
{
    if (!login || !isGiven(login->accountId))
        return false;
    return storedDigest(*login, true).has_value();
}

bool LoginUserModel::checkPassword(const std::shared_ptr<LoginInfo>& login)
{
    if (!login || !isGiven(login->passWord))
        return false;
    // The digest is salted, so digesting the password again and comparing the texts would not do;
    // verifyPassword takes both.
    auto digest = storedDigest(*login, true);
    return digest && core::Crypto::verifyPassword(*login->passWord, *digest);
}
