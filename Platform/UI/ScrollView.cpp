/*
 * Scrolls by moving the origin of the view's own bounds. Drags, wheel steps, timed scrolls and
 * zooms all end in applyOffset, which asks for layout and tells the delegate. A timed scroll runs
 * from startScroll through tick to stopScroll and serves paging, deceleration and animated offsets
 * alike. Zooming scales a view that the delegate names, fits the content size to it and picks the
 * offset that holds an anchor point in place. The limits come from clampOffset, out of content
 * size, insets and keyboard overlap.
 */
#include "Platform/UI/ScrollView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UI/Paint.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/PinchGestureRecognizer.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kPagingDuration = 0.3;
constexpr double kAnimatedScrollDuration = 0.3;
// How far a flick carries: the resting distance is the release speed times this (in seconds).
constexpr double kFlickCarry = 0.35;
constexpr double kIndicatorWidth = 3;
// Below this release speed (points per second) paging goes to the nearest page.
constexpr double kFlickSpeed = 250;

// Fast at first and flat at the end: at t 0.5 it has reached 0.875. The clamp keeps a late tick
// from overshooting.
double easeOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

}

ScrollView::ScrollView(gfx::Rect frame) : View(frame)
{
    setClipsToBounds(true);
    m_pan = PanGestureRecognizer::make();
    m_pan->addAction([this](GestureRecognizer&) { handlePan(); });
    // Turns down a drag whose main direction this view cannot scroll. Equal parts count as
    // vertical.
    m_pan->setBeginFilter([this](gfx::Point t) {
        return std::fabs(t.x) > std::fabs(t.y) ? canScrollHorizontally() : canScrollVertically();
    });
    addGestureRecognizer(m_pan);
    m_pinch = PinchGestureRecognizer::make();
    m_pinch->addAction([this](GestureRecognizer&) { handlePinch(); });
    addGestureRecognizer(m_pinch);
}

ScrollView::~ScrollView()
{
    // The timer's callback uses this object, so it must not outlast it.
    m_ticker.cancel();
}

void ScrollView::setContentSize(gfx::Size size)
{
    bool shrinks = size.width < m_contentSize.width || size.height < m_contentSize.height;
    m_contentSize = size;
    setNeedsLayout();
    setNeedsDisplay();
    // Content that became shorter must not leave the offset where dragging cannot reach.
    if (shrinks && !m_dragging && !m_zooming) {
        gfx::Point offset = contentOffset();
        gfx::Point clamped = clampOffset(offset);
        // Only ever moves back, so an offset pulled below the minimum is left alone. Content cut
        // from 1000 to 600 in a view 400 high takes an offset of 500 to 200.
        if (clamped.x < offset.x || clamped.y < offset.y) {
            // A running scroll may aim past the new end, so it is dropped, without an end call to
            // the delegate.
            stopScroll(false);
            applyOffset({std::min(offset.x, clamped.x), std::min(offset.y, clamped.y)});
        }
    }
}

double ScrollView::keyboardOverlap() const
{
    Window* window = this->window();
    if (!window)
        return 0;
    gfx::Rect keyboard = window->coveredKeyboardFrame();
    if (keyboard.size.height <= 0)
        return 0;
    gfx::Rect frame = convertRectTo(bounds(), nullptr);
    if (frame.maxX() <= keyboard.minX() || frame.minX() >= keyboard.maxX())
        return 0;
    // A view from 100 to 500 and a keyboard from 380 give 120. The clamp makes it 0 for a view
    // wholly above the keyboard, and at most the view's own height.
    return std::clamp(frame.maxY() - keyboard.minY(), 0.0, frame.size.height);
}

