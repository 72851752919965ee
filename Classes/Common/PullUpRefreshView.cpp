/*
 * Watches how near a scroll view is to the end of its content and asks the delegate for more. A
 * scroll moves the view from Normal to Loading, and further scrolls are then ignored. The delegate
 * has to report the end of loading, which restores the idle look and sets a timer; m_state returns
 * to Normal only when that timer fires.
 */
#include "Classes/Common/PullUpRefreshView.h"

#include "Core/Language.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"

namespace {
constexpr const char* kIdleText = "Pull up to refresh...";
}

PullUpRefreshView::PullUpRefreshView(gfx::Rect frame)
    : ui::View(frame)
{
    double width = frame.size.width, height = frame.size.height;
    setBackgroundColor(gfx::Color{226 / 255.0, 231 / 255.0, 237 / 255.0, 1});
    setAutoresizingMask(ui::FlexibleWidth);

    // The label and the spinner are placed from the bottom edge, so they show at the lower end of
    // a frame of any height.
    m_statusLabel = std::make_shared<ui::Label>(gfx::Rect{0, height - 48, width, 20});
    m_statusLabel->setAutoresizingMask(ui::FlexibleWidth);
    m_statusLabel->setFont(gfx::Font::boldSystemFont(13));
    m_statusLabel->setTextColor(gfx::Color{87 / 255.0, 108 / 255.0, 137 / 255.0, 1});
    m_statusLabel->setShadowColor(gfx::Color::white(0.9));
    m_statusLabel->setShadowOffset({0, 1});
    m_statusLabel->setBackgroundColor(gfx::Color::clear());
    m_statusLabel->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(m_statusLabel);

    m_activityView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    m_activityView->setFrame({25, height - 38, 20, 20});
    addSubview(m_activityView);

    setState(Normal);
}

PullUpRefreshView::~PullUpRefreshView()
{
    // The timer holds the view only weakly; cancelling also drops the pending call.
    m_rearm.cancel();
}

void PullUpRefreshView::pullUpRefreshScrollViewDidScroll(const ui::ScrollView* scrollView)
{
    // A content height of 0 means nothing is laid out yet, which would otherwise count as the end.
    if (!scrollView || scrollView->contentSize().height == 0 || m_state == Loading)
        return;
    // With a content height of 2000, an offset of 1340 leaves 660 and does nothing, while 1360
    // leaves 640 and triggers. Content shorter than 650 triggers on the first scroll.
    double remaining = scrollView->contentSize().height - scrollView->contentOffset().y;
    if (remaining < kTriggerDistance)
        setState(Loading);
}

void PullUpRefreshView::pullUpRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView* scrollView)
{
    if (scrollView)
        ui::Animation::animate(0.3, [scrollView] { scrollView->setContentInset({}); });
    setState(Normal);
}

// Values other than Normal and Loading are ignored.
void PullUpRefreshView::setState(int state)
{
    if (state == Loading) {
        m_statusLabel->setText(Language::stringWithName("LOADING"));
        m_activityView->startAnimating();
        if (auto delegate = m_delegate.lock())
            delegate->pullUpRefreshViewDidTriggerRefresh(*this);
        // If the delegate reports the end before it returns, the timer is already set and brings
        // this Loading back to Normal.
        m_state = Loading;
    } else if (state == Normal) {
        m_statusLabel->setText(kIdleText);
        m_activityView->stopAnimating();
        // Empty during the constructor, because no shared_ptr owns the view yet.
        auto self = weak_from_this().lock();
        if (!self) {
            // Still being made: nothing has loaded, so it is ready at once.
            m_state = Normal;
            return;
        }
        std::weak_ptr<PullUpRefreshView> weak = std::static_pointer_cast<PullUpRefreshView>(self);
        m_rearm = core::RunLoop::main().after(kRearmDelay, weak, &PullUpRefreshView::delaySetNormalstate);
    }
}

void PullUpRefreshView::delaySetNormalstate()
{
    m_state = Normal;
}

// Rewrites the label alone, without touching the timer or the delegate.
void PullUpRefreshView::updateStatusText()
{
    if (m_state == Normal)
        m_statusLabel->setText(Language::stringWithName("PULLUPREFRESH"));
    else if (m_state == Loading)
        m_statusLabel->setText(Language::stringWithName("LOADING"));
}
