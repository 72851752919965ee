/*
 * Declares the panel as a control that owns its labels and image views through shared pointers and
 * hands them out through read-only getters. A caller passes in the product record and, separately,
 * the two price texts. The panel keeps a share of the product but only a weak link to its
 * delegate, so it never keeps the delegate alive.
 */
#pragma once

#include "Database/Records/kalvoria_product_Entity.h"

#include "Platform/UI/Control.h"

#include <memory>
#include <string>

class ProductDescView;
namespace ui {
class ImageView;
class Label;
}

// Told that the image viewer's information panel closed itself.
class ProductInfoViewDelegate {
public:
    virtual ~ProductInfoViewDelegate() = default;
    virtual void productInfoViewClose() = 0;
};

// The image viewer's information panel: name, SKU, prices and short description at the lower
// right, over a control that covers the screen; a tap outside the panel closes it.
class ProductInfoView : public ui::Control {
public:
    // The removal delay exceeds the fade by 0.15. Keep it the longer of the two, or a removal
    // counted from the start of the fade would cut the fade short.
    static constexpr double kFadeDuration = 0.35;
    static constexpr double kRemoveDelay = 0.5;

    explicit ProductInfoView(gfx::Rect frame);

    void setProductEntity(const std::shared_ptr<kalvoria_product_Entity>& product);
    void setLabelPrice(const std::string& price, const std::string& discountPrice);
    void productInfoViewClose();
    void removeSelf();
    void updateLanguage();
    // The weak pointer may expire at any time, so it has to be locked and tested before each use.
    void setDelegate(std::weak_ptr<ProductInfoViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<ui::Label>& productNameLabel_() const { return m_productNameLabel; }
    const std::shared_ptr<ui::Label>& skuLabel_() const { return m_skuLabel; }
    const std::shared_ptr<ui::Label>& priceLabel_() const { return m_priceLabel; }
    const std::shared_ptr<ui::Label>& discountPriceLabel_() const { return m_discountPriceLabel; }
    const std::shared_ptr<ProductDescView>& descriptionView_() const { return m_descriptionView; }
    const std::shared_ptr<ui::ImageView>& imgViewBackground_() const { return m_imgViewBackground; }

private:
    std::shared_ptr<ui::ImageView> m_imgViewBackground;
    std::shared_ptr<ui::Label> m_productNameLabel;
    std::shared_ptr<ui::Label> m_skuLabel;
    std::shared_ptr<ui::Label> m_priceLabel;
    std::shared_ptr<ui::Label> m_discountPriceLabel;
    std::shared_ptr<ui::ImageView> m_imgProductInfoLine;
    std::shared_ptr<ProductDescView> m_descriptionView;
    // A share in the record, so it stays valid here even after the caller lets go of it.
    std::shared_ptr<kalvoria_product_Entity> m_productEntity;
    std::weak_ptr<ProductInfoViewDelegate> m_delegate;
};
