/*
 * Wraps a single aspect-fitted image view, so showing, clearing and reading the thumbnail's image
 * all go straight to that child.
 */
#include "Platform/Media/PagedPDFThumbView.h"

#include "Platform/UI/ImageView.h"

namespace media {

PagedPDFThumbView::PagedPDFThumbView(gfx::Rect frame, bool large) : ui::View(frame)
{
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::white(1, large ? 1 : 0.9));
    layer()->setBorderWidth(large ? 1 : 0.5);
    layer()->setBorderColor(gfx::Color::white(0.4, 0.8));
    m_imageView = std::make_shared<ui::ImageView>(bounds());
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(m_imageView);
}

void PagedPDFThumbView::layoutSubviews()
{
    // The image view gets no autoresizing mask here, so this call is what makes it follow a
    // changed size.
    m_imageView->setFrame(bounds());
}

void PagedPDFThumbView::showImage(const std::shared_ptr<gfx::Image>& image)
{
    m_imageView->setImage(image);
}

void PagedPDFThumbView::reuse()
{
    m_imageView->setImage(nullptr);
}

std::shared_ptr<gfx::Image> PagedPDFThumbView::image() const
{
    return m_imageView->image();
}

}
