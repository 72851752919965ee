#pragma once

#include "Classes/Common/LinkLabelDelegate.h"
#include "Classes/Login/LoginDelegate.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/TextFieldDelegate.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>
#include <vector>

class AutoInputTextField;
class LinkLabel;
class LoginItem;
namespace ui {
class Button;
class Label;
class ScrollView;
class TextField;
}

// The login panel: account, password and client id, prefilled from the most recent remembered
// login; completes account names and client ids from the remembered logins while they are typed;
// preset-client buttons, reset, and the links of the welcome screen. It hands each login to its
// delegate (held weakly).
//
// Rules:
// - A login leaves only with all three fields filled and a client id that can name a folder;
//   otherwise the panel says why and sends nothing.
// - Completion candidates live while a field is edited and keep the order in which they first
//   matched; the password field never completes.
// - Preset-client passwords come from the secure store (service kPresetService, account the
//   "UserID" user default), never from the user defaults.
class LoginCheckBox final : public ui::View, public LinkLabelDelegate, public ui::TextFieldDelegate,
                            public ui::GestureRecognizerDelegate {
public:
    static constexpr int kCompanyLinkTag = 1000;
    static constexpr int kForgotPasswordTag = 1001;
    static constexpr const char* kPresetService = "kalvoria-preset";

    static std::shared_ptr<LoginCheckBox> create(gfx::Rect frame);
    explicit LoginCheckBox(gfx::Rect frame);
    ~LoginCheckBox() override;

    void setDelegate(const std::weak_ptr<LoginDelegate>& delegate) { m_delegate = delegate; }

    void loginFromOther();
    void login(LoginItem& item);
    void resetLoginInput();
    void changeButState();
    void addDefaultInfo();
    void autoLoadCompanyId();
    void dissAppearTableView();
    void updateLanguage();
    void keyboardWasShown();
    void keyboardWasHidden();

    // TextFieldDelegate
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldClear(ui::TextField& field) override;
    // LinkLabelDelegate
    void linkLabelTouche(LinkLabel& label, int tag) override;
    // GestureRecognizerDelegate: taps on buttons, fields, labels and table cells are theirs.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, ui::Touch& touch) override;

    const std::shared_ptr<AutoInputTextField>& userNameInputText() const { return m_userNameInputText; }
    const std::shared_ptr<ui::TextField>& passWordInputText() const { return m_passWordInputText; }
    const std::shared_ptr<AutoInputTextField>& clientIDInputText() const { return m_clientIDInputText; }
    const std::shared_ptr<ui::Button>& btnAutologin() const { return m_btnAutologin; }
    const std::shared_ptr<ui::Button>& loginBut() const { return m_loginBut; }
    const std::shared_ptr<ui::Button>& resetBut() const { return m_resetBut; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::vector<std::shared_ptr<LoginItem>>& presetButtons() const { return m_presetButtons; }
    const std::vector<std::string>& loginData() const { return m_loginData; }
    bool candidateListHidden() const { return m_candidateListHidden; }

    // The preset clients that the build supplies (up to three).
    static std::vector<std::string> presetClients();

private:
    void build();
    void showAlert(const std::string& key);
    void clearCompletion(ui::TextField& field);
    void addCandidate(const std::string& value);
    void removeCandidate(const std::string& value);
    void sendLogin(const std::shared_ptr<LoginInfo>& info, bool isFromInput, bool isAutoLogin);
    bool keyboardCoversPanel();
    void growForActiveField();
    AutoInputTextField* completingField(ui::TextField& field);

    std::weak_ptr<LoginDelegate> m_delegate;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<AutoInputTextField> m_userNameInputText;
    std::shared_ptr<ui::TextField> m_passWordInputText;
    std::shared_ptr<AutoInputTextField> m_clientIDInputText;
    std::shared_ptr<ui::Label> m_userNameLabel;
    std::shared_ptr<ui::Label> m_passwordLabel;
    std::shared_ptr<ui::Label> m_clientIDLabel;
    std::shared_ptr<ui::Button> m_btnAutologin;
    std::shared_ptr<ui::Button> m_loginBut;
    std::shared_ptr<ui::Button> m_resetBut;
    std::shared_ptr<LinkLabel> m_forgotPasswordLink;
    std::shared_ptr<LinkLabel> m_companyLink;
    std::shared_ptr<LinkLabel> m_notmemberLink;
    std::shared_ptr<ui::Button> m_registerBut;
    std::vector<std::shared_ptr<LoginItem>> m_presetButtons;
    std::vector<std::string> m_loginData;
    bool m_candidateListHidden = true;
    std::weak_ptr<ui::TextField> m_activeField;
    bool m_keyboardShown = false;
};
