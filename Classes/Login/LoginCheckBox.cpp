/*
 * Builds the login form in code and turns typed values, or a press on a preset button, into a
 * LoginInfo that sendLogin passes to the delegate. The text field callbacks share m_loginData, the
 * list of completion candidates: keystrokes update it, its first entry supplies the suggestion,
 * and the end of an edit empties it. m_activeField records the field being edited, which the tap
 * handler and the keyboard scrolling both read. Panels must come from create(), because build()
 * sets up the views and callbacks that the other methods rely on.
 */
#include "Classes/Login/LoginCheckBox.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/LinkLabel.h"
#include "Classes/Login/AutoInputTextField.h"
#include "Classes/Login/LoginItem.h"
#include "Classes/Login/RememberedLogins.h"
#include "Core/CurrentSession.h"
#include "Core/Formatting.h"
#include "Core/Language.h"
#include "Core/ServerSettings.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/UrlOpener.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/KeyboardInfo.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TapGestureRecognizer.h"
#include "Platform/UI/TextDrawing.h"
#include "Platform/UI/TextRange.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr gfx::Color kLinkColour = gfx::Color::rgb255(53, 107, 168);
// Left edge of the text fields. growForActiveField() also adds this number to the scroll content's
// height, so moving the fields changes the scroll room as well.
constexpr double kFieldX = 210;

std::shared_ptr<ui::Label> caption(gfx::Rect frame)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(gfx::Font::systemFont(20));
    label->setTextColor(gfx::Color(0, 0, 0, 1));
    label->setTextAlignment(gfx::TextAlignment::Right);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// Compares bytes, so case counts. An empty prefix matches every value, which is why the caller
// deals with empty input first.
bool startsWith(const std::string& value, const std::string& prefix)
{
    return value.size() >= prefix.size() && value.compare(0, prefix.size(), prefix) == 0;
}

}

// Construction takes two steps because build() calls sharedFromThis(), which needs a shared_ptr
// that already owns the object; inside the constructor there is none yet.
std::shared_ptr<LoginCheckBox> LoginCheckBox::create(gfx::Rect frame)
{
    auto panel = std::make_shared<LoginCheckBox>(frame);
    panel->build();
    return panel;
}

LoginCheckBox::LoginCheckBox(gfx::Rect frame)
    : ui::View(frame)
{
}

LoginCheckBox::~LoginCheckBox()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

// Skips empty parts and keeps the first three names in their order: "a;;b;c;d" gives a, b, c.
// Three buttons are also what the box in build() has room for.
std::vector<std::string> LoginCheckBox::presetClients()
{
    std::vector<std::string> clients;
    std::stringstream list(KV_PRESET_CLIENTS);
    std::string client;
    while (std::getline(list, client, ';')) {
        if (!client.empty() && clients.size() < 3)
            clients.push_back(client);
    }
    return clients;
}

