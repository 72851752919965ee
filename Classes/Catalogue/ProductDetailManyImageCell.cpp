/*
 * A thumbnail laid over a background picture that changes with the focus, passing a finished touch
 * on to its delegate.
 */
#include "Classes/Catalogue/ProductDetailManyImageCell.h"

#include "Classes/Common/BundleImage.h"

#include "Platform/UI/ImageView.h"

ProductDetailManyImageCell::ProductDetailManyImageCell(gfx::Rect frame)
    : ui::View(frame)
    , m_imageView(std::make_shared<ui::ImageView>(gfx::Rect{5, 2, 105, 84}))
    , m_imageViewBg(std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 115, 90}))
{
    m_imageViewBg->setImage(BundleImage::named("manyImageBg.png"));
    addSubview(m_imageViewBg);
    // With touches off in both image views, a tap lands on the cell itself.
    m_imageView->setUserInteractionEnabled(false);
    addSubview(m_imageView);
    m_imageViewBg->setUserInteractionEnabled(false);
}

// The early return avoids fetching the background again when the focus stays the same.
void ProductDetailManyImageCell::setIsFocus(bool focus)
{
    if (focus == m_isFocus)
        return;
    m_isFocus = focus;
    m_imageViewBg->setImage(BundleImage::named(focus ? "manyImageBg-focus.png" : "manyImageBg.png"));
}

void ProductDetailManyImageCell::touchesEnded(const ui::TouchList& touches, const ui::Event& event)
{
    ui::View::touchesEnded(touches, event);
    if (auto delegate = m_delegate.lock())
        delegate->didSelectedManyImage(*this);
}
