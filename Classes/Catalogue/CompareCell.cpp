/*
 * Builds one column of the product comparison and fills its price part. Setting the product id
 * reads the price record, puts the price into its label and hands the discount to
 * setDiscountprice, which measures that label to place the second one, so the price text must be
 * set first. The name, SKU, description and image views are created here and left for the owner to
 * fill through the getters. Add-to-order taps and touches ending on the column go to the delegate,
 * which is held weakly.
 */
#include "Classes/Catalogue/CompareCell.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextDrawing.h"
#include "Platform/UI/TextView.h"

#include <limits>

namespace {

constexpr gfx::Color kGrey{0.2, 0.2, 0.2, 1};
constexpr gfx::Color kPrice{0.4, 0, 0.2, 1};

std::shared_ptr<ui::Label> makeLabel(gfx::Rect frame, double size, gfx::Color color)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(gfx::Font::named("Helvetica-Bold", size));
    label->setTextColor(color);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}

CompareCell::CompareCell()
    : ui::View({0, 0, 180, 600})
{
    m_productImageView = std::make_shared<ui::View>(gfx::Rect{0, 20, 150, 130});
    // With interaction off, a touch on the picture counts as one on the column and reaches
    // touchesEnded.
    m_productImageView->setUserInteractionEnabled(false);
    addSubview(m_productImageView);
    m_smallCloseBtn = std::make_shared<ui::Button>(gfx::Rect{140, 10, 30, 30}, ui::ButtonType::Custom);
    m_smallCloseBtn->setImage(BundleImage::named("file-del.png"), ui::StateNormal);
    addSubview(m_smallCloseBtn);
    m_devideImageView = std::make_shared<ui::ImageView>(gfx::Rect{175, 30, 1, 137});
    m_devideImageView->setImage(BundleImage::named("divideline.png"));
    addSubview(m_devideImageView);
    m_addOrderBtn = std::make_shared<IconButton>(gfx::Rect{5, 170, 127, 30});
    m_addOrderBtn->setIconType(IconButton::AddToOrder);
    PublicFunction::initializeToButtonHeight30(*m_addOrderBtn);
    // Read once, at construction: a column built while no order is on show keeps its button hidden
    // until someone changes it.
    m_addOrderBtn->setHidden(!QuoteOrderStore::sharedQuoteOrderStore()->isOrderOnShow());
    m_addOrderBtn->addAction(ui::TouchUpInside, [this](ui::Control&) {
        if (auto delegate = m_compareDelegate.lock())
            delegate->addToOrder(*this);
    });
    addSubview(m_addOrderBtn);
    m_productNameLabel = makeLabel({1, 201, 170, 60}, 14, kGrey);
    m_productNameLabel->setNumberOfLines(0);
    addSubview(m_productNameLabel);
    m_priceLabel = makeLabel({0, 265, 80, 40}, 17, kPrice);
    addSubview(m_priceLabel);
    m_disCountpriceLabel = makeLabel({85, 265, 80, 40}, 17, kPrice);
    addSubview(m_disCountpriceLabel);
    m_SKULabel = makeLabel({1, 328, 180, 40}, 14, kGrey);
    addSubview(m_SKULabel);
    m_shortDesTextView = std::make_shared<ui::TextView>(gfx::Rect{-8, 385, 170, 120});
    m_shortDesTextView->setEditable(false);
    m_shortDesTextView->setFont(gfx::Font::named("Helvetica-Bold", 14));
    m_shortDesTextView->setTextColor(kGrey);
    m_shortDesTextView->setBackgroundColor(gfx::Color::clear());
    addSubview(m_shortDesTextView);
}

void CompareCell::setProductId(int productId)
{
    m_productId = productId;
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(productId);
    // A product without a price record is shown with a default-constructed one. It lives to the
    // end of the method, so the reference taken below stays valid.
    kalvoria_product_price_Entity none;
    const auto& record = price ? *price : none;
    m_priceLabel->setHidden(record.isHidden());
    m_priceLabel->setText(record.strPrice());
    setDiscountprice(record.discount_flag ? std::optional<std::string>(record.strDiscountPrice()) : std::nullopt);
}

void CompareCell::setDiscountprice(const std::optional<std::string>& text)
{
    m_discountprice = text;
    // Taken off before the early return, so a column whose new product has no discount does not
    // keep the previous one's line.
    PublicFunction::removeDeletionLineFromLabel(*m_priceLabel);
    if (!text || text->empty()) {
        m_disCountpriceLabel->setFrame({0, 0, 0, 0});
        return;
    }
    m_disCountpriceLabel->setTextColor(gfx::Color::purple());
    auto price = m_priceLabel->frame();
    double width = ui::measureText(m_priceLabel->text(), ui::TextStyle{m_priceLabel->font()}, std::numeric_limits<double>::max(), 40).width;
    // The discount starts 20 after the price text, or 20 after the price label when the text is
    // wider than the label. With the label at x 0 and 80 wide, a text of 50 gives x 70 and one of
    // 95 gives x 100.
    double x = width <= price.size.width ? price.origin.x + width + 20 : price.origin.x + price.size.width + 20;
    m_disCountpriceLabel->setFrame({x, price.origin.y, price.size.width, price.size.height});
    m_disCountpriceLabel->setText(*text);
    PublicFunction::addDeletionLineToLabel(*m_priceLabel);
}

void CompareCell::touchesEnded(const ui::TouchList& touches, const ui::Event& event)
{
    ui::View::touchesEnded(touches, event);
    if (auto delegate = m_compareDelegate.lock())
        delegate->didSelectedCompareCell(*this);
}
