#pragma once

#include "Platform/UI/View.h"

#include <memory>

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
}

namespace media {

// A page thumbnail of the page bar: small (the strip) or large (the marker), white behind the
// image and a thin frame; cleared for reuse and tagged with the page it shows.
class PagedPDFThumbView : public ui::View {
public:
    PagedPDFThumbView(gfx::Rect frame, bool large);

    void showImage(const std::shared_ptr<gfx::Image>& image);
    void reuse();
    std::shared_ptr<gfx::Image> image() const;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> m_imageView;
};

}
