#pragma once

#include "Platform/Foundation/TimerHandle.h"
#include "Platform/Graphics/EdgeInsets.h"
#include "Platform/UI/ScrollViewDelegate.h"
#include "Platform/UI/View.h"

#include <memory>

namespace ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;

// A view whose bounds origin (the content offset) moves over a larger content.
//
// A pan drags the content (rubber-banding past the edges when it bounces); on release the
// delegate may change the target offset, then the offset decelerates to it on the run loop's
// clock (with paging, to the nearest page in the direction of the flick). Animated offset changes
// and zooming run the same way. Every change of the offset asks for layout and tells the delegate
// (held weakly) that it scrolled; pans cancel the touches of the content beneath.
class ScrollView : public View {
public:
    static constexpr double kFrameInterval = 1.0 / 60;

    explicit ScrollView(gfx::Rect frame = {});
    ~ScrollView() override;

    gfx::Size contentSize() const { return m_contentSize; }
    void setContentSize(gfx::Size size);
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset);
    void setContentOffset(gfx::Point offset, bool animated);
    gfx::EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(gfx::EdgeInsets insets);
    gfx::EdgeInsets scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(gfx::EdgeInsets insets) { m_indicatorInsets = insets; }

    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool on) { m_showsHorizontal = on; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool on) { m_showsVertical = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool on) { m_paging = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on);
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool on) { m_directionalLock = on; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool on) { m_delaysContentTouches = on; }
    bool canCancelContentTouches() const { return m_canCancelContentTouches; }
    void setCanCancelContentTouches(bool on);

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isTracking() const { return m_tracking; }
    bool isZooming() const { return m_zooming; }

    // Zoom
    double minimumZoomScale() const { return m_minZoom; }
    void setMinimumZoomScale(double scale) { m_minZoom = scale; }
    double maximumZoomScale() const { return m_maxZoom; }
    void setMaximumZoomScale(double scale) { m_maxZoom = scale; }
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale, bool animated = false);
    void zoomToRect(gfx::Rect rect, bool animated);
    bool bouncesZoom() const { return m_bouncesZoom; }
    void setBouncesZoom(bool on) { m_bouncesZoom = on; }

    // Scrolls the least that shows the rect (content coordinates) above the keyboard.
    void scrollRectToVisible(gfx::Rect rect, bool animated);
    void flashScrollIndicators();
    // A wheel or touchpad step in points (positive: the offset grows), clamped to the content
    // and showing the indicators; a paging view turns one page instead. False when nothing
    // moved, so that an enclosing scroll view may take it.
    bool scrollByWheel(gfx::Point delta);
    // How much of the view's height the on-screen keyboard covers.
    double keyboardOverlap() const;

    void setDelegate(const std::weak_ptr<ScrollViewDelegate>& delegate) { m_delegate = delegate; }
    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return m_delegate.lock(); }

    // The range the offset rests in: from -inset to content - bounds + inset, plus what the
    // keyboard covers at the bottom.
    gfx::Point minimumContentOffset() const;
    gfx::Point maximumContentOffset() const;

    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const { return m_pan; }
    std::shared_ptr<PinchGestureRecognizer> pinchGestureRecognizer() const { return m_pinch; }

    void drawOverlay(gfx::Context& context) override;
    bool isAnimatingByItself() const override { return m_decelerating || m_animatingOffset; }

protected:
    void boundsSizeDidChange(gfx::Size oldSize) override;
    // Called after every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}

private:
    void handlePan();
    void handlePinch();
    void startScroll(gfx::Point target, double duration, bool deceleration);
    void stopScroll(bool notify);
    void tick();
    gfx::Point clampOffset(gfx::Point offset) const;
    gfx::Point pageTarget(gfx::Point velocity) const;
    void applyOffset(gfx::Point offset);
    void applyZoom(double scale, gfx::Point anchorInContent, gfx::Point anchorInView);
    void zoom(double scale, gfx::Point anchorInContent, gfx::Point anchorInView, bool animated);
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    gfx::Size m_contentSize{0, 0};
    gfx::EdgeInsets m_contentInset{0, 0, 0, 0};
    gfx::EdgeInsets m_indicatorInsets{0, 0, 0, 0};
    bool m_showsHorizontal = true;
    bool m_showsVertical = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_directionalLock = false;
    bool m_scrollsToTop = true;
    bool m_delaysContentTouches = true;
    bool m_canCancelContentTouches = true;
    bool m_bouncesZoom = true;
    bool m_dragging = false;
    bool m_tracking = false;
    bool m_decelerating = false;
    bool m_animatingOffset = false;
    bool m_zooming = false;
    double m_minZoom = 1;
    double m_maxZoom = 1;
    double m_zoomScale = 1;
    double m_pinchStartScale = 1;
    gfx::Point m_dragStartOffset{0, 0};
    int m_lockAxis = 0;
    // The running scroll: from, to, start time and duration.
    gfx::Point m_scrollFrom{0, 0};
    gfx::Point m_scrollTo{0, 0};
    double m_scrollStart = 0;
    double m_scrollDuration = 0;
    core::TimerHandle m_ticker;
    double m_indicatorUntil = 0;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<PinchGestureRecognizer> m_pinch;
    std::weak_ptr<ScrollViewDelegate> m_delegate;
};

}
