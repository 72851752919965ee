/*
 * Builds the bar's views once, lays the thumbnail strip out on each layout pass and turns touches
 * on the track into page requests. The track control's tag carries the page picked by the current
 * touch: touch down and value changes set it, the track timer and touch up read it, and touch up
 * resets it to 0. The document is only read here; a page turn goes out through the delegate, while
 * the number box and marker already follow the finger. Bars come from make, because wiring the
 * touch targets and starting the timers need an object already held by a shared_ptr.
 */
#include "Classes/Library/PagedPDFPagebar.h"

#include "Classes/Common/SkinManager.h"
#include "Classes/Library/BarFade.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Media/PagedPDFDocument.h"
#include "Platform/Media/PagedPDFShadowStrip.h"
#include "Platform/Media/PagedPDFThumbCache.h"
#include "Platform/Media/PagedPDFThumbView.h"
#include "Platform/Media/PagedPDFTrackControl.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

PagedPDFPagebar::PagedPDFPagebar(gfx::Rect frame, std::shared_ptr<media::PagedPDFDocument> document)
    : ui::View(frame), m_document(std::move(document))
{
}

PagedPDFPagebar::~PagedPDFPagebar()
{
    m_trackTimer.cancel();
    m_enableTimer.cancel();
}

// Returns null without a document, which the other methods read unchecked. build is a separate
// step because sharedFromThis cannot be used inside the constructor.
std::shared_ptr<PagedPDFPagebar> PagedPDFPagebar::make(gfx::Rect frame, const std::shared_ptr<media::PagedPDFDocument>& document)
{
    if (!document)
        return nullptr;
    auto bar = std::make_shared<PagedPDFPagebar>(frame, document);
    bar->build();
    return bar;
}

void PagedPDFPagebar::build()
{
    setAutoresizesSubviews(true);
    setUserInteractionEnabled(true);
    setContentMode(ui::ContentMode::Redraw);
    setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    setBackgroundColor(gfx::Color::clear());
    double width = bounds().width();

    m_background = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, width, kHeight});
    m_background->setImage(SkinManager::skinFromImageName("btmbar.png"));
    addSubview(m_background);
    m_shadow = std::make_shared<media::PagedPDFShadowStrip>(gfx::Rect{0, -4, width, 4});
    addSubview(m_shadow);

    // The box sits outside the bar's bounds: from y -50 with a height of 30 it ends 20 points
    // above the top edge.
    m_pageNumberView = std::make_shared<ui::View>(gfx::Rect{std::floor((width - 96) / 2), -50, 96, 30});
    m_pageNumberView->setAutoresizesSubviews(false);
    m_pageNumberView->setUserInteractionEnabled(false);
    m_pageNumberView->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    m_pageNumberView->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));
    m_pageNumberView->layer()->setShadowOffset({0, 0});
    m_pageNumberView->layer()->setShadowColor(gfx::Color(0, 0, 0, 0.6));
    m_pageNumberView->layer()->setShadowRadius(2);
    m_pageNumberView->layer()->setShadowOpacity(1);
    m_pageNumberView->layer()->setShadowPath(m_pageNumberView->bounds());
    m_pageNumberLabel = std::make_shared<ui::Label>(gfx::Rect{4, 2, 88, 26});
    m_pageNumberLabel->setTextAlignment(ui::TextAlignment::Center);
    m_pageNumberLabel->setBackgroundColor(gfx::Color::clear());
    m_pageNumberLabel->setTextColor(gfx::Color::white());
    m_pageNumberLabel->setFont(gfx::Font::systemFont(16));
    m_pageNumberLabel->setShadowColor(gfx::Color::black());
    m_pageNumberLabel->setShadowOffset({0, 1});
    m_pageNumberLabel->setAdjustsFontSizeToFitWidth(true);
    m_pageNumberLabel->setMinimumFontSize(12);
    m_pageNumberView->addSubview(m_pageNumberLabel);
    addSubview(m_pageNumberView);

    // Added last so that it lies over the background and receives the touches. The full width is
    // provisional, as layoutSubviews shrinks the control to the strip and centres it.
    m_trackControl = std::make_shared<media::PagedPDFTrackControl>(gfx::Rect{0, 0, width, kHeight});
    auto self = std::static_pointer_cast<PagedPDFPagebar>(sharedFromThis());
    m_trackControl->addTarget(self, &PagedPDFPagebar::trackViewTouchDown, ui::TouchDown);
    m_trackControl->addTarget(self, &PagedPDFPagebar::trackViewValueChanged, ui::ValueChanged);
    m_trackControl->addTarget(self, &PagedPDFPagebar::trackViewTouchUp, ui::TouchUpInside | ui::TouchUpOutside);
    addSubview(m_trackControl);
    updatePageNumberText(m_document->pageNumber());
}

