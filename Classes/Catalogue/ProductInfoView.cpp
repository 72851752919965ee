/*
 * Shows a product's name, SKU, prices and short description in a box at the lower right of a
 * control that covers the screen. The opener calls setProductEntity and setLabelPrice before each
 * showing, as the same panel is used again for other products. A tap outside the box closes it:
 * the panel fades, tells its delegate and is taken out of its superview a little later.
 */
#include "Classes/Catalogue/ProductInfoView.h"

#include "Classes/Catalogue/ProductDescView.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextDrawing.h"

namespace {

std::shared_ptr<ui::Label> makeLabel(gfx::Rect frame, const gfx::Font& font, ui::TextAlignment alignment)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}

ProductInfoView::ProductInfoView(gfx::Rect frame)
    : ui::Control(frame)
{
    setBackgroundColor(gfx::Color::clear());
    m_imgViewBackground = std::make_shared<ui::ImageView>(gfx::Rect{653, 533, 372, 160});
    m_imgViewBackground->setImage(SkinManager::skinFromImageName("product-info-bg.png"));
    // The panel takes the touches that fall on it, so only a tap outside closes it.
    m_imgViewBackground->setUserInteractionEnabled(true);
    // Added first, so that the labels and the description lie on top of it.
    addSubview(m_imgViewBackground);
    m_productNameLabel = makeLabel({670, 545, 372, 20}, gfx::Font::named("Helvetica-Bold", 15), ui::TextAlignment::Left);
    addSubview(m_productNameLabel);
    m_skuLabel = makeLabel({670, 568, 240, 20}, gfx::Font::named("Arial", 12), ui::TextAlignment::Left);
    addSubview(m_skuLabel);
    // No frame yet: setLabelPrice works it out from the width of the text.
    m_priceLabel = makeLabel({}, gfx::Font::named("Helvetica-Bold", 16), ui::TextAlignment::Right);
    addSubview(m_priceLabel);
    m_discountPriceLabel = makeLabel({753, 568, 130, 20}, gfx::Font::named("Helvetica-Bold", 16), ui::TextAlignment::Right);
    m_discountPriceLabel->setTextColor(gfx::Color::purple());
    addSubview(m_discountPriceLabel);
    m_imgProductInfoLine = std::make_shared<ui::ImageView>(gfx::Rect{653, 592, 372, 2});
    m_imgProductInfoLine->setImage(SkinManager::skinFromImageName("product-info-line.png"));
    addSubview(m_imgProductInfoLine);
    m_descriptionView = std::make_shared<ProductDescView>(gfx::Rect{666, 600, 345, 70});
    m_descriptionView->setBackgroundColor(gfx::Color::clear());
    addSubview(m_descriptionView);
    addAction(ui::TouchUpInside, [this](ui::Control&) { productInfoViewClose(); });
}

// Without a product, or where a field has no value, the labels are emptied so that nothing of the
// previous product remains.
void ProductInfoView::setProductEntity(const std::shared_ptr<kalvoria_product_Entity>& product)
{
    m_productEntity = product;
    m_productNameLabel->setText(product ? product->product_name.value_or("") : "");
    m_skuLabel->setText(product ? product->product_sku.value_or("") : "");
    auto shortDesc = product ? product->product_s_desc : std::nullopt;
    m_descriptionView->setShortDesc(shortDesc && !shortDesc->empty() ? *shortDesc : std::string(" "));
    m_descriptionView->setLongDesc(std::string());
    m_descriptionView->updateLanguage();
    // Back to the top, as the previous description may have been left scrolled down.
    m_descriptionView->scrollRectToVisible({0, 0, 372, 55}, false);
}

// Both labels are placed from the right edge. A price 60 wide starts at 1024 - 60 - 15 = 949; the
// discount price then spans 814 to 944, ending 5 before it.
void ProductInfoView::setLabelPrice(const std::string& price, const std::string& discountPrice)
{
    m_priceLabel->setText(price);
    m_discountPriceLabel->setText(discountPrice);
    // The line may be left from a product with a discount, so it is taken off first and put back
    // only if there is a discount price now.
    PublicFunction::removeDeletionLineFromLabel(*m_priceLabel);
    double width = ui::measureText(price, ui::TextStyle{m_priceLabel->font()}, 1e9, 20).width;
    m_priceLabel->setFrame({1024 - width - 15, 568, width, 20});
    if (discountPrice.empty())
        return;
    m_discountPriceLabel->setFrame({1024 - width - 150, 568, 130, 20});
    PublicFunction::addDeletionLineToLabel(*m_priceLabel);
}

void ProductInfoView::productInfoViewClose()
{
    ui::Animation::animate(kFadeDuration, 0, ui::AnimationCurve::EaseIn, [this] { setAlpha(0); });
    // Removal waits for kRemoveDelay on the run loop. The weak pointer lets the panel be destroyed
    // in the meantime, while the delegate below is told at once.
    std::weak_ptr<ProductInfoView> weak = std::static_pointer_cast<ProductInfoView>(sharedFromThis());
    (void)core::RunLoop::main().after(kRemoveDelay, [weak] {
        if (auto panel = weak.lock())
            panel->removeSelf();
    });
    if (auto delegate = m_delegate.lock())
        delegate->productInfoViewClose();
}

void ProductInfoView::removeSelf()
{
    removeFromSuperview();
}

void ProductInfoView::updateLanguage()
{
    m_descriptionView->updateLanguage();
}
