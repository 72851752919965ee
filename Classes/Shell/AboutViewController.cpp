/*
 * Lays out a fixed page once, when the view loads, and fills in its translated texts separately.
 * viewDidLoad creates the image and labels, then calls updateLanguage, which can run again later
 * to replace the texts and the Done button. Done and the escape gesture both end in
 * doneButtonTapped. The width is read only in viewDidLoad, so it must be set before then.
 */
#include "Classes/Shell/AboutViewController.h"

#include "Classes/Common/BundleImage.h"
#include "Core/Language.h"
#include "Classes/Shell/KalvoriaAppDelegate.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/BarButtonItem.h"

AboutViewController::AboutViewController() = default;

void AboutViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    double w = m_viewWidth;

    // Half the leftover width centres a view: at 540 the icon starts at (540 - 72) / 2 = 234.
    m_icon = std::make_shared<ui::ImageView>(gfx::Rect{(w - 72) / 2, 90, 72, 72});
    m_icon->setImage(BundleImage::named("Icon_App.png"));
    view()->addSubview(m_icon);

    auto label = [this](gfx::Rect frame) {
        auto made = std::make_shared<ui::Label>(frame);
        made->setBackgroundColor(gfx::Color::clear());
        view()->addSubview(made);
        return made;
    };
    m_name = label({(w - 200) / 2, 230, 200, 30});
    m_name->setText("Kalvoria");
    m_name->setFont(gfx::Font::named("Helvetica-Bold", 30));
    m_name->setTextAlignment(ui::TextAlignment::Center);

    // Caption and version share a centred strip 100 wide: at 540 the caption spans 220 to 280 and
    // the version 280 to 320.
    m_versionCaption = label({(w - 100) / 2, 260, 60, 30});
    m_versionCaption->setFont(gfx::Font::systemFont(16));
    m_versionCaption->setTextColor(gfx::Color::darkGray());

    m_version = label({(w - 100) / 2 + 60, 260, 40, 30});
    m_version->setFont(gfx::Font::systemFont(16));
    m_version->setTextColor(gfx::Color::darkGray());
    m_version->setTextAlignment(ui::TextAlignment::Right);
    if (auto delegate = KalvoriaAppDelegate::shared())
        m_version->setText(delegate->currentVersion());

    m_company = label({(w - 280) / 2, 430, 280, 30});
    m_company->setTextAlignment(ui::TextAlignment::Center);
    m_rights = label({(w - 280) / 2, 460, 280, 30});
    m_rights->setTextAlignment(ui::TextAlignment::Center);
    updateLanguage(*this);
}

void AboutViewController::updateLanguage(BaseViewController&)
{
    setTitle(Language::stringWithName("ABOUT"));
    // Before viewDidLoad has made the labels, only the title and button are set.
    if (m_versionCaption) {
        m_versionCaption->setText(Language::stringWithName("VERSION"));
        m_company->setText(Language::stringWithName("COMPANYNAMEINFO"));
        m_rights->setText(Language::stringWithName("COMPANYRIGHTS"));
    }
    // The handler holds the page weakly, so the button does not keep it alive.
    std::weak_ptr<AboutViewController> weak = std::static_pointer_cast<AboutViewController>(sharedFromThis());
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        Language::stringWithName("DONE"), ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
            if (auto about = weak.lock())
                about->doneButtonTapped();
        }));
}

void AboutViewController::doneButtonTapped()
{
    // Locked before the dismissal, so that the delegate lives until it is called.
    auto delegate = m_delegate.lock();
    dismissViewController(true);
    if (delegate)
        delegate->deselectButton();
}

bool AboutViewController::accessibilityPerformEscape()
{
    doneButtonTapped();
    return true;
}