// Returns whether the step moved anything or started a page turn: it is false during a drag or
// pinch, on an axis that cannot scroll, and at the end of the content.
bool ScrollView::scrollByWheel(gfx::Point delta)
{
    if (!m_scrollEnabled || m_dragging || m_zooming)
        return false;
    bool horizontal = canScrollHorizontally() && delta.x != 0;
    bool vertical = canScrollVertically() && delta.y != 0;
    if (!horizontal && !vertical)
        return false;
    // Steps count from where a running scroll will end, not from where it has got to, so quick
    // steps add up.
    gfx::Point offset = m_animatingOffset || m_decelerating ? m_scrollTo : contentOffset();
    gfx::Point target = offset;
    if (m_paging) {
        // One page a step; the step after goes on from where the running turn ends.
        gfx::Size page = bounds().size;
        auto turn = [](double from, double step, double size) {
            if (step == 0 || size <= 0)
                return from;
            // Only the sign of the step counts. From 330 with pages of 320, the nearest page is 1,
            // and a positive step goes to page 2 at 640.
            return (std::round(from / size) + (step > 0 ? 1 : -1)) * size;
        };
        if (horizontal)
            target.x = turn(offset.x, delta.x, page.width);
        if (vertical)
            target.y = turn(offset.y, delta.y, page.height);
        target = clampOffset(target);
        if (target.x == offset.x && target.y == offset.y)
            return false;
        m_indicatorUntil = core::RunLoop::main().now() + 0.5;
        // Run as a deceleration, so the delegate gets scrollViewDidEndDecelerating when the page
        // is reached.
        startScroll(target, kPagingDuration, true);
        return true;
    }
    if (horizontal)
        target.x += delta.x;
    if (vertical)
        target.y += delta.y;
    target = clampOffset(target);
    if (target.x == offset.x && target.y == offset.y)
        return false;
    // Otherwise the next tick of a running scroll would pull the offset back onto its own path.
    stopScroll(false);
    applyOffset(target);
    flashScrollIndicators();
    return true;
}

void ScrollView::setContentInset(gfx::EdgeInsets insets)
{
    // Has to come before the assignment, because it takes the old value as well as the new.
    Animation::record(*this, AnimatedProperty::ContentInset, m_contentInset, insets);
    m_contentInset = insets;
    setNeedsLayout();
}

void ScrollView::setScrollEnabled(bool on)
{
    m_scrollEnabled = on;
    // Drags are stopped at the recognizer; wheel steps check the flag themselves.
    m_pan->setEnabled(on);
}

void ScrollView::setCanCancelContentTouches(bool on)
{
    m_canCancelContentTouches = on;
    m_pan->setCancelsTouchesInView(on);
}

gfx::Point ScrollView::minimumContentOffset() const
{
    // A top inset of 20 makes -20 the lowest offset, which leaves that gap above the content.
    return {-m_contentInset.left, -m_contentInset.top};
}

gfx::Point ScrollView::maximumContentOffset() const
{
    gfx::Size size = bounds().size;
    gfx::Point min = minimumContentOffset();
    // Content of 1000 in a view of 400, with a bottom inset of 50 and 120 under the keyboard,
    // gives 770. Content shorter than the view would give less than the minimum, so the minimum is
    // taken: std::clamp in clampOffset needs the two in order.
    return {std::max(min.x, m_contentSize.width + m_contentInset.right - size.width),
            std::max(min.y, m_contentSize.height + m_contentInset.bottom + keyboardOverlap() - size.height)};
}