void LoginCheckBox::build()
{
    setBackgroundColor(gfx::Color::clear());
    // The panel owns its buttons, so a strong pointer to it in their actions would form a cycle
    // and the panel would never be destroyed.
    std::weak_ptr<LoginCheckBox> weak = std::static_pointer_cast<LoginCheckBox>(sharedFromThis());

    auto box = std::make_shared<ui::ImageView>(gfx::Rect{350, 155, 581, 373});
    box->setImage(BundleImage::named("login_inputbox.png"));
    addSubview(box);

    m_scrollView = std::make_shared<ui::ScrollView>(gfx::Rect{350, 165, 581, 373});
    m_scrollView->setContentSize({581, 373});
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBackgroundColor(gfx::Color::clear());
    addSubview(m_scrollView);

    // Adds the background picture first, so that the text field lies on top of it. The parameter
    // is generic so that each caller gets back the pointer type it passed in, AutoInputTextField
    // or plain ui::TextField.
    auto field = [&](auto made, double y) {
        auto input = std::make_shared<ui::ImageView>(gfx::Rect{205, y, 280, 39});
        input->setImage(BundleImage::named("login_input.png"));
        m_scrollView->addSubview(input);
        made->setFont(gfx::Font::systemFont(20));
        made->setTextColor(gfx::Color(0, 0, 0, 1));
        made->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        made->setDelegate(weak);
        m_scrollView->addSubview(made);
        return made;
    };
    m_userNameLabel = caption({45, 35, 150, 40});
    m_scrollView->addSubview(m_userNameLabel);
    m_userNameInputText = field(std::make_shared<AutoInputTextField>(gfx::Rect{kFieldX, 35, 270, 40}), 35);
    m_userNameInputText->setReturnKeyType(ui::ReturnKeyType::Next);
    m_passwordLabel = caption({45, 105, 150, 40});
    m_scrollView->addSubview(m_passwordLabel);
    m_passWordInputText = field(std::make_shared<ui::TextField>(gfx::Rect{kFieldX, 105, 270, 40}), 105);
    m_passWordInputText->setSecureTextEntry(true);
    m_passWordInputText->setReturnKeyType(ui::ReturnKeyType::Next);
    m_clientIDLabel = caption({45, 175, 150, 40});
    m_scrollView->addSubview(m_clientIDLabel);
    m_clientIDInputText = field(std::make_shared<AutoInputTextField>(gfx::Rect{kFieldX, 175, 270, 40}), 175);
    m_clientIDInputText->setReturnKeyType(ui::ReturnKeyType::Done);

    m_forgotPasswordLink = std::make_shared<LinkLabel>(gfx::Rect{330, 235, 150, 35});
    m_forgotPasswordLink->setFont(gfx::Font::boldSystemFont(17));
    m_forgotPasswordLink->setTextAlignment(gfx::TextAlignment::Right);
    m_forgotPasswordLink->setTextColor(kLinkColour);
    m_forgotPasswordLink->setTag(kForgotPasswordTag);
    m_forgotPasswordLink->setDelegate(weak);
    m_scrollView->addSubview(m_forgotPasswordLink);

    auto button = [&](gfx::Rect frame, void (LoginCheckBox::*action)()) {
        auto made = std::make_shared<ui::Button>(frame, ui::ButtonType::Custom);
        made->setBackgroundImage(BundleImage::named("btn-login.png"), ui::StateNormal);
        made->addAction(ui::TouchUpInside, [weak, action](ui::Control&) {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        m_scrollView->addSubview(made);
        return made;
    };
    m_resetBut = button({113, 285, 120, 44}, &LoginCheckBox::resetLoginInput);
    m_loginBut = button({346, 285, 120, 44}, &LoginCheckBox::loginFromOther);

    // The stay-logged-in flag has no place on screen: it only carries what the prefill gave it.
    m_btnAutologin = std::make_shared<ui::Button>(gfx::Rect{0, 0, 0, 0}, ui::ButtonType::Custom);

    auto presets = presetClients();
    if (!presets.empty()) {
        auto presetBox = std::make_shared<ui::ImageView>(gfx::Rect{50, 155, 285, 373});
        presetBox->setImage(BundleImage::named("btn-box.png"));
        addSubview(presetBox);
    }
    for (size_t i = 0; i < presets.size(); ++i) {
        // The tops are 157, 280 and 403; the third button ends at 523, inside the preset box,
        // which ends at 155 + 373 = 528.
        auto item = std::make_shared<LoginItem>(gfx::Rect{52, 157 + 123.0 * double(i), 278, 120});
        item->setClientId(presets[i]);
        // The id is lowered for the file name, so "ACME" looks for logo-acme.png. A client without
        // a picture of its own gets homelogo.png.
        auto logo = BundleImage::named("logo-" + core::lowerCased(presets[i]) + ".png");
        item->setImage(logo ? logo : BundleImage::named("homelogo.png"), ui::StateNormal);
        std::weak_ptr<LoginItem> weakItem = item;
        item->addAction(ui::TouchUpInside, [weak, weakItem](ui::Control&) {
            auto self = weak.lock();
            auto pressed = weakItem.lock();
            if (self && pressed)
                self->login(*pressed);
        });
        addSubview(item);
        m_presetButtons.push_back(item);
    }

    m_companyLink = std::make_shared<LinkLabel>(gfx::Rect{50, 600, 285, 40});
    m_companyLink->setTextColor(kLinkColour);
    m_companyLink->setTag(kCompanyLinkTag);
    m_companyLink->setDelegate(weak);
    addSubview(m_companyLink);
    m_notmemberLink = std::make_shared<LinkLabel>(gfx::Rect{682, 600, 130, 40});
    m_notmemberLink->setFont(gfx::Font::named("Arial", 18));
    m_notmemberLink->setTextColor(kLinkColour);
    addSubview(m_notmemberLink);
    m_registerBut = std::make_shared<ui::Button>(gfx::Rect{770, 600, 200, 40}, ui::ButtonType::Custom);
    m_registerBut->titleLabel()->setFont(gfx::Font::named("Arial", 18));
    m_registerBut->setTitleColor(gfx::Color::rgb255(0, 48, 148), ui::StateNormal);
    addSubview(m_registerBut);

    auto tap = ui::TapGestureRecognizer::make();
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(weak);
    tap->addAction([weak](ui::GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (self && recognizer.state() == ui::GestureState::Ended)
            self->dissAppearTableView();
    });
    addGestureRecognizer(tap);

    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(weak, ui::kKeyboardDidShowNotification, [weak](const core::Notification&) {
        if (auto self = weak.lock())
            self->keyboardWasShown();
    });
    center.addObserver(weak, ui::kKeyboardWillHideNotification, [weak](const core::Notification&) {
        if (auto self = weak.lock())
            self->keyboardWasHidden();
    });

    // Both calls dereference the labels, buttons and fields made above, so they must come after
    // all of them.
    updateLanguage();
    addDefaultInfo();
    m_candidateListHidden = true;
}

void LoginCheckBox::updateLanguage()
{
    m_companyLink->setText(Language::stringWithName("COMPANYSTATION"));
    m_notmemberLink->setText(Language::stringWithName("NOTAMEMBER"));
    m_registerBut->setTitle(Language::stringWithName("RESIGSTERHERE"), ui::StateNormal);
    m_userNameLabel->setText(Language::stringWithName("USERNAMEINPUT"));
    m_passwordLabel->setText(Language::stringWithName("PASSWORDINPUT"));
    m_clientIDLabel->setText(Language::stringWithName("CLIENTIDINPUT"));
    m_btnAutologin->setTitle(Language::stringWithName("STAYLOGGEDIN"), ui::StateNormal);
    m_forgotPasswordLink->setText(Language::stringWithName("FORGOTPASSWORD"));
    m_loginBut->setTitle(Language::stringWithName("LOGINBUT"), ui::StateNormal);
    m_resetBut->setTitle(Language::stringWithName("RESETBUT"), ui::StateNormal);
}

// Takes the last remembered entry as the most recent login. An empty value or a missing password
// leaves its field as it was.
void LoginCheckBox::addDefaultInfo()
{
    auto logins = RememberedLogins::entries();
    if (logins.empty())
        return;
    const auto& last = logins.back();
    if (!last.userID.empty())
        m_userNameInputText->setText(last.userID);
    if (auto password = RememberedLogins::password(last); password && !password->empty())
        m_passWordInputText->setText(*password);
    if (!last.clientID.empty())
        m_clientIDInputText->setText(last.clientID);
    m_btnAutologin->setSelected(last.autoLogin);
}

void LoginCheckBox::showAlert(const std::string& key)
{
    auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName(key),
                                                 std::weak_ptr<ui::AlertViewDelegate>(), Language::stringWithName("OK"));
    alert->show();
}

// Serves the login button and the Return key of the client id field. Each refusal shows its alert,
// deselects the preset buttons and returns before a LoginInfo exists.
void LoginCheckBox::loginFromOther()
{
    const std::string& account = m_userNameInputText->text();
    const std::string& password = m_passWordInputText->text();
    const std::string& client = m_clientIDInputText->text();
    if (account.empty() || password.empty() || client.empty()) {
        showAlert("INPUTCANTNOTNULL");
        changeButState();
        return;
    }
    // A client id that cannot name a folder is refused before anything is asked or created.
    if (!CurrentSession::clientFolderName(client)) {
        showAlert("INVALIDCLIENTID");
        changeButState();
        return;
    }
    auto info = std::make_shared<LoginInfo>();
    info->accountId = account;
    info->passWord = password;
    info->clientId = client;
    info->deviceId = Formatting::getDeviceUDID();
    // The last argument is the state that addDefaultInfo() gave the unseen button; no control in
    // this form changes it.
    sendLogin(info, true, m_btnAutologin->isSelected());
}

// Takes the account from the user defaults and the password from the secure store, whatever the
// text fields hold. The item is selected at once; a refusal deselects it, while after a sent login
// it stays selected until changeButState() is called.
void LoginCheckBox::login(LoginItem& item)
{
    item.setSelected(true);
    auto& defaults = core::UserDefaults::standard();
    if (defaults.contains("PassWord"))
        core::Log::write("LoginCheckBox: the \"PassWord\" setting is ignored; preset-client passwords live in the secure store");
    std::string account = defaults.string("UserID").value_or("");
    std::string password;
    if (!account.empty())
        password = core::SecureStore::shared()->lookup(kPresetService, account).value_or("");
    std::string device = Formatting::getDeviceUDID();
    if (account.empty() || password.empty() || item.clientId().empty() || device.empty()
        || !CurrentSession::clientFolderName(item.clientId())) {
        showAlert("PLEASEGOTOSETTINGS");
        changeButState();
        return;
    }
    auto info = std::make_shared<LoginInfo>();
    info->accountId = account;
    info->passWord = password;
    info->clientId = item.clientId();
    info->deviceId = device;
    sendLogin(info, false, false);
}

void LoginCheckBox::sendLogin(const std::shared_ptr<LoginInfo>& info, bool isFromInput, bool isAutoLogin)
{
    if (auto delegate = m_delegate.lock())
        delegate->login(info, isFromInput, isAutoLogin);
}

// Empties the form only. The remembered logins and the stay-logged-in flag stay, so
// addDefaultInfo() can fill it again.
void LoginCheckBox::resetLoginInput()
{
    m_userNameInputText->setText("");
    m_passWordInputText->setText("");
    m_clientIDInputText->setText("");
}

void LoginCheckBox::changeButState()
{
    for (const auto& item : m_presetButtons)
        item->setSelected(false);
}

// Tells by address which completing field is meant and returns it under its own type, without a
// cast. Null means that the field does not complete.
AutoInputTextField* LoginCheckBox::completingField(ui::TextField& field)
{
    if (&field == m_userNameInputText.get())
        return m_userNameInputText.get();
    if (&field == m_clientIDInputText.get())
        return m_clientIDInputText.get();
    return nullptr;
}

// One account can be remembered with several clients, so the same value may come up more than
// once; a value already listed keeps its place.
void LoginCheckBox::addCandidate(const std::string& value)
{
    if (std::find(m_loginData.begin(), m_loginData.end(), value) == m_loginData.end())
        m_loginData.push_back(value);
}

void LoginCheckBox::removeCandidate(const std::string& value)
{
    std::erase(m_loginData, value);
}

void LoginCheckBox::clearCompletion(ui::TextField& field)
{
    if (auto completing = completingField(field))
        completing->showAutoText("", 0);
}

// Runs before the edit reaches the field, so the coming text is worked out here. It returns true
// in every case: the completion is shown apart from the field's text and never blocks the edit.
bool LoginCheckBox::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement)
{
    AutoInputTextField* completing = completingField(field);
    if (!completing)
        return true;
    std::string typed = range.length > 0 ? field.text().substr(0, ui::byteOffset(field.text(), range.location))
                                         : field.text() + replacement;
    // From device version 6.0 on, a deletion ends the completion, as a suggestion would bring back
    // what the user is just removing.
    if (replacement.empty() && Formatting::getDeviceVersion() >= 6.0f) {
        completing->showAutoText("", 0);
        m_loginData.clear();
        return true;
    }
    if (typed.empty()) {
        m_loginData.clear();
    } else {
        bool isClient = completing == m_clientIDInputText.get();
        std::string wanted = isClient ? core::lowerCased(typed) : typed;
        for (const auto& entry : RememberedLogins::entries()) {
            const std::string& value = isClient ? entry.clientID : entry.userID;
            std::string compared = isClient ? core::lowerCased(value) : value;
            // The list is updated, not rebuilt, so earlier matches keep their place. With alice
            // and albert remembered, "al" gives both and "alb" leaves albert. A value equal to the
            // typed text is no candidate, as nothing is left to complete. Client ids were lowered
            // above, so their case does not matter; that of account names does.
            if (startsWith(compared, wanted) && compared != wanted)
                addCandidate(value);
            else
                removeCandidate(value);
        }
    }
    if (m_loginData.empty()) {
        completing->showAutoText("", 0);
        return true;
    }
    const std::string& first = m_loginData.front();
    // Cuts by the number of typed characters, because the stored value may differ in case and so
    // in byte length. Typed "ac" against "ACME" leaves "ME". The min keeps substr from throwing if
    // the offset lies past the end.
    std::string suffix = first.substr(std::min(first.size(), ui::byteOffset(first, ui::characterCount(typed))));
    double x = ui::measureText(typed, {field.font()}, 1e9, 20).width;
    completing->showAutoText(suffix, x);
    return true;
}

