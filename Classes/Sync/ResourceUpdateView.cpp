/*
 * Lays out three progress rows, a remaining-time label and the sync button, and keeps them in step
 * with the shown modules, the running state and the language. A panel is made through create,
 * which builds the subviews and registers for language changes. The setters store what they are
 * given and push it straight to the views; the three visibility setters end in resetItemsFrame,
 * which stacks the rows again. A touch on the button goes to the delegate, which decides what
 * happens. The last remaining time is kept so that a language change can word it anew.
 */
#include "Classes/Sync/ResourceUpdateView.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Classes/Sync/SyncInfoItem.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace {

// A row's bar reaches 60 points below the row's top, past its 45-point frame: the last row (at 200
// with every module shown) would end on the button's top edge, so the button and the remaining
// time stand a little lower, still inside the panel's 300 points.
constexpr double kButtonY = 264;

std::string rowTitle(const char* key)
{
    return Language::stringWithName(key) + ":";
}

}

std::shared_ptr<ResourceUpdateView> ResourceUpdateView::create(gfx::Rect frame)
{
    auto panel = std::make_shared<ResourceUpdateView>(frame);
    // This cannot move into the constructor: it calls sharedFromThis, which needs a shared_ptr
    // that already owns the view.
    panel->initializationView();
    panel->m_language = LanguageManager::sharedInstance()->registerLanugageNotification(panel);
    return panel;
}

void ResourceUpdateView::initializationView()
{
    m_syncInfoProduc = SyncInfoItem::create({20, 70, 900, 45});
    m_syncInfoIcon = SyncInfoItem::create({20, 135, 900, 45});
    m_syncInfoCustomer = SyncInfoItem::create({20, 200, 900, 45});
    for (const auto& row : {m_syncInfoProduc, m_syncInfoIcon, m_syncInfoCustomer})
        addSubview(row);
    m_lblRemainTime = std::make_shared<ui::Label>(gfx::Rect{20, kButtonY, 300, 45});
    m_lblRemainTime->setBackgroundColor(gfx::Color::clear());
    m_lblRemainTime->setFont(gfx::Font::named("Helvetica", 14));
    m_lblRemainTime->setTextAlignment(gfx::TextAlignment::Center);
    m_lblRemainTime->setHidden(true);
    addSubview(m_lblRemainTime);
    m_activityIndicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    m_activityIndicator->setFrame({0, 12, 20, 20});
    // As a child of the label, the indicator has its frame counted from the label's corner.
    m_lblRemainTime->addSubview(m_activityIndicator);

    m_btnsync = std::make_shared<ui::Button>(gfx::Rect{450, kButtonY, 127, 34}, ui::ButtonType::Custom);
    PublicFunction::initializeToButtonHeight34(*m_btnsync);
    m_btnsync->setTitleColor(gfx::Color::white(), ui::StateNormal);
    // While a run goes on the button must look unavailable, not only ignore touches.
    m_btnsync->setTitleColor(gfx::Color::rgb255(0x9A, 0xA8, 0xB8), ui::StateDisabled);
    // The view owns the button and the button keeps this action, so a strong pointer here would
    // keep the view alive for good. If the view or its delegate is gone, a touch does nothing.
    std::weak_ptr<ResourceUpdateView> weak = std::static_pointer_cast<ResourceUpdateView>(sharedFromThis());
    m_btnsync->addAction(ui::TouchUpInside, [weak](ui::Control& control) {
        auto self = weak.lock();
        auto delegate = self ? self->m_delegate.lock() : nullptr;
        if (delegate)
            delegate->btnSyncClick(static_cast<ui::Button&>(control));
    });
    addSubview(m_btnsync);
    // These two calls come last because they write to the rows and the button, which must exist by
    // then.
    resetItemsFrame();
    notifiChangelanguage();
}

// Disabling merely uncovers the label; its text and the turning indicator come from setRemainTime.
void ResourceUpdateView::setBtnSyncEnabled(bool enabled)
{
    m_btnSyncEnabled = enabled;
    m_btnsync->setEnabled(enabled);
    m_lblRemainTime->setHidden(enabled);
    if (enabled)
        m_activityIndicator->stopAnimating();
}

void ResourceUpdateView::setSyncDate(const std::string& date)
{
    m_syncDate = date;
    // Hidden rows get the date too, so a row shown later already has it.
    for (const auto& row : {m_syncInfoProduc, m_syncInfoIcon, m_syncInfoCustomer})
        row->setDateValue(date);
}

// For example, 61 s gives 1 + 1 = 2 minutes, 120 s gives 2 and 121 s gives 3. 60000 s is the last
// value with a text (1000 minutes). Zero and negative values take the short text.
std::optional<std::string> ResourceUpdateView::remainingText(int seconds)
{
    if (seconds < 61)
        return Language::stringWithName("TIMEREMAININGLESSAMINUTE");
    long long minutes = seconds / 60 + (seconds % 60 ? 1 : 0);
    if (minutes > 1000)
        return std::nullopt;
    return Language::stringWithNumber("TIMEREMAININGXXMINUTES", minutes);
}