gfx::Point ScrollView::clampOffset(gfx::Point offset) const
{
    gfx::Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

bool ScrollView::canScrollHorizontally() const
{
    return m_alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y;
}

// Does not clamp, because a drag past the edge needs offsets outside the limits; callers that must
// stay inside clamp first. The early return also keeps a delegate that sets the same offset again
// from looping.
void ScrollView::applyOffset(gfx::Point offset)
{
    gfx::Rect b = bounds();
    if (b.origin.x == offset.x && b.origin.y == offset.y)
        return;
    setBounds(gfx::Rect{offset.x, offset.y, b.size.width, b.size.height});
    setNeedsLayout();
    contentOffsetDidChange();
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidScroll(*this);
}

// Does not stop a running scroll, whose next tick sets its own offset again; the overload with
// animated false stops it first.
void ScrollView::setContentOffset(gfx::Point offset)
{
    applyOffset(offset);
}

void ScrollView::setContentOffset(gfx::Point offset, bool animated)
{
    if (!animated) {
        stopScroll(false);
        applyOffset(offset);
        return;
    }
    startScroll(offset, kAnimatedScrollDuration, false);
}

void ScrollView::boundsSizeDidChange(gfx::Size oldSize)
{
    View::boundsSizeDidChange(oldSize);
}

void ScrollView::startScroll(gfx::Point target, double duration, bool deceleration)
{
    // One scroll runs at a time, so the old timer goes before its values are overwritten.
    m_ticker.cancel();
    m_scrollFrom = contentOffset();
    m_scrollTo = target;
    m_scrollStart = core::RunLoop::main().now();
    m_scrollDuration = duration;
    // Just one of the two flags is set while a scroll runs, and it decides which end call the
    // delegate gets.
    m_decelerating = deceleration;
    m_animatingOffset = !deceleration;
    // Ties the timer to this view's lifetime without keeping it alive. shared_from_this needs a
    // view that is held by a shared_ptr.
    std::weak_ptr<const void> guard = std::static_pointer_cast<const void>(shared_from_this());
    m_ticker = core::RunLoop::main().every(kFrameInterval, guard, [this] { tick(); });
    setNeedsDisplay();
}

void ScrollView::stopScroll(bool notify)
{
    if (!m_decelerating && !m_animatingOffset)
        return;
    m_ticker.cancel();
    // Remembered here because the flags must be down before the delegate is called, which may
    // start a new scroll from there.
    bool wasDecelerating = m_decelerating;
    m_decelerating = false;
    m_animatingOffset = false;
    if (!notify)
        return;
    if (auto delegate = m_delegate.lock()) {
        if (wasDecelerating)
            delegate->scrollViewDidEndDecelerating(*this);
        else
            delegate->scrollViewDidEndScrollingAnimation(*this);
    }
}

void ScrollView::tick()
{
    double elapsed = core::RunLoop::main().now() - m_scrollStart;
    // Goes by the clock and not by a count of ticks, so late frames do not lengthen the scroll. A
    // duration of zero ends at the first tick.
    double t = m_scrollDuration > 0 ? elapsed / m_scrollDuration : 1;
    double e = easeOut(t);
    applyOffset({m_scrollFrom.x + (m_scrollTo.x - m_scrollFrom.x) * e, m_scrollFrom.y + (m_scrollTo.y - m_scrollFrom.y) * e});
    if (t >= 1) {
        // Lands on the target itself, free of rounding.
        applyOffset(m_scrollTo);
        m_indicatorUntil = core::RunLoop::main().now() + 0.5;
        stopScroll(true);
    }
}

gfx::Point ScrollView::pageTarget(gfx::Point velocity) const
{
    gfx::Size size = bounds().size;
    gfx::Point offset = contentOffset();
    auto snap = [](double position, double page, double v, double from) {
        if (page <= 0)
            return position;
        // The page nearest to where the drag began.
        double current = std::round(from / page);
        double index = std::floor(position / page);
        // A flick goes on to the page edge in its direction, a slow release to the nearest. At 400
        // with pages of 320, a speed of 300 gives page 2, and -300 or 0 gives page 1.
        if (v > kFlickSpeed)
            index = std::floor(position / page) + 1;
        else if (v < -kFlickSpeed)
            index = std::floor(position / page);
        else
            index = std::round(position / page);
        // A flick moves at most one page from where the drag began.
        index = std::clamp(index, current - 1, current + 1);
        return index * page;
    };
    gfx::Point target{snap(offset.x, size.width, velocity.x, m_dragStartOffset.x),
                      snap(offset.y, size.height, velocity.y, m_dragStartOffset.y)};
    return clampOffset(target);
}

void ScrollView::handlePan()
{
    auto state = m_pan->state();
    // Keeps the view alive through the delegate calls below, one of which may drop the last other
    // reference.
    auto self = std::static_pointer_cast<View>(shared_from_this());
    if (state == GestureState::Began) {
        // The finger takes over from a running scroll, and the delegate gets no end call for it.
        stopScroll(false);
        m_dragStartOffset = contentOffset();
        m_dragging = true;
        m_tracking = true;
        // 0 is undecided, 1 horizontal and 2 vertical; it is chosen once in a drag.
        m_lockAxis = 0;
        if (auto delegate = m_delegate.lock())
            delegate->scrollViewWillBeginDragging(*this);
    }
    if (state == GestureState::Began || state == GestureState::Changed) {
        gfx::Point t = m_pan->translationInView(nullptr);
        if (m_directionalLock && m_lockAxis == 0)
            m_lockAxis = std::fabs(t.x) >= std::fabs(t.y) ? 1 : 2;
        // The translation counts from the start of the drag, so it is taken off the offset kept
        // then, not off the current one.
        gfx::Point proposed = m_dragStartOffset;
        if (canScrollHorizontally() && m_lockAxis != 2)
            proposed.x -= t.x;
        if (canScrollVertically() && m_lockAxis != 1)
            proposed.y -= t.y;
        gfx::Point clamped = clampOffset(proposed);
        // Past the limits the content follows at half the finger's pace: pulled 40 beyond the top,
        // it shows 20. Inside them both values are equal and nothing changes.
        if (m_bounces) {
            proposed.x = clamped.x + (proposed.x - clamped.x) / 2;
            proposed.y = clamped.y + (proposed.y - clamped.y) / 2;
        } else {
            proposed = clamped;
        }
        applyOffset(proposed);
        return;
    }
    if (state == GestureState::Ended || state == GestureState::Cancelled) {
        gfx::Point fingerVelocity = m_pan->velocityInView(nullptr);
        // The offset grows as the finger goes up or left, hence the sign. An axis that cannot
        // scroll gets no speed.
        gfx::Point velocity{canScrollHorizontally() ? -fingerVelocity.x : 0, canScrollVertically() ? -fingerVelocity.y : 0};
        gfx::Point target;
        if (m_paging) {
            target = pageTarget(velocity);
        } else {
            gfx::Point offset = contentOffset();
            target = clampOffset({offset.x + velocity.x * kFlickCarry, offset.y + velocity.y * kFlickCarry});
        }
        gfx::Point perMillisecond{velocity.x / 1000, velocity.y / 1000};
        if (auto delegate = m_delegate.lock())
            delegate->scrollViewWillEndDragging(*this, perMillisecond, target);
        // Read again, since the delegate may have scrolled in the call above.
        gfx::Point offset = contentOffset();
        // Half a point or less is set at once. After a pull past the edge the target is the limit,
        // so the way back counts as a deceleration.
        bool willDecelerate = std::fabs(target.x - offset.x) > 0.5 || std::fabs(target.y - offset.y) > 0.5;
        m_dragging = false;
        m_tracking = false;
        if (auto delegate = m_delegate.lock())
            delegate->scrollViewDidEndDragging(*this, willDecelerate);
        if (!willDecelerate) {
            applyOffset(target);
            return;
        }
        // The delegate is locked anew for each call, as the one before may have replaced or
        // released it.
        if (auto delegate = m_delegate.lock())
            delegate->scrollViewWillBeginDecelerating(*this);
        double distance = std::hypot(target.x - offset.x, target.y - offset.y);
        // A longer way takes longer: 1000 points take 0.8 seconds, and from 2400 on it stays at
        // 1.5.
        double duration = m_paging ? kPagingDuration : std::clamp(0.3 + distance / 2000, 0.3, 1.5);
        startScroll(target, duration, true);
    }
}

void ScrollView::applyZoom(double scale, gfx::Point anchorInContent, gfx::Point anchorInView)
{
    auto delegate = m_delegate.lock();
    auto zoomView = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomView)
        return;
    m_zoomScale = scale;
    // Counts on the bounds staying unscaled under the transformation, so that scales do not pile
    // up: 200 wide at scale 2 makes 400 of content, however often it is applied.
    gfx::Size size = zoomView->bounds().size;
    zoomView->setTransform(gfx::AffineTransform{scale, 0, 0, scale, 0, 0});
    // Half the scaled size as the centre puts the zoomed view's top left corner at the content's
    // origin.
    zoomView->setCenter({size.width * scale / 2, size.height * scale / 2});
    // Set directly, because setContentSize could move the offset when the content shrinks, before
    // the anchor is dealt with.
    m_contentSize = {size.width * scale, size.height * scale};
    // Brings the anchor's content point back under its place in the view: point 100 at scale 2,
    // held 50 into the view, gives an offset of 150.
    gfx::Point offset{anchorInContent.x * scale - anchorInView.x, anchorInContent.y * scale - anchorInView.y};
    applyOffset(clampOffset(offset));
    setNeedsLayout();
    if (delegate)
        delegate->scrollViewDidZoom(*this);
}

