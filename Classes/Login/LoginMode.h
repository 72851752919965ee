#pragma once

// Stand-in until the login and session module is built.

#include "Platform/Foundation/Value.h"

#include <memory>
#include <string>

class LoginMode {
    struct Key { };

public:
    static std::shared_ptr<LoginMode> sharedInstance();
    static void freeInstance();

    explicit LoginMode(Key);
    ~LoginMode();

    // Each change of the account, the client or the login type publishes a new session snapshot
    // (CurrentSession); freeInstance() publishes the empty one.
    const std::string& acountID() const { return m_acountID; }
    void setAcountID(std::string value);
    const std::string& clientID() const { return m_clientID; }
    void setClientID(std::string value);
    const std::string& companyName() const { return m_companyName; }
    void setCompanyName(std::string value) { m_companyName = std::move(value); }
    const std::string& companyLink() const { return m_companyLink; }
    void setCompanyLink(std::string value) { m_companyLink = std::move(value); }
    int userAccess() const { return m_userAccess; }
    void setUserAccess(int value) { m_userAccess = value; }
    int loginType() const { return m_loginType; }
    void setLoginType(int value);
    bool needUpdate() const { return m_needUpdate; }
    void setNeedUpdate(bool value) { m_needUpdate = value; }
    bool checkLocalVersion() const { return m_checkLocalVersion; }

    void checkAppVersion(bool startedByApplication);
    bool isNeedCheckVersionAlert(int updateType);
    void checkDeviceStatus();
    void removeBlockAccount();

    // Deletes the secure-store item that holds the password of a remembered login entry.
    static void removeRememberedPassword(const core::Value::Dictionary& entry);

private:
    void publishSession() const;

    std::string m_acountID;
    std::string m_clientID;
    std::string m_companyName;
    std::string m_companyLink;
    int m_userAccess = 0;
    int m_loginType = -1;
    bool m_needUpdate = false;
    bool m_checkLocalVersion = false;
};