// A 1024 point bar with 100 pages gives floor(1016 / 24) = 42 thumbnails, a strip of 24 * 42 - 2 =
// 1006 points and a stride of 100 / 41, about 2.44 pages.
PagedPDFPagebar::StripLayout PagedPDFPagebar::stripLayout(double barWidth, int pageCount)
{
    StripLayout layout;
    int pages = std::max(pageCount, 1);
    // Never fewer than one thumbnail, however narrow the bar.
    layout.count = std::clamp(int(std::floor((barWidth - 8) / kThumbStep)), 1, pages);
    layout.width = kThumbStep * layout.count - 2;
    // Dividing by the gaps between thumbnails, not by their count, makes the last one reach the
    // final page. The max avoids a division by zero when there is one thumbnail.
    layout.stride = double(pages) / std::max(layout.count - 1, 1);
    return layout;
}

// Fills the whole bounds whatever part is asked for, so the gradient keeps the same top and
// bottom.
void PagedPDFPagebar::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect area = bounds();
    context.fillRectWithLinearGradient(area, {{0, gfx::Color::white(0.5, 0.8)}, {1, gfx::Color::white(0.3, 0.8)}},
                                       {0, area.y()}, {0, area.maxY()});
}

void PagedPDFPagebar::layoutSubviews()
{
    // A layout pass before build has run finds no track control and has nothing to place.
    if (!m_trackControl)
        return;
    int pages = m_document->pageCount();
    StripLayout strip = stripLayout(bounds().width(), pages);
    m_trackControl->setFrame({std::floor((bounds().width() - strip.width) / 2), 0, strip.width, kHeight});
    // The marker is made on the first layout, before any thumbnail, because thumbnails are
    // inserted below it and so never cover it.
    if (!m_pageThumbView) {
        m_pageThumbView = std::make_shared<media::PagedPDFThumbView>(gfx::Rect{0, 3, kMarkerWidth, kMarkerHeight}, true);
        m_trackControl->addSubview(m_pageThumbView);
    }
    updatePageThumbView(m_document->pageNumber());

    std::map<int, bool> placed;
    for (int i = 0; i < strip.count; ++i) {
        // The last slot overshoots and is capped: 3 pages in 3 slots have a stride of 1.5, giving
        // 1, 2 and 4, which becomes 3. With two or more slots the stride is above 1, so no page is
        // placed twice.
        int page = std::min(int(std::floor(strip.stride * i + 1)), pages);
        gfx::Rect frame{kThumbStep * i, 10, kThumbWidth, kThumbHeight};
        // Thumbnails are kept by page number, so a new layout moves those it already has and
        // requests images only for pages not seen before.
        auto found = m_miniThumbViews.find(page);
        if (found != m_miniThumbViews.end()) {
            found->second->setHidden(false);
            if (found->second->frame() != frame)
                found->second->setFrame(frame);
        } else {
            auto thumb = std::make_shared<media::PagedPDFThumbView>(frame, false);
            thumb->setTag(page);
            m_trackControl->insertSubviewBelow(thumb, m_pageThumbView);
            m_miniThumbViews[page] = thumb;
            requestThumb(thumb, page, false);
        }
        placed[page] = true;
    }
    // Pages without a slot in this layout are hidden rather than removed, ready for a later width
    // that needs them again.
    for (const auto& [page, thumb] : m_miniThumbViews) {
        if (!placed.count(page))
            thumb->setHidden(true);
    }
}

// Both callers tag the view with the page first, so targetTag equals the view's tag when the
// request is made. An image returned at once is shown here; a null result leaves the view as it
// is.
void PagedPDFPagebar::requestThumb(const std::shared_ptr<media::PagedPDFThumbView>& view, int page, bool large)
{
    media::PagedPDFThumbRequest request;
    request.view = view;
    request.fileURL = m_document->fileURL();
    request.password = m_document->password();
    request.guid = m_document->guid();
    request.page = page;
    request.size = large ? gfx::Size{kMarkerWidth, kMarkerHeight} : gfx::Size{kThumbWidth, kThumbHeight};
    request.scale = 2;
    request.targetTag = page;
    auto priority = large ? media::PagedPDFThumbCache::Priority::High : media::PagedPDFThumbCache::Priority::Normal;
    if (auto image = media::PagedPDFThumbCache::sharedInstance()->thumbRequest(request, priority))
        view->showImage(image);
}

void PagedPDFPagebar::updatePageThumbView(int page)
{
    if (!m_pageThumbView)
        return;
    int pages = m_document->pageCount();
    if (pages >= 2) {
        double track = m_trackControl->bounds().width();
        // Spreads the marker's left edge over the track less its own width: page 50 of 100 on 1006
        // points gives floor(974 / 99 * 49) = 482. A track narrower than the marker would go
        // negative, hence the 0. One page would divide by zero, so it skips this.
        double x = std::max(0.0, std::floor((track - kMarkerWidth) / (pages - 1) * (page - 1)));
        gfx::Rect frame = m_pageThumbView->frame();
        if (frame.x() != x)
            m_pageThumbView->setFrame({x, frame.y(), frame.width(), frame.height()});
    }
    // The tag remembers which page the marker shows, so repeated layouts and updates of the same
    // page request nothing. It must change before requestThumb runs.
    if (m_pageThumbView->tag() != page) {
        m_pageThumbView->setTag(page);
        m_pageThumbView->reuse();
        requestThumb(m_pageThumbView, page, true);
    }
}