void ScrollView::zoom(double scale, gfx::Point anchorInContent, gfx::Point anchorInView, bool animated)
{
    if (!animated) {
        applyZoom(scale, anchorInContent, anchorInView);
        return;
    }
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    // The first block refers to this call's arguments, so it relies on running before animate
    // returns. The second may run later and therefore holds the view weakly.
    Animation::animate(kAnimatedScrollDuration, [&] { applyZoom(scale, anchorInContent, anchorInView); },
                       [weak](bool) {
                           auto self = std::static_pointer_cast<ScrollView>(weak.lock());
                           if (!self)
                               return;
                           auto delegate = self->m_delegate.lock();
                           auto zoomView = delegate ? delegate->viewForZoomingInScrollView(*self) : nullptr;
                           if (delegate)
                               delegate->scrollViewDidEndZooming(*self, zoomView.get(), self->m_zoomScale);
                       });
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    scale = std::clamp(scale, m_minZoom, m_maxZoom);
    gfx::Size size = bounds().size;
    gfx::Point offset = contentOffset();
    gfx::Point anchorView{size.width / 2, size.height / 2};
    // Dividing by the current scale gives the unscaled content point in the middle of the view,
    // which then stays there: (100 + 160) / 2 = 130.
    gfx::Point anchorContent{(offset.x + anchorView.x) / m_zoomScale, (offset.y + anchorView.y) / m_zoomScale};
    zoom(scale, anchorContent, anchorView, animated);
}

