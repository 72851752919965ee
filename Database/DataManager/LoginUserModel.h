#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/LoginInfo.h"

#include <string>

// The users who last signed in online on this device, kept so that a later login without a
// connection can be checked. The password column holds a salted PBKDF2 digest, never the password.
class LoginUserModel : public BaseDataModel {
public:
    static constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS kalvoria_login_user (indexId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, useName VARCHAR(20) NOT NULL UNIQUE, password VARCHAR(64) NOT NULL, clientId VARCHAR(20) NOT NULL, deviceId VARCHAR(20) NOT NULL, lastLoginTime VARCHAR(15))";

    bool updateVersion() override;

    [[nodiscard]] bool saveUserInfo(const std::shared_ptr<LoginInfo>& login);
    // saveUserInfo for a user whose row already holds the digest of this password: the row keeps
    // that digest, as a new one costs a quarter second of PBKDF2. NO when the user has no row.
    [[nodiscard]] bool saveUserDetails(const std::shared_ptr<LoginInfo>& login);
    // "200" may work offline, "210" unknown client, "201" other device, "202" unknown user,
    // "206" wrong password.
    [[nodiscard]] std::string checkLocalUserInfo(const std::shared_ptr<LoginInfo>& login);
    [[nodiscard]] bool checkClientId(const std::shared_ptr<LoginInfo>& login);
    [[nodiscard]] bool checkDeviceId(const std::shared_ptr<LoginInfo>& login);
    [[nodiscard]] bool checkUserName(const std::shared_ptr<LoginInfo>& login);
    [[nodiscard]] bool checkPassword(const std::shared_ptr<LoginInfo>& login);

private:
    // The stored password digest of the login's client, device and user name, when there is one.
    std::optional<std::string> storedDigest(const LoginInfo& login, bool checkUser);
};
