#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <vector>

namespace gfx {
class Image;
}

namespace ui {

// Shows an image placed by the content mode: scale to fill, aspect fit, aspect fill or centre.
// Takes no touches unless user interaction is switched on.
class ImageView : public View {
public:
    explicit ImageView(gfx::Rect frame = {});
    explicit ImageView(std::shared_ptr<gfx::Image> image);

    std::shared_ptr<gfx::Image> image() const { return m_image; }
    void setImage(std::shared_ptr<gfx::Image> image);
    std::shared_ptr<gfx::Image> highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<gfx::Image> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    // Where the image lands within the given rect for a content mode.
    static gfx::Rect placement(gfx::Size image, gfx::Rect bounds, ContentMode mode);

private:
    std::shared_ptr<gfx::Image> m_image;
    std::shared_ptr<gfx::Image> m_highlightedImage;
    bool m_highlighted = false;
};

}