void ScrollView::zoomToRect(gfx::Rect rect, bool animated)
{
    gfx::Size size = bounds().size;
    if (rect.size.width <= 0 || rect.size.height <= 0)
        return;
    // The smaller ratio lets the whole rect fit: 100 by 50 in a view of 320 by 480 gives 3.2, not
    // 9.6.
    double scale = std::clamp(std::min(size.width / rect.size.width, size.height / rect.size.height), m_minZoom, m_maxZoom);
    // Not divided by the zoom scale, so the rect has to be given in unscaled content coordinates.
    gfx::Point anchorContent{rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
    gfx::Point anchorView{size.width / 2, size.height / 2};
    zoom(scale, anchorContent, anchorView, animated);
}

void ScrollView::handlePinch()
{
    auto delegate = m_delegate.lock();
    auto zoomView = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomView || m_maxZoom <= m_minZoom)
        return;
    auto state = m_pinch->state();
    auto self = std::static_pointer_cast<View>(shared_from_this());
    gfx::Point anchorView = m_pinch->locationInView(self);
    gfx::Point offset = contentOffset();
    // The location includes the scroll offset; without it, this is the distance from the view's
    // visible corner.
    anchorView = {anchorView.x - offset.x, anchorView.y - offset.y};
    // Worked out anew at each step from the current offset and scale, so the zoom centres on where
    // the fingers are now.
    gfx::Point anchorContent{(offset.x + anchorView.x) / m_zoomScale, (offset.y + anchorView.y) / m_zoomScale};
    if (state == GestureState::Began) {
        m_zooming = true;
        m_pinchStartScale = m_zoomScale;
        delegate->scrollViewWillBeginZooming(*this, zoomView.get());
    }
    if (state == GestureState::Began || state == GestureState::Changed) {
        // The pinch's scale counts from its start, so it multiplies the scale kept then; using the
        // current one would compound.
        double scale = m_pinchStartScale * m_pinch->scale();
        // With bouncing, limits of 1 and 4 widen to 0.8 and 4.8 until the fingers lift.
        double lo = m_bouncesZoom ? m_minZoom * 0.8 : m_minZoom, hi = m_bouncesZoom ? m_maxZoom * 1.2 : m_maxZoom;
        applyZoom(std::clamp(scale, lo, hi), anchorContent, anchorView);
    } else if (state == GestureState::Ended || state == GestureState::Cancelled) {
        m_zooming = false;
        // Brings a bounced scale back inside the limits before the delegate is told the final one.
        applyZoom(std::clamp(m_zoomScale, m_minZoom, m_maxZoom), anchorContent, anchorView);
        delegate->scrollViewDidEndZooming(*this, zoomView.get(), m_zoomScale);
    }
}

