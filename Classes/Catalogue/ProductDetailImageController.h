#pragma once

// Stand-in until the full-screen image viewer is built: it keeps what the detail screen hands it
// and shows the first image, closed by CLOSE.

#include "Classes/Catalogue/DetailImageDelegate.h"
#include "Classes/Common/PopBaseController.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
}

class ProductDetailImageController : public PopBaseController {
public:
    explicit ProductDetailImageController(std::string nibName = "ProductDetailImageController");

    void viewDidLoad() override;

    const std::vector<std::string>& imagesArray() const { return m_imagesArray; }
    void setImagesArray(std::vector<std::string> images) { m_imagesArray = std::move(images); }
    const std::shared_ptr<kalvoria_product_Entity>& productEntity() const { return m_productEntity; }
    void setProductEntity(std::shared_ptr<kalvoria_product_Entity> product) { m_productEntity = std::move(product); }
    const std::string& productPrice() const { return m_productPrice; }
    void setProductPrice(std::string price) { m_productPrice = std::move(price); }
    const std::string& productDiscountPrice() const { return m_productDiscountPrice; }
    void setProductDiscountPrice(std::string price) { m_productDiscountPrice = std::move(price); }
    const std::string& productTitle() const { return m_productTitle; }
    void setProductTitle(std::string title) { m_productTitle = std::move(title); }
    int tag() const { return m_tag; }
    void setTag(int page) { m_tag = page; }
    void setDetailDelegate(std::weak_ptr<DetailImageDelegate> delegate) { m_detailDelegate = std::move(delegate); }
    std::shared_ptr<DetailImageDelegate> detailDelegate() const { return m_detailDelegate.lock(); }

    const std::shared_ptr<ui::Button>& btnLeft() const { return m_btnLeft; }
    const std::shared_ptr<ui::Button>& btnRight() const { return m_btnRight; }

private:
    std::vector<std::string> m_imagesArray;
    std::shared_ptr<kalvoria_product_Entity> m_productEntity;
    std::string m_productPrice;
    std::string m_productDiscountPrice;
    std::string m_productTitle;
    int m_tag = 0;
    std::weak_ptr<DetailImageDelegate> m_detailDelegate;
    std::shared_ptr<ui::Button> m_btnLeft;
    std::shared_ptr<ui::Button> m_btnRight;
};
