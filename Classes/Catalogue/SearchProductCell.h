#pragma once

#include "Platform/UI/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// A row of the search result list: thumbnail, name, list price and SKU.
class SearchProductCell : public ui::TableViewCell {
public:
    SearchProductCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    int productId() const { return m_productId; }
    // Shows the list price of the product's price record, without discount and never hidden.
    void setProductId(int productId);

    const std::shared_ptr<ui::View>& productImageView() const { return m_imageView; }
    const std::shared_ptr<ui::Label>& productName() const { return m_productName; }
    const std::shared_ptr<ui::Label>& productPrice() const { return m_productPrice; }
    const std::shared_ptr<ui::Label>& productSKU() const { return m_productSKU; }

private:
    std::shared_ptr<ui::View> m_imageView;
    std::shared_ptr<ui::Label> m_productName;
    std::shared_ptr<ui::Label> m_productPrice;
    std::shared_ptr<ui::Label> m_productSKU;
    int m_productId = 0;
};
