/*
 * Draws one of two images inside the view. The setters store an image or the highlight flag and
 * ask for a redraw; drawRect() then picks the image, has placement() turn the content mode into a
 * target rect, and draws it there. Setting an image leaves the frame alone.
 */
#include "Platform/UI/ImageView.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"

#include <algorithm>

namespace ui {

ImageView::ImageView(gfx::Rect frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

// The base class is initialized before m_image, so the size is read before the pointer is moved
// away. A null image gives an empty frame.
ImageView::ImageView(std::shared_ptr<gfx::Image> image)
    : View(image ? gfx::Rect{0, 0, image->size().width, image->size().height} : gfx::Rect{}), m_image(std::move(image))
{
    setUserInteractionEnabled(false);
}

void ImageView::setImage(std::shared_ptr<gfx::Image> image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<gfx::Image> image)
{
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const
{
    // The offered size is ignored, and the highlighted image does not count.
    return m_image ? m_image->size() : gfx::Size{0, 0};
}

gfx::Rect ImageView::placement(gfx::Size image, gfx::Rect b, ContentMode mode)
{
    // An image without area is given the whole rect, which also avoids dividing by zero below.
    if (image.width <= 0 || image.height <= 0)
        return b;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        double sx = b.size.width / image.width, sy = b.size.height / image.height;
        // A 200 by 100 image in a 100 by 100 rect has ratios 0.5 and 1. Fit takes 0.5, giving 100
        // by 50 placed 25 down; fill takes 1, giving 200 by 100 starting at x -50.
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double w = image.width * s, h = image.height * s;
        return {b.origin.x + (b.size.width - w) / 2, b.origin.y + (b.size.height - h) / 2, w, h};
    }
    case ContentMode::Center:
        return {b.origin.x + (b.size.width - image.width) / 2, b.origin.y + (b.size.height - image.height) / 2,
                image.width, image.height};
    case ContentMode::Top:
        return {b.origin.x + (b.size.width - image.width) / 2, b.origin.y, image.width, image.height};
    case ContentMode::Bottom:
        return {b.origin.x + (b.size.width - image.width) / 2, b.origin.y + b.size.height - image.height, image.width,
                image.height};
    case ContentMode::Left:
        return {b.origin.x, b.origin.y + (b.size.height - image.height) / 2, image.width, image.height};
    case ContentMode::Right:
        return {b.origin.x + b.size.width - image.width, b.origin.y + (b.size.height - image.height) / 2, image.width,
                image.height};
    }
    return b;
}

void ImageView::drawRect(gfx::Context& context, gfx::Rect)
{
    // Without a highlighted image, a highlighted view keeps showing the normal one.
    auto image = m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
    if (!image)
        return;
    gfx::Rect b = bounds();
    gfx::Rect target = placement(image->size(), b, contentMode());
    context.save();
    // In both modes the image can be larger than the view, so drawing is cut at the bounds. The
    // save and restore keep that clip from affecting later drawing.
    if (contentMode() == ContentMode::ScaleAspectFill || contentMode() == ContentMode::Center)
        context.clip(b);
    context.drawImage(*image, target);
    context.restore();
}

}
