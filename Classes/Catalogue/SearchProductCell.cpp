/*
 * Builds a row from fixed frames and fills in only the price itself, looked up when the product id
 * is set. The image, name and SKU are left for the caller to fill through the getters.
 */
#include "Classes/Catalogue/SearchProductCell.h"

#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace {

// Without black the label keeps its default text colour. A line count of 0 means no limit on
// lines.
std::shared_ptr<ui::Label> makeLabel(gfx::Rect frame, const gfx::Font& font, bool black, int lines = 1)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(font);
    if (black)
        label->setTextColor(gfx::Color::black());
    label->setBackgroundColor(gfx::Color::clear());
    label->setNumberOfLines(lines);
    return label;
}

}

SearchProductCell::SearchProductCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    // ImageViewSetImg centres a scaled-down copy inside this view.
    m_imageView = std::make_shared<ui::View>(gfx::Rect{0, 0, 78, 81});
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    contentView()->addSubview(m_imageView);
    m_productName = makeLabel({85, 5, 180, 30}, gfx::Font::named("Arial-BoldMT", 12), true, 0);
    contentView()->addSubview(m_productName);
    m_productPrice = makeLabel({85, 33, 195, 21}, gfx::Font::named("Arial", 16), false);
    contentView()->addSubview(m_productPrice);
    m_productSKU = makeLabel({85, 54, 195, 21}, gfx::Font::named("Arial", 12), true);
    contentView()->addSubview(m_productSKU);
}

void SearchProductCell::setProductId(int productId)
{
    m_productId = productId;
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(productId);
    // A product without a price record clears the text, so a reused row doesn't go on showing the
    // previous product's price.
    m_productPrice->setText(price ? price->strPrice() : "");
}