// Looks for clients remembered with exactly this account and password. One match goes straight
// into the client id field; several stay in m_loginData, and dissAppearTableView() can then take
// the first. An entry without a readable password is skipped.
void LoginCheckBox::autoLoadCompanyId()
{
    m_loginData.clear();
    for (const auto& entry : RememberedLogins::entries()) {
        if (entry.userID != m_userNameInputText->text())
            continue;
        auto password = RememberedLogins::password(entry);
        if (password && *password == m_passWordInputText->text())
            addCandidate(entry.clientID);
    }
    if (m_loginData.size() == 1)
        m_clientIDInputText->setText(m_loginData.front());
    else if (m_loginData.size() > 1)
        m_candidateListHidden = false;
}

// Accepts the first candidate for the field being edited. The whole stored value replaces the
// text, so "ac" becomes "ACME". The password field is left out because candidates are account
// names or client ids.
void LoginCheckBox::dissAppearTableView()
{
    auto active = m_activeField.lock();
    if (active && active != m_passWordInputText && !m_loginData.empty()) {
        active->setText(m_loginData.front());
        clearCompletion(*active);
    }
    if (!m_candidateListHidden) {
        m_loginData.clear();
        m_candidateListHidden = true;
    }
}

bool LoginCheckBox::textFieldShouldReturn(ui::TextField& field)
{
    // Comes before the focus moves, so m_activeField is still the field being left.
    growForActiveField();
    if (&field == m_userNameInputText.get()) {
        m_passWordInputText->becomeFirstResponder();
    } else if (&field == m_passWordInputText.get()) {
        // The focus moves first because the end of the password's edit empties m_loginData;
        // candidates loaded before that would be lost.
        m_clientIDInputText->becomeFirstResponder();
        autoLoadCompanyId();
    } else if (&field == m_clientIDInputText.get()) {
        loginFromOther();
    }
    return true;
}

