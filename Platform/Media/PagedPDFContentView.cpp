/*
 * Shows one PDF page as two stacked layers in a white container, a thumbnail below and the drawn
 * page above, and lets the scroll view zoom that container. start() sends a drawing to the shared
 * work queue and its completion swaps the image in, or puts up a message when no page was ever
 * drawn. Opening, entering a window and ending a zoom all lead to start(), which acts only when a
 * sharper picture is needed. Layout, thumbnail and render all take their size from fittedSize().
 */
#include "Platform/Media/PagedPDFContentView.h"

#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/PagedPDFThumbCache.h"
#include "Platform/Media/PagedPDFThumbView.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Services/ServiceTexts.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

// A zoomed page is drawn again, sharper, up to this many pixels per point.
constexpr double kMaximumRenderScale = 4;

}

PagedPDFContentView::PagedPDFContentView(gfx::Rect frame, std::filesystem::path fileURL, int page, std::string password)
    : ui::ScrollView(frame), m_fileURL(std::move(fileURL)), m_password(std::move(password)), m_page(page)
{
    setTag(page);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollsToTop(false);
    setDelaysContentTouches(false);
    setBouncesZoom(true);
    setBackgroundColor(gfx::Color::clear());
    // layoutSubviews() places the subviews by hand and leaves them alone while zoomed, so
    // automatic resizing must not move them.
    setAutoresizesSubviews(false);
    setMinimumZoomScale(1);
    setMaximumZoomScale(kMaximumZoom);
    m_document = PDFDocumentAccess::open(m_fileURL, m_password);
    // Without a document the size stays zero: start() then draws nothing, fittedSize() answers the
    // whole area and processSingleTap() finds no link.
    m_pageSize = m_document ? m_document->pageSize(page) : gfx::Size{};

    m_container = std::make_shared<ui::View>();
    m_container->setBackgroundColor(gfx::Color::white());
    m_container->layer()->setShadowColor(gfx::Color(0, 0, 0, 1));
    m_container->layer()->setShadowOpacity(0.5);
    m_container->layer()->setShadowRadius(4);
    m_container->layer()->setShadowOffset({2, 2});
    m_container->setUserInteractionEnabled(false);
    m_thumbView = std::make_shared<PagedPDFThumbView>(gfx::Rect{}, false);
    m_thumbView->layer()->setBorderWidth(0);
    m_pageView = std::make_shared<ui::ImageView>();
    // The thumbnail goes in first so that the drawn page lies over it.
    m_container->addSubview(m_thumbView);
    m_container->addSubview(m_pageView);
    addSubview(m_container);
    layoutSubviews();
}

PagedPDFContentView::~PagedPDFContentView()
{
    // The completion holds the view weakly and would do nothing now; cancelling spares the worker
    // a drawing that nobody will see.
    m_render.cancel();
}

std::shared_ptr<PagedPDFContentView> PagedPDFContentView::make(gfx::Rect frame, const std::filesystem::path& fileURL, int page,
                                                               const std::string& password)
{
    // start() needs sharedFromThis(), which works only once a shared_ptr owns the view, so this
    // cannot be done in the constructor. The first drawing is asked at scale 1 because there is no
    // window yet; didMoveToWindow() asks again for a denser screen.
    auto view = std::make_shared<PagedPDFContentView>(frame, fileURL, page, password);
    view->setDelegate(view);
    view->start(1);
    return view;
}

// Static and free of view state, so that start() can run it on a worker thread.
PageRendering PagedPDFContentView::renderPage(const PDFDocumentAccess& document, int page, gfx::Size size, double scale,
                                              const core::CancelToken& token)
{
    return document.render(page, size, scale, token);
}

