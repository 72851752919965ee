/*
 * Builds a toolbar whose buttons depend on the document and the device, then passes each tap to
 * the delegate together with the button tapped. The document is read only while building and is
 * not kept, so later changes to it do not show here. Buttons are laid from the right edge inwards,
 * and the title takes the width left between them and the back button.
 */
#include "Classes/Library/PagedPDFToolbar.h"

#include "Classes/Library/BarFade.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Core/Language.h"

#include "Platform/Graphics/Image.h"
#include "Platform/Media/PagedPDFDocument.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/Services/PrintInteractionController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

#include <filesystem>

PagedPDFToolbar::PagedPDFToolbar(gfx::Rect frame, const std::shared_ptr<media::PagedPDFDocument>&)
    : PagedPDFToolbarView(frame)
{
}

// Returns null without a document. build follows construction because it needs sharedFromThis,
// which works only once a shared_ptr owns the toolbar.
std::shared_ptr<PagedPDFToolbar> PagedPDFToolbar::make(gfx::Rect frame, const std::shared_ptr<media::PagedPDFDocument>& document)
{
    if (!document)
        return nullptr;
    auto toolbar = std::make_shared<PagedPDFToolbar>(frame, document);
    toolbar->build(*document);
    return toolbar;
}

void PagedPDFToolbar::build(const media::PagedPDFDocument& document)
{
    double width = bounds().width();
    std::weak_ptr<PagedPDFToolbar> weak = std::static_pointer_cast<PagedPDFToolbar>(sharedFromThis());
    // Wraps a member function as a button action. The weak pointer avoids a cycle, as the toolbar
    // holds the buttons and they hold their actions; a tap after the toolbar has gone does
    // nothing.
    auto action = [weak](void (PagedPDFToolbar::*method)(ui::Button&)) {
        return [weak, method](ui::Control& sender) {
            auto toolbar = weak.lock();
            auto* button = dynamic_cast<ui::Button*>(&sender);
            if (toolbar && button)
                ((*toolbar).*method)(*button);
        };
    };

    auto background = SkinManager::skinFromImageName("Button-default_H34.png");
    if (background)
        background = background->stretchable(5, 0);

    m_back = std::make_shared<ui::Button>(gfx::Rect{8, 5, 60, 34});
    PublicFunction::initializeToBackButtonHeight34(*m_back);
    m_back->setTitle(Language::stringWithName("BACK"), ui::StateNormal);
    m_back->addAction(ui::TouchUpInside, action(&PagedPDFToolbar::doneButtonTapped));
    addSubview(m_back);

    double x = width - 48;
    int buttons = 0;
    // Each call takes the next place to the left, 48 points on: a 40 point button and a gap of 8.
    // Calls therefore run from right to left, and a button not offered leaves no hole.
    auto addButton = [&](const char* image, void (PagedPDFToolbar::*method)(ui::Button&)) {
        auto button = std::make_shared<ui::Button>(gfx::Rect{x, 5, 40, 34});
        button->setImage(BundleImage::named(std::string(image) + ".png"), ui::StateNormal);
        button->setBackgroundImage(background, ui::StateNormal);
        button->setAutoresizingMask(ui::FlexibleLeftMargin);
        button->addAction(ui::TouchUpInside, action(method));
        addSubview(button);
        x -= 48;
        ++buttons;
        return button;
    };
    // A file of exactly kMailSizeLimit gets no mail button. m_email and m_print are left unset
    // when their button is not offered.
    if (services::MailComposer::canSendMail() && document.fileSize() < kMailSizeLimit)
        m_email = addButton("PagedPDF-Email", &PagedPDFToolbar::emailButtonTapped);
    if (document.password().empty() && services::PrintInteractionController::isPrintingAvailable())
        m_print = addButton("PagedPDF-Print", &PagedPDFToolbar::printButtonTapped);
    m_share = addButton("PagedPDF-Share", &PagedPDFToolbar::shareButtonTapped);

    // At width 768 with three buttons the title is 768 - 84 - 144 = 540 wide and ends at 616, 8
    // points before the leftmost button at 624.
    m_title = std::make_shared<ui::Label>(gfx::Rect{76, 7, width - 84 - 48.0 * buttons, 30});
    m_title->setTextAlignment(ui::TextAlignment::Center);
    m_title->setFont(gfx::Font::named("Helvetica-Bold", 20));
    m_title->setTextColor(gfx::Color::white());
    m_title->setBackgroundColor(gfx::Color::clear());
    m_title->setAutoresizingMask(ui::FlexibleWidth);
    m_title->setAdjustsFontSizeToFitWidth(true);
    m_title->setMinimumFontSize(14);
    // Only the last extension is dropped, so "report.v2.pdf" shows as "report.v2".
    m_title->setText(std::filesystem::path(document.fileName()).stem().string());
    addSubview(m_title);
}

void PagedPDFToolbar::hideToolbar()
{
    bar_fade::fadeOut(*this);
}

void PagedPDFToolbar::showToolbar()
{
    bar_fade::fadeIn(*this);
}

// The four tap handlers work alike: locking the weak delegate keeps it alive during the call, and
// without a delegate the tap is ignored.
void PagedPDFToolbar::doneButtonTapped(ui::Button& button)
{
    if (auto delegate = m_delegate.lock())
        delegate->tappedInToolbarDoneButton(*this, button);
}

void PagedPDFToolbar::emailButtonTapped(ui::Button& button)
{
    if (auto delegate = m_delegate.lock())
        delegate->tappedInToolbarEmailButton(*this, button);
}

void PagedPDFToolbar::printButtonTapped(ui::Button& button)
{
    if (auto delegate = m_delegate.lock())
        delegate->tappedInToolbarPrintButton(*this, button);
}

void PagedPDFToolbar::shareButtonTapped(ui::Button& button)
{
    if (auto delegate = m_delegate.lock())
        delegate->tappedInToolbarShareButton(*this, button);
}
