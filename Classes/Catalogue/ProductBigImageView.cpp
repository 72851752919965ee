/*
 * Shows one image in a scroll view and turns taps into zooming or a call to the viewer. Each first
 * tap starts a delayed toggle of the controls, and a second tap cancels it and zooms instead, so
 * m_singleTap is what keeps the two gestures apart. zoomToLocation picks the direction from
 * isZoomed and gets its target from zoomRectForScale, while layoutSubviews keeps the image view as
 * large as the page when it is not zoomed.
 */
#include "Classes/Catalogue/ProductBigImageView.h"

#include "Classes/Catalogue/ProductDetailImageController.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/ImageView.h"

#include <cmath>

// The page is its own zoom delegate; the bridge it owns answers for it.
struct ProductBigImageView::Zooming : ui::ScrollViewDelegate {
    explicit Zooming(ProductBigImageView& owner) : page(owner) { }
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return page.m_imageView; }
    ProductBigImageView& page;
};

ProductBigImageView::ProductBigImageView(gfx::Rect frame)
    : ui::ScrollView(frame)
    , m_zooming(std::make_shared<Zooming>(*this))
    , m_imageView(std::make_shared<ui::ImageView>(gfx::Rect{0, 0, frame.size.width, frame.size.height}))
{
    setMaximumZoomScale(kMaximumZoom);
    setMinimumZoomScale(1.0);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setBackgroundColor(gfx::Color::white());
    setDelegate(m_zooming);
    addSubview(m_imageView);
}

ProductBigImageView::~ProductBigImageView() = default;

void ProductBigImageView::setImage(const std::shared_ptr<gfx::Image>& image)
{
    m_imageView->setImage(image);
    // A null image counts as size 0 by 0, which simply selects the centred mode.
    auto size = image ? image->size() : gfx::Size{0, 0};
    auto box = m_imageView->bounds().size;
    // Smaller than the page both ways: at its own size, centred; else fitted.
    bool small = size.width < box.width && size.height < box.height;
    m_imageView->setContentMode(small ? ui::ContentMode::Center : ui::ContentMode::ScaleAspectFit);
}

bool ProductBigImageView::isZoomed() const
{
    // The minimum scale is set to 1.0 in the constructor, so any other scale counts as zoomed.
    return zoomScale() != minimumZoomScale();
}

gfx::Rect ProductBigImageView::zoomRectForScale(double scale, gfx::Point center) const
{
    auto frame = this->frame().size;
    auto image = m_imageView->image() ? m_imageView->image()->size() : gfx::Size{0, 0};
    // The size the picture has on the page after fitting. An image of 2000 by 1000 on a page of
    // 1024 by 768 is shown as 1024 by 512.
    gfx::Size shown = image;
    if (image.width > image.height && image.width > frame.width)
        shown = {frame.width, std::floor(image.height * frame.width / image.width)};
    else if (image.height > image.width && image.height > frame.height)
        shown = {std::floor(image.width * frame.height / image.height), frame.height};
    // Gives the start of the visible window along one axis. With extent 768 and scale 2 the window
    // is 384 long. A picture shown 300 high still fits when doubled, so the window is centred at
    // 192. One shown 512 high lies from 128 to 640, so the window starts at 128 for a tap in the
    // upper half and at 640 - 384 = 256 otherwise, keeping empty margins out. A picture filling
    // the extent is centred on the tap.
    auto axis = [scale](double extent, double shownExtent, double point) {
        double zoomed = extent / scale;
        if (shownExtent * scale <= extent)
            return (extent - zoomed) / 2;
        if (shownExtent >= extent)
            return point - extent / (2 * scale);
        if (point < extent / 2)
            return (extent - shownExtent) / 2;
        return (extent + shownExtent) / 2 - zoomed;
    };
    return {axis(frame.width, shown.width, center.x), axis(frame.height, shown.height, center.y), frame.width / scale, frame.height / scale};
}

void ProductBigImageView::zoomToLocation(gfx::Point point)
{
    if (!isZoomed())
        zoomToRect(zoomRectForScale(maximumZoomScale(), point), true);
    else
        zoomToRect({0, 0, frame().size.width, frame().size.height}, true);
}

void ProductBigImageView::turnOffZoom()
{
    // Jumps back without animation, and does nothing on a page that is not zoomed.
    if (isZoomed())
        zoomToRect({0, 0, frame().size.width, frame().size.height}, false);
}

void ProductBigImageView::toggleChromeDisplay()
{
    if (auto viewer = m_scroller.lock())
        viewer->toggleChromeDisplay();
}

void ProductBigImageView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    // While zoomed the image view's frame carries the zoom, and resetting it here would undo that.
    if (!isZoomed() && m_imageView->frame() != bounds())
        m_imageView->setFrame(bounds());
}

void ProductBigImageView::touchesBegan(const ui::TouchList& touches, const ui::Event& event)
{
    ui::ScrollView::touchesBegan(touches, event);
    if (touches.empty() || touches.front()->tapCount() != 2)
        return;
    // Drops the toggle that the first tap of this pair scheduled when it ended.
    m_singleTap.cancel();
    zoomToLocation(touches.front()->locationInView(std::static_pointer_cast<ui::View>(sharedFromThis())));
}

void ProductBigImageView::touchesEnded(const ui::TouchList& touches, const ui::Event& event)
{
    ui::ScrollView::touchesEnded(touches, event);
    if (touches.empty() || touches.front()->tapCount() != 1)
        return;
    // The timer may fire after the page is gone, so it holds only a weak pointer.
    std::weak_ptr<ProductBigImageView> weak = std::static_pointer_cast<ProductBigImageView>(sharedFromThis());
    m_singleTap = core::RunLoop::main().after(kSingleTapDelay, [weak] {
        if (auto page = weak.lock())
            page->toggleChromeDisplay();
    });
}