void LoginCheckBox::textFieldDidBeginEditing(ui::TextField& field)
{
    m_activeField = std::static_pointer_cast<ui::TextField>(field.sharedFromThis());
}

void LoginCheckBox::textFieldDidEndEditing(ui::TextField& field)
{
    // The next field may already have reported its begin; a reset without this comparison would
    // forget that one.
    if (m_activeField.lock().get() == &field)
        m_activeField.reset();
    m_loginData.clear();
    clearCompletion(field);
}

// Candidates for the old text must go with it, or a later tap would put the first one into the
// emptied field.
bool LoginCheckBox::textFieldShouldClear(ui::TextField& field)
{
    if (completingField(field)) {
        m_loginData.clear();
        clearCompletion(field);
    }
    return true;
}

// The company link's own text serves as the address, so its translation must be a host name. An
// empty text or an unknown tag opens nothing.
void LoginCheckBox::linkLabelTouche(LinkLabel& label, int tag)
{
    std::string address;
    if (tag == kCompanyLinkTag && !label.text().empty())
        address = "http://" + label.text();
    else if (tag == kForgotPasswordTag)
        address = ServerSettings::forgetPassWordUrl();
    if (!address.empty())
        (void)core::UrlOpener::shared()->open(address);
}

bool LoginCheckBox::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch)
{
    auto view = touch.view();
    return !(std::dynamic_pointer_cast<ui::Control>(view) || std::dynamic_pointer_cast<ui::Label>(view)
             || std::dynamic_pointer_cast<ui::TableViewCell>(view));
}

