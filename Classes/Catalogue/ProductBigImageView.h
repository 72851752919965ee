#pragma once

#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/ScrollView.h"

#include <memory>

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
}

class ProductDetailImageController;

// One page of the image viewer: an image that a double tap zooms to twice its size at the tapped
// place and back; a single tap shows or hides the viewer's controls half a second later, unless a
// second tap follows.
class ProductBigImageView : public ui::ScrollView {
public:
    static constexpr double kMaximumZoom = 2.0;
    static constexpr double kSingleTapDelay = 0.5;

    explicit ProductBigImageView(gfx::Rect frame);
    ~ProductBigImageView() override;

    void setImage(const std::shared_ptr<gfx::Image>& image);
    bool isZoomed() const;
    gfx::Rect zoomRectForScale(double scale, gfx::Point center) const;
    void zoomToLocation(gfx::Point point);
    void turnOffZoom();
    void toggleChromeDisplay();

    void setScroller(std::weak_ptr<ProductDetailImageController> scroller) { m_scroller = std::move(scroller); }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    const std::shared_ptr<ui::ImageView>& imageView_() const { return m_imageView; }

    void layoutSubviews() override;
    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchList& touches, const ui::Event& event) override;

private:
    struct Zooming;

    std::shared_ptr<Zooming> m_zooming;
    std::shared_ptr<ui::ImageView> m_imageView;
    std::weak_ptr<ProductDetailImageController> m_scroller;
    int m_index = 0;
    core::TimerHandle m_singleTap;
};
