/*
 * Shows the login screen and carries an interactive login from the wait box to the main
 * controller. login() opens the box and hands the credentials to the shared LoginMode session,
 * which answers through the delegate methods here. The box's tag, kept in m_waitBoxTag, lets
 * synFinish() recognise the box that login() opened.
 */
#include "Classes/Login/WeclomeViewController.h"

#include "Classes/Common/MessageBox.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginCheckBox.h"
#include "Classes/Login/LoginMode.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/ImageView.h"

void WeclomeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Below the 748-point picture the screen keeps its lightest shade.
    view()->setBackgroundColor(gfx::Color::rgb255(0xF2, 0xF6, 0xFA));
    auto background = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 748});
    background->setImage(SkinManager::skinFromImageName("bg-welcome.png"));
    view()->addSubview(background);

    auto self = std::static_pointer_cast<WeclomeViewController>(sharedFromThis());
    m_loginCheckBox = LoginCheckBox::create({0, 100, 1024, 800});
    m_loginCheckBox->setDelegate(std::weak_ptr<LoginDelegate>(self));
    view()->addSubview(m_loginCheckBox);

    auto session = LoginMode::sharedInstance();
    // The delegate is set before the version check starts, so the session already knows this
    // screen when a reply comes.
    session->setDelegate(std::weak_ptr<LoginModelDelegate>(self));
    session->checkAppVersion(true);
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void WeclomeViewController::updateLanguage(BaseViewController&)
{
    // The check box exists only once viewDidLoad() has run; a language change before that has
    // nothing to update.
    if (m_loginCheckBox)
        m_loginCheckBox->updateLanguage();
}

void WeclomeViewController::login(const std::shared_ptr<LoginInfo>& info, bool isFromInput, bool isAutoLogin)
{
    auto box = MessageBox::sharedInstance();
    // The box must be open before the session's login starts, since the session takes the box open
    // at that moment as its own.
    box->BeginBlockWait(Language::stringWithName("LOGINWAITING"), LoginMode::kWaitTimeout);
    m_waitBoxTag = box->waitMsgBoxtag();
    auto session = LoginMode::sharedInstance();
    // Set again for each login because freeInstance() may have dropped the session that
    // viewDidLoad() registered with, and a new one starts without a delegate.
    session->setDelegate(std::weak_ptr<LoginModelDelegate>(std::static_pointer_cast<WeclomeViewController>(sharedFromThis())));
    session->login(info, isFromInput, isAutoLogin);
}

void WeclomeViewController::loginSuccess()
{
    synFinish();
}

void WeclomeViewController::synFinish()
{
    auto box = MessageBox::sharedInstance();
    // If login() saved tag 5 and the current box has tag 7, that box belongs to someone else and
    // stays open. A saved 0 means there is no box to close.
    if (m_waitBoxTag != 0 && box->waitMsgBoxtag() == m_waitBoxTag)
        box->EndBlockWait();
    m_waitBoxTag = 0;
    if (auto application = KalvoriaApplication::shared())
        application->showMainController();
}

void WeclomeViewController::loginErroWithMessage(const std::string& message)
{
    // The alert gets an empty delegate, as its single button needs no answer.
    auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), message,
                                                 std::weak_ptr<ui::AlertViewDelegate>(), Language::stringWithName("OK"));
    alert->show();
}

void WeclomeViewController::changeLoginButState()
{
    if (m_loginCheckBox)
        m_loginCheckBox->changeButState();
}