void ResourceUpdateView::setRemainTime(int seconds)
{
    m_remainTime = seconds;
    // Zero is a valid time, so this flag, not the value, tells notifiChangelanguage that there is
    // a time to show.
    m_remainTimeSet = true;
    m_activityIndicator->startAnimating();
    // Without a text for so long a time, the label keeps what it showed before.
    if (auto shown = remainingText(seconds))
        m_lblRemainTime->setText(*shown);
}

void ResourceUpdateView::hiddenIndicator(bool hidden)
{
    // The badge is found by its tag among the button's subviews, so repeated calls neither add a
    // second one nor fail to remove it.
    auto badge = m_btnsync->viewWithTag(kBadgeTag);
    if (hidden) {
        if (badge)
            badge->removeFromSuperview();
        return;
    }
    if (badge)
        return;
    // On the 127-point-wide button the badge ends at 136, 9 points past the right edge, and starts
    // 10 above the top.
    auto made = std::make_shared<ui::ImageView>(gfx::Rect{110, -10, 26, 26});
    made->setImage(SkinManager::skinFromImageName("indicator.png"));
    made->setTag(kBadgeTag);
    m_btnsync->addSubview(made);
}

void ResourceUpdateView::showStartCheck()
{
    // The first shown row, from the top, gets the text; with the catalogue hidden that is the
    // library row. With no row shown nothing changes.
    for (auto [shown, row] : {std::pair{m_isCatalogOnshow, m_syncInfoProduc}, std::pair{m_isSalesLibraryOnShow, m_syncInfoIcon},
                              std::pair{m_isCustomerOnShow, m_syncInfoCustomer}}) {
        if (shown) {
            row->setLbprogressTxt(Language::stringWithName("CHECKING"));
            return;
        }
    }
}

void ResourceUpdateView::endStartCheck()
{
    for (const auto& row : {m_syncInfoProduc, m_syncInfoIcon, m_syncInfoCustomer}) {
        // The row is recognised by its text, so one that already shows a percentage keeps it.
        if (row->lbprogressTxt() == Language::stringWithName("CHECKING"))
            row->setLbprogressTxt("0%");
    }
}

void ResourceUpdateView::setIsCatalogOnshow(bool shown)
{
    m_isCatalogOnshow = shown;
    m_syncInfoProduc->setHidden(!shown);
    resetItemsFrame();
}

void ResourceUpdateView::setIsSalesLibraryOnShow(bool shown)
{
    m_isSalesLibraryOnShow = shown;
    m_syncInfoIcon->setHidden(!shown);
    resetItemsFrame();
}

void ResourceUpdateView::setIsCustomerOnShow(bool shown)
{
    m_isCustomerOnShow = shown;
    m_syncInfoCustomer->setHidden(!shown);
    resetItemsFrame();
}

void ResourceUpdateView::resetItemsFrame()
{
    // Rows stand 65 points apart, and a hidden one leaves no gap. With the catalogue hidden the
    // library is at 70 and customers at 135; with the library hidden as well, customers move up to
    // 70. A hidden row may share its frame with the next one.
    double libraryY = m_isCatalogOnshow ? 135 : 70;
    double customerY = m_isSalesLibraryOnShow ? libraryY + 65 : libraryY;
    m_syncInfoProduc->setFrame({20, 70, 900, 45});
    m_syncInfoIcon->setFrame({20, libraryY, 900, 45});
    m_syncInfoCustomer->setFrame({20, customerY, 900, 45});
    m_syncInfoProduc->setTitle(rowTitle("PRODUCT"));
    m_syncInfoIcon->setTitle(rowTitle("SAVEMATERIAL"));
    m_syncInfoCustomer->setTitle(rowTitle("CUSTOMERPOINT"));
}

void ResourceUpdateView::resetProgress()
{
    for (const auto& row : {m_syncInfoProduc, m_syncInfoIcon, m_syncInfoCustomer}) {
        row->setProgress(0);
        row->setLbprogressTxt("0%");
    }
}

void ResourceUpdateView::notifiChangelanguage()
{
    m_syncInfoProduc->setTitle(rowTitle("PRODUCT"));
    m_syncInfoIcon->setTitle(rowTitle("SAVEMATERIAL"));
    m_syncInfoCustomer->setTitle(rowTitle("CUSTOMERPOINT"));
    m_btnsync->setTitle(Language::stringWithName("GETUPDATES"), ui::StateNormal);
    if (m_remainTimeSet) {
        if (auto shown = remainingText(m_remainTime))
            m_lblRemainTime->setText(*shown);
    }
}
