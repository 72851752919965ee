/*
 * Shows one product as a column of the comparison and reports touches on it to a delegate. The
 * owner sets the delegate and the product id, which brings in the price and the discount, and
 * fills the other views through the getters. The delegate calls pass the column itself, so one
 * delegate can serve several columns and tell them apart by productId().
 */
#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <optional>
#include <string>

class CompareCell;
class IconButton;
namespace ui {
class Button;
class ImageView;
class Label;
class TextView;
}

// The comparison panel as a column sees it.
class CompareCellDelegate {
public:
    virtual ~CompareCellDelegate() = default;
    virtual void didSelectedCompareCell(CompareCell& cell) = 0;
    virtual void addToOrder(CompareCell& cell) = 0;
};

// One 180 x 600 column of the comparison: image, delete button, add-to-order button, name,
// price with its discount, SKU and short description. A touch that ends on the column outside
// its buttons opens the product.
class CompareCell : public ui::View {
public:
    CompareCell();

    int productId() const { return m_productId; }
    // Reads the price record on each call, even for an unchanged id, so calling it again refreshes
    // the price.
    void setProductId(int productId);
    const std::optional<std::string>& discountprice() const { return m_discountprice; }
    // An absent or empty text removes the strike-through and collapses the discount label. Any
    // other text is placed by the width of the price label's current text, which must be set
    // before.
    void setDiscountprice(const std::optional<std::string>& text);
    // Held weakly, so a column does not keep its owner alive; once the owner is gone, taps are
    // dropped.
    void setCompareDelegate(std::weak_ptr<CompareCellDelegate> delegate) { m_compareDelegate = std::move(delegate); }

    const std::shared_ptr<ui::View>& productImageView() const { return m_productImageView; }
    const std::shared_ptr<ui::Button>& smallCloseBtn() const { return m_smallCloseBtn; }
    const std::shared_ptr<ui::ImageView>& devideImageView() const { return m_devideImageView; }
    const std::shared_ptr<IconButton>& addOrderBtn() const { return m_addOrderBtn; }
    const std::shared_ptr<ui::Label>& productNameLabel() const { return m_productNameLabel; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<ui::Label>& disCountpriceLabel() const { return m_disCountpriceLabel; }
    const std::shared_ptr<ui::Label>& SKULabel() const { return m_SKULabel; }
    const std::shared_ptr<ui::TextView>& shortDesTextView() const { return m_shortDesTextView; }

    void touchesEnded(const ui::TouchList& touches, const ui::Event& event) override;

private:
    std::shared_ptr<ui::View> m_productImageView;
    std::shared_ptr<ui::Button> m_smallCloseBtn;
    std::shared_ptr<ui::ImageView> m_devideImageView;
    std::shared_ptr<IconButton> m_addOrderBtn;
    std::shared_ptr<ui::Label> m_productNameLabel;
    std::shared_ptr<ui::Label> m_priceLabel;
    std::shared_ptr<ui::Label> m_disCountpriceLabel;
    std::shared_ptr<ui::Label> m_SKULabel;
    std::shared_ptr<ui::TextView> m_shortDesTextView;
    std::optional<std::string> m_discountprice;
    int m_productId = 0;
    std::weak_ptr<CompareCellDelegate> m_compareDelegate;
};
