/*
 * Lays out a product tile and fills its price line. Both setProductId forms end in showPrice, one
 * with a record read here and one with a record the caller already has; showPrice sets the price
 * text and then calls setDiscountprice, which measures that text. Name, SKU and thumbnail are left
 * to the owner. Taps on the picture and on the cart button go to the weakly held delegate and do
 * nothing once it is gone.
 */
#include "Classes/Catalogue/DetailCell.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TapGestureRecognizer.h"
#include "Platform/UI/TextDrawing.h"

#include <limits>

namespace {

std::shared_ptr<ui::Label> makeLabel(gfx::Rect frame, const gfx::Font& font, std::optional<gfx::Color> color)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(font);
    // Without a colour the label keeps its default one, as the price label does.
    if (color)
        label->setTextColor(*color);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// The unbounded width keeps the text on one line, so the result is its full length.
double textWidth(const std::string& text, const gfx::Font& font)
{
    return ui::measureText(text, ui::TextStyle{font}, std::numeric_limits<double>::max(), 20).width;
}

}

DetailCell::DetailCell()
{
    m_productImageView = std::make_shared<ui::ImageView>(gfx::Rect{17, 10, 160, 110});
    m_productImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The tap recogniser sits on the image view itself, which has to accept touches for it to
    // fire.
    m_productImageView->setUserInteractionEnabled(true);
    auto tap = ui::TapGestureRecognizer::make();
    tap->addAction([this](ui::GestureRecognizer&) { onClickImage(); });
    m_productImageView->addGestureRecognizer(tap);
    addSubview(m_productImageView);

    m_catalogNameLabel = makeLabel({kTextInset, 125, 183 - kTextInset, 30}, gfx::Font::named("Arial-BoldMT", 14), gfx::Color::black());
    m_catalogNameLabel->setNumberOfLines(0);
    addSubview(m_catalogNameLabel);
    m_skuContentLabel = makeLabel({kTextInset, 156, 140 - kTextInset, 20}, gfx::Font::named("Arial", 13), gfx::Color::gray());
    addSubview(m_skuContentLabel);
    m_priceContentLabel = makeLabel({kTextInset, 175, 130 - kTextInset, 20}, gfx::Font::named("Arial", 14), std::nullopt);
    addSubview(m_priceContentLabel);

    m_addOrderBtn = std::make_shared<IconButton>(gfx::Rect{149, 158, 34, 34});
    m_addOrderBtn->setBackgroundImage(SkinManager::skinFromImageName("btn-cart.png"), ui::StateNormal);
    m_addOrderBtn->addAction(ui::TouchUpInside, [this](ui::Control&) { addOrderBtnTapped(); });
    m_addOrderBtn->setHidden(!QuoteOrderStore::sharedQuoteOrderStore()->isOrderOnShow());
    addSubview(m_addOrderBtn);

    m_devideImageView = std::make_shared<ui::ImageView>(gfx::Rect{194, 10, 1, 192});
    m_devideImageView->setImage(BundleImage::named("divideline.png"));
    addSubview(m_devideImageView);

    // Starts with an empty frame; setDiscountprice gives it a real one when there is a discount.
    m_discountpriceLabel = makeLabel({}, gfx::Font::named("Arial", 14), gfx::Color::purple());
    addSubview(m_discountpriceLabel);
}

void DetailCell::setProductId(int productId)
{
    m_productId = productId;
    reloadCellProdectPrice();
}

void DetailCell::setProductId(int productId, const kalvoria_product_price_Entity& price)
{
    m_productId = productId;
    showPrice(price);
}

void DetailCell::reloadCellProdectPrice()
{
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(m_productId);
    // A missing record becomes a default-constructed one, so a reused tile does not keep an older
    // price.
    showPrice(price ? *price : kalvoria_product_price_Entity());
}

void DetailCell::showPrice(const kalvoria_product_price_Entity& record)
{
    m_priceContentLabel->setHidden(record.isHidden());
    m_priceContentLabel->setText(record.strPrice());
    setDiscountprice(record.discount_flag ? std::optional<std::string>(record.strDiscountPrice()) : std::nullopt);
}

void DetailCell::setDiscountprice(const std::optional<std::string>& text)
{
    m_discountprice = text;
    // Done before the early return, so that a price which has lost its discount is no longer
    // struck through.
    PublicFunction::removeDeletionLineFromLabel(*m_priceContentLabel);
    if (!text || text->empty()) {
        m_discountpriceLabel->setFrame({0, 0, 0, 0});
        return;
    }
    const auto& font = m_priceContentLabel->font();
    double priceWidth = textWidth(m_priceContentLabel->text(), font);
    double discountWidth = textWidth(*text, font);
    // A price 50 wide and a discount 60 wide make 110, within 123, so the discount goes on the
    // price's line at 17 + 50 + 10 = 77. Widths of 70 and 60 make 130, so it drops to y 190, below
    // the price at 175.
    if (priceWidth + discountWidth <= kPriceLineMaxWidth)
        m_discountpriceLabel->setFrame({kTextInset + priceWidth + 10, 175, 120, 20});
    else
        m_discountpriceLabel->setFrame({kTextInset, 190, 120, 20});
    m_discountpriceLabel->setText(*text);
    PublicFunction::addDeletionLineToLabel(*m_priceContentLabel);
}

void DetailCell::onClickImage()
{
    if (auto delegate = m_detailDelegate.lock())
        delegate->didSelectedImage(*this);
}

void DetailCell::addOrderBtnTapped()
{
    if (auto delegate = m_detailDelegate.lock())
        delegate->addToOrder(*this);
}
