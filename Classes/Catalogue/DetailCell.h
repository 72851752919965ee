#pragma once

#include "Classes/Catalogue/DetailCellDelegate.h"

#include "Platform/UI/View.h"

#include <memory>
#include <optional>
#include <string>

class IconButton;
struct kalvoria_product_price_Entity;
namespace ui {
class ImageView;
class Label;
}

// A product tile of the catalogue grid, the favourites and the related products: thumbnail,
// name, SKU, price with its discount, cart button and a divider at its right. It has no frame
// until its owner gives one.
class DetailCell : public ui::View {
public:
    // The texts start where the thumbnail does, clear of the tile's edge and of a neighbour's
    // divider or the category pane beside it.
    static constexpr double kTextInset = 17;
    // The price and its discount share a line when they end left of the cart button.
    static constexpr double kPriceLineMaxWidth = 123;

    DetailCell();

    int productId() const { return m_productId; }
    // Stores the id and fills the price from the product's price record.
    void setProductId(int productId);
    // The same with the price record read beforehand.
    void setProductId(int productId, const kalvoria_product_price_Entity& price);
    void reloadCellProdectPrice();
    const std::optional<std::string>& discountprice() const { return m_discountprice; }
    // Places the discount text on the price's line or below it and strikes the price through.
    void setDiscountprice(const std::optional<std::string>& text);

    void onClickImage();
    void addOrderBtnTapped();

    const std::optional<std::string>& imagename() const { return m_imagename; }
    void setImagename(std::optional<std::string> name) { m_imagename = std::move(name); }
    void setDetailDelegate(std::weak_ptr<DetailCellDelegate> delegate) { m_detailDelegate = std::move(delegate); }
    std::shared_ptr<DetailCellDelegate> detailDelegate() const { return m_detailDelegate.lock(); }

    const std::shared_ptr<ui::ImageView>& productImageView() const { return m_productImageView; }
    const std::shared_ptr<ui::Label>& catalogNameLabel() const { return m_catalogNameLabel; }
    const std::shared_ptr<ui::Label>& skuContentLabel() const { return m_skuContentLabel; }
    const std::shared_ptr<ui::Label>& priceContentLabel() const { return m_priceContentLabel; }
    const std::shared_ptr<ui::Label>& discountpriceLabel() const { return m_discountpriceLabel; }
    const std::shared_ptr<IconButton>& addOrderBtn() const { return m_addOrderBtn; }
    const std::shared_ptr<ui::ImageView>& devideImageView() const { return m_devideImageView; }

private:
    void showPrice(const kalvoria_product_price_Entity& record);

    std::shared_ptr<ui::ImageView> m_productImageView;
    std::shared_ptr<ui::Label> m_catalogNameLabel;
    std::shared_ptr<ui::Label> m_skuContentLabel;
    std::shared_ptr<ui::Label> m_priceContentLabel;
    std::shared_ptr<ui::Label> m_discountpriceLabel;
    std::shared_ptr<IconButton> m_addOrderBtn;
    std::shared_ptr<ui::ImageView> m_devideImageView;
    std::optional<std::string> m_discountprice;
    std::optional<std::string> m_imagename;
    std::weak_ptr<DetailCellDelegate> m_detailDelegate;
    int m_productId = 0;
};
