#pragma once

#include "Classes/Login/LoginModelDelegate.h"
#include "Database/Records/LoginInfo.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/NetworkRecDelegate.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/AlertView.h"

#include <functional>
#include <memory>
#include <string>

class CheckAppVersionRst;
class ConfigRst;
class DownloadRst;
class GetUserinfoRst;
class LoginRst;
class RequestLogin;

// The session of the signed-in representative and everything around signing in: the online
// login and, when the server cannot be reached, the offline one against the local user table;
// the configuration and skin steps that complete an online login; the remembered logins; the
// per-client upgrade after an application update; the background login when the network returns;
// the version, device-status and user-details requests; the removal of an account's local data.
//
// Rules:
// - One per process: sharedInstance() makes it (login type -1, watching "netconnect" and
//   "netUnconnect"), freeInstance() at logout drops it, forgets the server's cookies and wipes the
//   typed password, so that every login starts afresh. Main thread only.
// - Every change of the account, client, device, vendor or login type publishes a new session
//   snapshot (CurrentSession); freeInstance() publishes the empty one.
// - The delegate (held weakly) hears only of interactive logins; without one replies act
//   silently and a refused background login asks whether to stay offline (alert 256).
// - The session closes or re-texts only the wait box of its own login: the one open when an
//   interactive login began, or one it opened itself; never another screen's.
// - A client id, typed or the server's form, names a folder only when it is one plain path
//   component; a server form that is not is ignored and the typed id stays.
// - The password, its digest and the session id never reach a log line.
// - It is the dispatcher's session renewer: a request that the server refused for want of a
//   session makes it log in again in the background, as the sync's and the uploads' own
//   background logins do (login type 1, 2 or -1 and the server's form of the client id from the
//   reply), before the request goes again. A renewal whose reply names another client or
//   representative changes nothing and counts as failed: the requests are refused.
class LoginMode final : public NetworkRecDelegate, public DownloadProgressDelegate, public ui::AlertViewDelegate,
                        public std::enable_shared_from_this<LoginMode> {
    struct Key { };

public:
    static constexpr int kStayOfflineAlertTag = 256;
    static constexpr double kWaitTimeout = 300;
    static constexpr double kStepDelay = 1.5;

    static std::shared_ptr<LoginMode> sharedInstance();
    static void freeInstance();

    explicit LoginMode(Key);
    ~LoginMode() override;

    std::shared_ptr<LoginModelDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<LoginModelDelegate>& delegate) { m_delegate = delegate; }
    const std::string& acountID() const { return m_acountID; }
    void setAcountID(std::string value);
    const std::string& password() const { return m_password; }
    void setPassword(std::string value);
    const std::string& clientID() const { return m_clientID; }
    void setClientID(std::string value);
    const std::string& deviceID() const { return m_deviceID; }
    void setDeviceID(std::string value);
    const std::string& sessionId() const { return m_sessionId; }
    void setSessionId(std::string value) { m_sessionId = std::move(value); }
    const std::string& email() const { return m_email; }
    void setEmail(std::string value) { m_email = std::move(value); }
    const std::string& companyName() const { return m_companyName; }
    void setCompanyName(std::string value) { m_companyName = std::move(value); }
    const std::string& companyLink() const { return m_companyLink; }
    void setCompanyLink(std::string value) { m_companyLink = std::move(value); }
    int vendorId() const { return m_vendorId; }
    void setVendorId(int value);
    int userAccess() const { return m_userAccess; }
    void setUserAccess(int value) { m_userAccess = value; }
    int loginType() const { return m_loginType; }
    void setLoginType(int value);
    bool fromInput() const { return m_fromInput; }
    void setFromInput(bool value) { m_fromInput = value; }
    bool needUpdate() const { return m_needUpdate; }
    void setNeedUpdate(bool value) { m_needUpdate = value; }
    bool needUpdateSkin() const { return m_needUpdateSkin; }
    void setNeedUpdateSkin(bool value) { m_needUpdateSkin = value; }
    bool checkLocalVersion() const { return m_checkLocalVersion; }
    void setCheckLocalVersion(bool value) { m_checkLocalVersion = value; }
    // A new record of account, password, client id, device id, e-mail, company and access.
    std::shared_ptr<LoginInfo> loginInfo() const;

    // An interactive (or preset-client) login; the caller has opened the wait box.
    void login(const std::shared_ptr<LoginInfo>& info, bool isFromInput, bool isAutoLogin);
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply) override;
    void loginRespond(const LoginRst& reply);
    void showRequestConfigTittle();
    void requestConfig();
    void refreshLastLogininfo();
    // The blocked-account wipe: the client's folder, its remembered login, its sync flags.
    void removeBlockAccount();
    void removeAllSyncFlag();
    void versionCompare();
    void checkAppVersion(bool startedByApplication);
    bool isNeedCheckVersionAlert(int updateType);
    void checkDeviceStatus();
    void getUserinfo();
    void syncFinishedtype(const std::string& tableType);
    void netConnected();
    void netUnconnect();
    // Logs in again in the background with the session's credentials; done(YES) once online,
    // done(NO) at once without a session to renew. A later call supersedes an earlier one.
    void renewSession(std::function<void(bool renewed)> done);
    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void ReciveDownloadPercent(const DownLoadRequestInfo& info) override;

    // A per-client user default key: "<client id as held>-<suffix>".
    std::string clientKey(const std::string& suffix) const;

private:
    void publishSession() const;
    void offlineLogin();
    void refusedLogin(const NetBaseRst& reply);
    void renewalRespond(const NetBaseRst& reply);
    // The reply names the session's client (in any case) and representative, or neither.
    bool namesThisSession(const LoginRst& reply) const;
    void configRespond(const ConfigRst& reply);
    void downloadSkinRespond(const DownloadRst& reply);
    // The stored configuration is usable; else the wait box closes and the delegate is told.
    bool checkStoredConfiguration();
    // The module list from the stored configuration, then loginSuccess to the delegate.
    void finishLogin();
    // Drops the remembered login, the sync flags and the upgrade mark of the session's account.
    void forgetAccount();
    bool ownsWaitBox() const;
    void closeOwnWaitBox();
    void showOwnWaitBox(const std::string& key);
    void send(const std::shared_ptr<class RequestInterfaceBase>& request);
    // A login with the session's account, password, client id and device id.
    std::shared_ptr<RequestLogin> sessionLoginRequest() const;
    void wipePassword();

    std::weak_ptr<LoginModelDelegate> m_delegate;
    std::string m_acountID;
    std::string m_password;
    std::string m_clientID;
    std::string m_deviceID;
    std::string m_sessionId;
    std::string m_email;
    std::string m_companyName;
    std::string m_companyLink;
    int m_vendorId = 0;
    int m_userAccess = 0;
    int m_loginType = -1;
    bool m_fromInput = false;
    // The local user row holds the digest of this account's present password.
    bool m_userRowStored = false;
    bool m_autoLogin = false;
    bool m_needUpdate = false;
    bool m_needUpdateSkin = false;
    bool m_checkLocalVersion = false;
    // The wait box of the login under way; 0 for none.
    int m_waitBoxTag = 0;
    // The renewal login under way: its tag (0 for none) and whom to tell.
    int m_renewalTag = 0;
    std::function<void(bool)> m_renewalDone;
    core::TimerHandle m_configTitleTimer;
    core::TimerHandle m_configTimer;
};
