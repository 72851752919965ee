#pragma once

// Stand-in until the product detail screen is built: it keeps what the catalogue hands it and
// shows the product's name with the compare and favourite toggles.

#include "Classes/Common/BaseViewController.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
}

class ProductDetailController : public BaseViewController {
public:
    explicit ProductDetailController(int productId = 0);

    void viewDidLoad() override;

    const std::shared_ptr<kalvoria_product_Entity>& productEntity() const { return m_productEntity; }
    void setProductEntity(std::shared_ptr<kalvoria_product_Entity> product) { m_productEntity = std::move(product); }
    int productID() const { return m_productID; }
    void setProductID(int productId) { m_productID = productId; }
    const RecordList<kalvoria_product_Entity>& productArray() const { return m_productArray; }
    void setProductArray(RecordList<kalvoria_product_Entity> products) { m_productArray = std::move(products); }
    int tag() const { return m_tag; }
    void setTag(int index) { m_tag = index; }
    int productCount() const { return m_productCount; }
    void setProductCount(int count) { m_productCount = count; }
    void setLblTitle(std::shared_ptr<ui::Label> title) { m_lblTitle = std::move(title); }
    const std::vector<std::string>& _dataArray() const { return m_tags; }
    void set_dataArray(std::vector<std::string> tags) { m_tags = std::move(tags); }
    const std::optional<std::string>& _currentTag() const { return m_currentTag; }
    void set_currentTag(std::optional<std::string> tag) { m_currentTag = std::move(tag); }

    const std::shared_ptr<ui::Button>& favBtn() const { return m_favBtn; }
    const std::shared_ptr<ui::Button>& compareBtn() const { return m_compareBtn; }

private:
    std::shared_ptr<kalvoria_product_Entity> m_productEntity;
    int m_productID = 0;
    RecordList<kalvoria_product_Entity> m_productArray;
    int m_tag = 0;
    int m_productCount = 0;
    std::shared_ptr<ui::Label> m_lblTitle;
    std::vector<std::string> m_tags;
    std::optional<std::string> m_currentTag;
    std::shared_ptr<ui::Button> m_favBtn;
    std::shared_ptr<ui::Button> m_compareBtn;
};