// The label's tag holds the page last written, which spares setting the same text on each call.
void PagedPDFPagebar::updatePageNumberText(int page)
{
    if (m_pageNumberLabel->tag() == page)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%d of %d", page, m_document->pageCount());
    m_pageNumberLabel->setText(text);
    m_pageNumberLabel->setTag(page);
}

void PagedPDFPagebar::updatePagebar()
{
    if (!isHidden())
        updatePagebarViews();
}

void PagedPDFPagebar::updatePagebarViews()
{
    int page = m_document->pageNumber();
    updatePageNumberText(page);
    updatePageThumbView(page);
}

void PagedPDFPagebar::hidePagebar()
{
    bar_fade::fadeOut(*this);
}

// Updates before fading in, since updatePagebar skips a hidden bar and the page may have changed
// meanwhile.
void PagedPDFPagebar::showPagebar()
{
    if (!isHidden())
        return;
    updatePagebarViews();
    bar_fade::fadeIn(*this);
}

// Divides the track into equal parts, one per page: at 1006 points and 100 pages, a value of 500
// gives floor(49.7) + 1 = 50. The far end, 1006, would give 101 and is clamped to 100.
int PagedPDFPagebar::trackViewPageNumber() const
{
    int pages = std::max(m_document->pageCount(), 1);
    double width = m_trackControl->bounds().width();
    if (width <= 0)
        return 1;
    int page = int(std::floor(m_trackControl->value() / (width / pages))) + 1;
    return std::clamp(page, 1, pages);
}

// Touching the current page starts no timer, but the tag is still set so that later moves have a
// page to compare with.
void PagedPDFPagebar::trackViewTouchDown()
{
    int page = trackViewPageNumber();
    if (page != m_document->pageNumber()) {
        updatePageNumberText(page);
        updatePageThumbView(page);
        restartTrackTimer();
    }
    m_trackControl->setTag(page);
}

void PagedPDFPagebar::trackViewValueChanged()
{
    int page = trackViewPageNumber();
    if (page != m_trackControl->tag()) {
        updatePageNumberText(page);
        updatePageThumbView(page);
        m_trackControl->setTag(page);
        // Each change of page starts the wait afresh, so a finger sweeping along the strip does
        // not turn to every page it crosses.
        restartTrackTimer();
    }
}

void PagedPDFPagebar::trackViewTouchUp()
{
    // Stopped first so that the timer cannot ask for the page again after the finger has lifted.
    m_trackTimer.cancel();
    m_trackTimer = {};
    int page = m_trackControl->tag();
    // If the timer has already brought the document to this page, lifting asks for nothing and the
    // strip stays enabled.
    if (page != m_document->pageNumber()) {
        m_trackControl->setUserInteractionEnabled(false);
        if (auto delegate = m_delegate.lock())
            delegate->pagebarGotoPage(*this, page);
        startEnableTimer();
    }
    m_trackControl->setTag(0);
}

// The timer gets a weak pointer, so a pending one does not keep the bar alive.
void PagedPDFPagebar::restartTrackTimer()
{
    m_trackTimer.cancel();
    std::weak_ptr<PagedPDFPagebar> weak = std::static_pointer_cast<PagedPDFPagebar>(sharedFromThis());
    m_trackTimer = core::RunLoop::main().after(kTimerSeconds, weak, &PagedPDFPagebar::trackTimerFired);
}

void PagedPDFPagebar::startEnableTimer()
{
    m_enableTimer.cancel();
    std::weak_ptr<PagedPDFPagebar> weak = std::static_pointer_cast<PagedPDFPagebar>(sharedFromThis());
    m_enableTimer = core::RunLoop::main().after(kTimerSeconds, weak, &PagedPDFPagebar::enableTimerFired);
}

void PagedPDFPagebar::trackTimerFired()
{
    m_trackTimer = {};
    int page = m_trackControl->tag();
    // A tag of 0 means no touch is in progress. The tag is left alone here because the finger may
    // still be down.
    if (page != 0 && page != m_document->pageNumber()) {
        if (auto delegate = m_delegate.lock())
            delegate->pagebarGotoPage(*this, page);
    }
}

void PagedPDFPagebar::enableTimerFired()
{
    m_enableTimer = {};
    m_trackControl->setUserInteractionEnabled(true);
}

void PagedPDFPagebar::willMoveToSuperview(ui::View* superview)
{
    // A null superview means removal; a pending timer must not turn pages for a bar no longer on
    // screen.
    if (!superview) {
        m_trackTimer.cancel();
        m_enableTimer.cancel();
    }
}
