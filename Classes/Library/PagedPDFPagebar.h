#pragma once

#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/View.h"

#include <map>
#include <memory>
#include <string>

namespace media {
class PagedPDFDocument;
class PagedPDFShadowStrip;
class PagedPDFThumbView;
class PagedPDFTrackControl;
}
namespace ui {
class ImageView;
class Label;
}

class PagedPDFPagebar;

class PagedPDFPagebarDelegate {
public:
    virtual ~PagedPDFPagebarDelegate() = default;
    virtual void pagebarGotoPage(PagedPDFPagebar& pagebar, int page) = 0;
};

// The PDF viewer's bottom bar: a strip of small page thumbnails across a track control, a larger
// marker at the current page and a page number box above the bar. A finger on the strip picks a
// page: resting 0.25 s or lifting turns to it, and the strip then ignores touches for 0.25 s.
//
// Rules: main thread only; the timers run on the main loop and stop when the bar leaves its
// superview. However narrow the bar, it lays out at least one thumbnail.
class PagedPDFPagebar : public ui::View {
public:
    static constexpr double kHeight = 48;
    static constexpr double kThumbWidth = 22;
    static constexpr double kThumbHeight = 28;
    static constexpr double kThumbStep = 24;
    static constexpr double kMarkerWidth = 32;
    static constexpr double kMarkerHeight = 42;
    static constexpr double kTimerSeconds = 0.25;

    PagedPDFPagebar(gfx::Rect frame, std::shared_ptr<media::PagedPDFDocument> document);
    static std::shared_ptr<PagedPDFPagebar> make(gfx::Rect frame, const std::shared_ptr<media::PagedPDFDocument>& document);
    ~PagedPDFPagebar() override;

    void setDelegate(std::weak_ptr<PagedPDFPagebarDelegate> delegate) { m_delegate = std::move(delegate); }

    void updatePagebar();
    void updatePagebarViews();
    void updatePageNumberText(int page);
    void updatePageThumbView(int page);
    void hidePagebar();
    void showPagebar();

    void trackViewTouchDown();
    void trackViewValueChanged();
    void trackViewTouchUp();
    int trackViewPageNumber() const;
    void restartTrackTimer();
    void startEnableTimer();
    void trackTimerFired();
    void enableTimerFired();

    // The strip's layout for a bar width and page count: thumbnail count, strip width and stride.
    struct StripLayout {
        int count = 1;
        double width = kThumbWidth;
        double stride = 1;
    };
    static StripLayout stripLayout(double barWidth, int pageCount);

    std::shared_ptr<media::PagedPDFTrackControl> trackControl() const { return m_trackControl; }
    const std::map<int, std::shared_ptr<media::PagedPDFThumbView>>& miniThumbViews() const { return m_miniThumbViews; }
    std::shared_ptr<media::PagedPDFThumbView> pageThumbView() const { return m_pageThumbView; }
    std::shared_ptr<ui::Label> pageNumberLabel() const { return m_pageNumberLabel; }
    std::shared_ptr<ui::View> pageNumberView() const { return m_pageNumberView; }
    bool isTrackTimerRunning() const { return m_trackTimer.isActive(); }
    bool isEnableTimerRunning() const { return m_enableTimer.isActive(); }

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    void willMoveToSuperview(ui::View* superview) override;

private:
    void build();
    void requestThumb(const std::shared_ptr<media::PagedPDFThumbView>& view, int page, bool large);

    std::shared_ptr<media::PagedPDFDocument> m_document;
    std::weak_ptr<PagedPDFPagebarDelegate> m_delegate;
    std::shared_ptr<ui::ImageView> m_background;
    std::shared_ptr<media::PagedPDFShadowStrip> m_shadow;
    std::shared_ptr<media::PagedPDFTrackControl> m_trackControl;
    std::map<int, std::shared_ptr<media::PagedPDFThumbView>> m_miniThumbViews;
    std::shared_ptr<media::PagedPDFThumbView> m_pageThumbView;
    std::shared_ptr<ui::View> m_pageNumberView;
    std::shared_ptr<ui::Label> m_pageNumberLabel;
    core::TimerHandle m_trackTimer;
    core::TimerHandle m_enableTimer;
};
