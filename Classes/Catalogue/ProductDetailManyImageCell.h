#pragma once

#include "Platform/UI/View.h"

#include <memory>

namespace ui {
class ImageView;
}

class ProductDetailManyImageCell;

// Told which thumbnail of the detail screen's strip was tapped.
class ProductDetailManyImageCellDelegate {
public:
    virtual ~ProductDetailManyImageCellDelegate() = default;
    virtual void didSelectedManyImage(ProductDetailManyImageCell& cell) = 0;
};

// One thumbnail of the detail screen's strip, in a frame that shows whether it is the image shown.
class ProductDetailManyImageCell : public ui::View {
public:
    explicit ProductDetailManyImageCell(gfx::Rect frame);

    bool isFocus() const { return m_isFocus; }
    void setIsFocus(bool focus);
    void setDelegate(std::weak_ptr<ProductDetailManyImageCellDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<ui::ImageView>& imageView_() const { return m_imageView; }
    const std::shared_ptr<ui::ImageView>& imageViewBg() const { return m_imageViewBg; }

    void touchesEnded(const ui::TouchList& touches, const ui::Event& event) override;

private:
    std::shared_ptr<ui::ImageView> m_imageView;
    std::shared_ptr<ui::ImageView> m_imageViewBg;
    bool m_isFocus = false;
    std::weak_ptr<ProductDetailManyImageCellDelegate> m_delegate;
};