void ScrollView::scrollRectToVisible(gfx::Rect rect, bool animated)
{
    gfx::Size size = bounds().size;
    // What lies under the keyboard does not count as visible.
    size.height = std::max(0.0, size.height - keyboardOverlap());
    gfx::Point offset = contentOffset();
    gfx::Point target = offset;
    if (rect.origin.x < offset.x)
        target.x = rect.origin.x;
    else if (rect.origin.x + rect.size.width > offset.x + size.width)
        target.x = std::min(rect.origin.x, rect.origin.x + rect.size.width - size.width);
    // Moves no further than needed: from offset 0 in a height of 400, a rect from 450 to 500 gives
    // 100. A rect taller than the view is shown from its top.
    if (rect.origin.y < offset.y)
        target.y = rect.origin.y;
    else if (rect.origin.y + rect.size.height > offset.y + size.height)
        target.y = std::min(rect.origin.y, rect.origin.y + rect.size.height - size.height);
    target = clampOffset(target);
    if (target.x == offset.x && target.y == offset.y)
        return;
    setContentOffset(target, animated);
}

void ScrollView::flashScrollIndicators()
{
    m_indicatorUntil = core::RunLoop::main().now() + 0.5;
    setNeedsDisplay();
}

void ScrollView::drawOverlay(gfx::Context& context)
{
    bool active = m_dragging || m_decelerating || m_animatingOffset || core::RunLoop::main().now() < m_indicatorUntil;
    if (!active)
        return;
    // The overlay is drawn in bounds coordinates, which move with the scrolling, so the bars start
    // from this origin to stay in place on screen.
    gfx::Rect b = bounds();
    gfx::Color colour{0, 0, 0, 0.45};
    if (m_showsVertical && m_contentSize.height > b.size.height) {
        double track = b.size.height - m_indicatorInsets.top - m_indicatorInsets.bottom - 4;
        // The bar takes the same share of the track as the view does of the content: 400 of 1000
        // on a track of 396 gives 158.4. At least 20 keeps it visible in very long content.
        double length = std::max(20.0, track * b.size.height / m_contentSize.height);
        double range = std::max(1.0, m_contentSize.height - b.size.height);
        // Offset 300 in a range of 600 puts that bar half way, at 118.8. The clamp holds it at the
        // end of the track while the content is pulled past its limits.
        double pos = std::clamp(b.origin.y / range, 0.0, 1.0) * (track - length);
        paint::fillRoundedRect(context, gfx::Rect{b.origin.x + b.size.width - kIndicatorWidth - 2,
                                          b.origin.y + m_indicatorInsets.top + 2 + pos, kIndicatorWidth, length},
                                kIndicatorWidth / 2, colour);
    }
    // The same sums along the width, with the bar at the lower edge.
    if (m_showsHorizontal && m_contentSize.width > b.size.width) {
        double track = b.size.width - m_indicatorInsets.left - m_indicatorInsets.right - 4;
        double length = std::max(20.0, track * b.size.width / m_contentSize.width);
        double range = std::max(1.0, m_contentSize.width - b.size.width);
        double pos = std::clamp(b.origin.x / range, 0.0, 1.0) * (track - length);
        paint::fillRoundedRect(context, gfx::Rect{b.origin.x + m_indicatorInsets.left + 2 + pos,
                                          b.origin.y + b.size.height - kIndicatorWidth - 2, length, kIndicatorWidth},
                                kIndicatorWidth / 2, colour);
    }
}

}