void PagedPDFContentView::start(double scale)
{
    // Only a larger scale draws again: after a drawing at 4, a request for 2 keeps the sharper
    // image. The scale is noted when asked, not when drawn, so repeated calls do not queue the
    // same drawing twice.
    if (!m_document || scale <= m_renderedScale)
        return;
    // The page is drawn for the screen it shows on, and again when a zoom makes it larger.
    m_renderedScale = scale;
    // The earlier, coarser drawing is given up. It keeps its cancelled token, while the new one
    // gets a token of its own.
    m_render.cancel();
    m_render = core::CancelToken();
    // The job must not keep a closed view alive, so it captures the document, page and size by
    // value and reaches the view only through this weak pointer, after the drawing.
    std::weak_ptr<PagedPDFContentView> weak = std::static_pointer_cast<PagedPDFContentView>(sharedFromThis());
    (void)core::WorkQueue::shared()->submit(
        [document = m_document, page = m_page, size = fittedSize(), scale](const core::CancelToken& token) {
            return renderPage(*document, page, size, scale, token);
        },
        [weak](PageRendering rendering) {
            auto view = weak.lock();
            if (!view)
                return;
            if (rendering.drawn()) {
                view->m_pageView->setImage(rendering.image);
                view->m_thumbView->setHidden(true);
            } else if (rendering.outcome != PageRendering::Outcome::Cancelled && !view->m_pageView->image()) {
                // A sharper drawing that failed leaves the one shown; a page never drawn says why.
                view->showFailure();
            }
        },
        m_render, core::WorkQueue::Share::AllButOne);
}

void PagedPDFContentView::showFailure()
{
    // One label is enough, however many drawings fail.
    if (m_failureLabel)
        return;
    m_thumbView->setHidden(true);
    m_failureLabel = std::make_shared<ui::Label>();
    m_failureLabel->setText(services::ServiceTexts::text("PAGENOTSHOWN", "This page cannot be shown."));
    m_failureLabel->setFont(gfx::Font::systemFont(17));
    m_failureLabel->setTextColor(gfx::Color::rgb255(110, 110, 110));
    m_failureLabel->setTextAlignment(gfx::TextAlignment::Center);
    m_failureLabel->setNumberOfLines(0);
    m_failureLabel->setBackgroundColor(gfx::Color::clear());
    m_container->addSubview(m_failureLabel);
    // The new label has no frame until layout gives it one.
    layoutSubviews();
}

std::string PagedPDFContentView::placeholderMessage() const
{
    return m_failureLabel ? m_failureLabel->text() : std::string();
}

// The largest whole-point size with the page's proportions that fits inside the margins. With
// bounds of 308 x 608 the area is 300 x 600; a page of 600 x 800 gets the scale min(0.5, 0.75) =
// 0.5 and becomes 300 x 400. The floor of 1 keeps the area positive when the bounds are smaller
// than the margins.
gfx::Size PagedPDFContentView::fittedSize() const
{
    gfx::Size area{std::max(bounds().width() - 2 * kMargin, 1.0), std::max(bounds().height() - 2 * kMargin, 1.0)};
    if (m_pageSize.width <= 0 || m_pageSize.height <= 0)
        return area;
    double scale = std::min(area.width / m_pageSize.width, area.height / m_pageSize.height);
    return {std::floor(m_pageSize.width * scale), std::floor(m_pageSize.height * scale)};
}

void PagedPDFContentView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    // While zoomed, the container's transform and place belong to the scroll view; setting frames
    // here would undo the zoom.
    if (zoomScale() != 1)
        return;
    gfx::Size size = fittedSize();
    // The transform is cleared before the frame is set, so that no leftover zoom distorts it. A
    // page of 300 x 400 in bounds of 308 x 608 is centred at (4, 104).
    m_container->setTransform({});
    m_container->setFrame({std::floor((bounds().width() - size.width) / 2), std::floor((bounds().height() - size.height) / 2),
                           size.width, size.height});
    m_pageView->setFrame({{0, 0}, size});
    m_thumbView->setFrame({{0, 0}, size});
    // The text keeps 16 points free on each side; a page narrower than 32 points gives it no width
    // rather than a negative one.
    if (m_failureLabel)
        m_failureLabel->setFrame({16, 0, std::max(size.width - 32, 0.0), size.height});
    // At zoom 1 the content is just as large as the view, so there is nothing to scroll.
    setContentSize(bounds().size);
}

double PagedPDFContentView::screenScale() const
{
    return window() ? window()->scale() : 1;
}

void PagedPDFContentView::didMoveToWindow()
{
    ui::ScrollView::didMoveToWindow();
    // The call also comes when the view leaves its window, and then there is no screen to draw
    // for.
    if (window())
        start(screenScale());
}

void PagedPDFContentView::scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double scale)
{
    // Rounded up to a whole scale and capped: on a screen of scale 2, a zoom of 1.5 asks for 3,
    // and a zoom of 3 asks for 4 instead of 6. Zooming back out asks for less than was drawn,
    // which start() ignores.
    start(std::min(std::ceil(scale * screenScale()), kMaximumRenderScale));
}