bool LoginCheckBox::keyboardCoversPanel()
{
    // Only a keyboard of some height (the on-screen one) covers the panel; a physical one leaves
    // it as it is.
    return window() && window()->coveredKeyboardFrame().height() > 0;
}

// A scroll view scrolls only when its content is larger than its frame, so the content grows to
// 373 + 210 = 583. The account field lies at the top and needs no scroll.
void LoginCheckBox::growForActiveField()
{
    if (!keyboardCoversPanel())
        return;
    auto frame = m_scrollView->frame();
    m_scrollView->setContentSize({frame.size.width, frame.size.height + kFieldX});
    auto active = m_activeField.lock();
    if (active && (active == m_passWordInputText || active == m_clientIDInputText))
        m_scrollView->scrollRectToVisible(active->frame(), true);
}

// The flag keeps a repeated notification from scrolling again. It stays false while the keyboard
// does not cover the panel, so one that covers it later still takes effect.
void LoginCheckBox::keyboardWasShown()
{
    if (m_keyboardShown || !keyboardCoversPanel())
        return;
    m_keyboardShown = true;
    growForActiveField();
}

// The flag is reset at once and not after the animation, so a keyboard that returns meanwhile is
// still handled.
void LoginCheckBox::keyboardWasHidden()
{
    m_keyboardShown = false;
    std::weak_ptr<ui::ScrollView> scroll = m_scrollView;
    ui::Animation::animate(0.2, 0, ui::AnimationCurve::EaseOut, [scroll] {
        if (auto view = scroll.lock())
            view->setContentSize(view->frame().size);
    });
    // Content of the frame's size has no room to scroll: a scroll still under way towards a field
    // (a physical key put the keyboard away right after it came) ends at the top instead.
    m_scrollView->setContentOffset({0, 0}, true);
}
