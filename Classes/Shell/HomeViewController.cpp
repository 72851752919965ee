/*
 * Shows the home screen's background and company link, and offers a synchronisation when one is
 * due. viewDidLoad builds the views and may then run viewAfterFirstDidLoad, which raises the
 * prompt; the answer comes back through showAlertView's handler to alertViewClicked, which opens
 * the sync screen. The link's text is refreshed on each appearance, and a touch on it passes
 * through linkToOpen before it reaches the URL opener. Login, sync and application state come from
 * shared objects.
 */
#include "Classes/Shell/HomeViewController.h"

#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginMode.h"
#include "Core/Language.h"
#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Classes/Sync/SyncModel.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/UrlOpener.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Animation.h"

#include <cctype>

HomeViewController::HomeViewController() = default;

void HomeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<HomeViewController>(sharedFromThis());

    m_homeBg = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 682});
    m_homeBg->setImage(SkinManager::skinFromImageName("bg-home.png"));
    view()->addSubview(m_homeBg);

    m_linklblWebsite = std::make_shared<LinkLabel>(gfx::Rect{609, 635, 400, 40});
    m_linklblWebsite->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
    m_linklblWebsite->setFont(gfx::Font::named("Verdana-Italic", 20));
    m_linklblWebsite->setTextAlignment(ui::TextAlignment::Right);
    m_linklblWebsite->setTextColor(gfx::Color::rgb255(53, 107, 168));
    m_linklblWebsite->setHighlightedTextColor(gfx::Color(0, 0, 1));
    m_linklblWebsite->setBackgroundColor(gfx::Color::clear());
    m_linklblWebsite->setDelegate(std::static_pointer_cast<LinkLabelDelegate>(self));
    view()->addSubview(m_linklblWebsite);

    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void HomeViewController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    auto login = LoginMode::sharedInstance();
    // The key starts with the client ID, so each client has its own mark; its presence counts, not
    // its value.
    bool synced = core::UserDefaults::standard().contains(login->clientID() + "-FileSynced");
    if (synced && !login->needUpdate())
        return;
    // Past this point a synchronisation is due, but only login type 1 is asked about it.
    if (login->loginType() != 1)
        return;
    auto sync = SyncModel::sharedInstance();
    // Both flags are set before the user answers, whichever button is then chosen.
    sync->setNeedUpdate(true);
    sync->setShowUpdate(true);
    showAlertView(kSyncPromptTag, Language::stringWithName("HAVEUPDATE"), Language::stringWithName("UPDATE_NOTNOW"),
                  Language::stringWithName("UPDATE_YES"));
}

void HomeViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    loadWebsiteAddress(LoginMode::sharedInstance()->companyLink());
    auto content = view();
    // Fades the content in over a quarter of a second; the closure holds the view itself, not this
    // controller.
    content->setAlpha(0);
    ui::Animation::animate(0.25, 0, ui::AnimationCurve::EaseOut, [content] { content->setAlpha(1); });
}

void HomeViewController::viewDidUnload()
{
    m_homeBg.reset();
}

void HomeViewController::loadWebsiteAddress(const std::optional<std::string>& address)
{
    if (!m_linklblWebsite)
        return;
    // A missing address and an empty one both hide the label, so no blank link can be touched.
    if (address && !address->empty()) {
        m_linklblWebsite->setText(*address);
        m_linklblWebsite->setHidden(false);
    } else {
        m_linklblWebsite->setHidden(true);
    }
}

void HomeViewController::showAlertView(int tag, const std::string& message, const std::string& cancel,
                                       const std::string& other)
{
    auto delegate = KalvoriaAppDelegate::shared();
    if (!delegate)
        return;
    std::weak_ptr<HomeViewController> weak = std::static_pointer_cast<HomeViewController>(sharedFromThis());
    // The order {cancel, other} matters: alertViewClicked takes index 1 as the other button. The
    // weak pointer lets an answer that comes after this screen is gone do nothing.
    delegate->presentAlert({tag, Language::stringWithName("NOTIFICATION"), message, {cancel, other},
                            [weak, tag](int index) {
                                if (auto home = weak.lock())
                                    home->alertViewClicked(tag, index);
                            }});
}

void HomeViewController::alertViewClicked(int tag, int buttonIndex)
{
    if (tag == kSyncPromptTag && buttonIndex == 1) {
        if (auto delegate = KalvoriaAppDelegate::shared())
            delegate->showSyncController();
    }
}

std::optional<std::string> HomeViewController::linkToOpen(const std::string& text)
{
    // Lower case serves the comparison only; the text is returned as written, since paths can be
    // case-sensitive.
    std::string lower = core::lowerCased(text);
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0)
        return text;
    // A scheme is letters, digits, "+", "-" or "." before the first ":", starting with a letter.
    auto colon = text.find(':');
    bool hasScheme = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(text[0]));
    // The first character that no scheme may hold ends the loop with hasScheme false: in
    // "host/a:b" the slash shows that the colon belongs to the path.
    for (size_t i = 0; hasScheme && i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        hasScheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    // "host:port/path" has digits after the colon: that is an address without a scheme.
    if (hasScheme && colon + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[colon + 1])))
        hasScheme = false;
    if (hasScheme)
        return std::nullopt;
    return "http://" + text;
}

void HomeViewController::linkLabelTouche(LinkLabel& label, int)
{
    auto link = linkToOpen(label.text());
    if (!link) {
        core::Log::write("HomeViewController: refused a company link that is not http or https");
        return;
    }
    (void)core::UrlOpener::shared()->open(*link);
}