void PagedPDFContentView::zoomReset()
{
    if (zoomScale() != minimumZoomScale())
        setZoomScale(minimumZoomScale(), false);
}

void PagedPDFContentView::zoomIncrement()
{
    // With the limits set in the constructor, the steps go 1, 2, 4 and back to 1; from 3 the
    // doubling stops at 4.
    double scale = zoomScale();
    if (scale < maximumZoomScale())
        setZoomScale(std::min(scale * 2, maximumZoomScale()), true);
    else
        setZoomScale(minimumZoomScale(), true);
}

void PagedPDFContentView::showPageThumb(const std::filesystem::path& fileURL, int page, const std::string& password,
                                        const std::string& guid)
{
    // A drawn page already covers the thumbnail.
    if (m_pageView->image())
        return;
    gfx::Size size = fittedSize();
    // A small, quick picture stretched over the page until the page itself is drawn.
    double ratio = std::min(1.0, 256 / std::max(size.width, size.height));
    // The longer side is held to 256 points and never enlarged: 300 x 400 gives the ratio 0.64 and
    // a picture of 192 x 256.
    PagedPDFThumbRequest request;
    request.view = m_thumbView;
    request.fileURL = fileURL;
    request.password = password;
    request.guid = guid;
    request.page = page;
    request.size = {std::floor(size.width * ratio), std::floor(size.height * ratio)};
    request.targetTag = m_thumbView->tag();
    // An image in memory comes back at once; otherwise the cache fills m_thumbView later, provided
    // its tag is still the one sent here.
    if (auto image = PagedPDFThumbCache::sharedInstance()->thumbRequest(request, PagedPDFThumbCache::Priority::High))
        m_thumbView->showImage(image);
}

PDFLinkTarget PagedPDFContentView::processSingleTap(gfx::Point point) const
{
    if (!m_document || m_pageSize.width <= 0)
        return {};
    // The conversion takes out zoom and scroll offset, so the point is in the container's own
    // unzoomed coordinates.
    gfx::Point inPage = m_container->convertPointFrom(point, this);
    gfx::Rect area = m_container->bounds();
    if (!area.contains(inPage) || area.width() <= 0)
        return {};
    // One factor serves both axes because fittedSize() keeps the proportions. A page 600 wide
    // shown 300 wide gives 2, so a tap at (50, 80) asks for the link at (100, 160).
    double toPage = m_pageSize.width / area.width();
    return m_document->linkAt(m_page, {inPage.x * toPage, inPage.y * toPage});
}

std::shared_ptr<gfx::Image> PagedPDFContentView::pageImage() const
{
    return m_pageView->image();
}

std::shared_ptr<gfx::Image> PagedPDFContentView::thumbImage() const
{
    return m_thumbView->image();
}

void PagedPDFContentView::touchesBegan(const ui::TouchList& touches, const ui::Event& event)
{
    // Fingers come down one event at a time: the observer hears of every finger on the page.
    std::erase_if(m_down, [](const std::shared_ptr<ui::Touch>& touch) {
        // Touches that are already over are dropped first, so that the observer does not count a
        // lifted finger.
        return touch->phase() == ui::TouchPhase::Ended || touch->phase() == ui::TouchPhase::Cancelled;
    });
    for (const auto& touch : touches) {
        // A finger already listed must not be counted twice.
        if (std::find(m_down.begin(), m_down.end(), touch) == m_down.end())
            m_down.push_back(touch);
    }
    if (auto observer = m_message.lock())
        observer->contentViewTouchesBegan(*this, m_down);
    ui::ScrollView::touchesBegan(touches, event);
}

void PagedPDFContentView::forget(const ui::TouchList& touches)
{
    // Touches are matched by identity, as the same shared object stands for a finger from its
    // first event to its last.
    std::erase_if(m_down, [&touches](const std::shared_ptr<ui::Touch>& touch) {
        return std::find(touches.begin(), touches.end(), touch) != touches.end();
    });
}

void PagedPDFContentView::touchesEnded(const ui::TouchList& touches, const ui::Event& event)
{
    forget(touches);
    ui::ScrollView::touchesEnded(touches, event);
}

void PagedPDFContentView::touchesCancelled(const ui::TouchList& touches, const ui::Event& event)
{
    forget(touches);
    ui::ScrollView::touchesCancelled(touches, event);
}

}
