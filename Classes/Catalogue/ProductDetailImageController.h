#pragma once

#include "Classes/Catalogue/DetailImageDelegate.h"
#include "Classes/Catalogue/ProductInfoView.h"
#include "Classes/Common/PopBaseController.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include "Platform/UI/ScrollViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class ProductBigImageView;
namespace gfx {
class Image;
}
namespace ui {
class Button;
class PageControl;
class ScrollView;
}

// The full-screen image viewer: a product's full-size images one to a page, paged sideways and
// zoomable, with arrows (and a drag past either end) to the neighbouring products, an information
// panel, and controls that a single tap hides or shows. Everything it shows is handed to it by the
// detail screen, which answers changeProduct; image files come from the product image folder.
//
// Rules:
// - Only the page shown and its two neighbours hold image views.
// - While a change of product runs (pageCurling) arrows and drags change nothing more.
// - Main thread only; images are read when a page is loaded.
class ProductDetailImageController : public PopBaseController,
                                     public ui::ScrollViewDelegate,
                                     public ProductInfoViewDelegate {
public:
    static constexpr gfx::Rect kStripFrame{0, 0, 1024, 748};
    static constexpr double kOverscroll = 10;
    static constexpr double kChangeDuration = 0.5;
    static constexpr double kChromeDuration = 0.5;

    explicit ProductDetailImageController(std::string nibName = "ProductDetailImageController");
    ~ProductDetailImageController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;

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

    void initialScrollView();
    gfx::Rect frameForPageAtIndex(int index) const;
    void loadImage(int index, ui::ScrollView& strip);
    void unloadImage(int index);
    std::shared_ptr<gfx::Image> getBigImage(int index) const;
    void setCurrentIndex(int index);
    void scrollToIndex(int index, bool animated);
    void changePage();
    void btnClick(ui::Control& sender);
    void loadPreviousProduct();
    void loadNextProduct();
    void changeProduct(int direction);
    void refreshView(int direction);
    void btnProductInfoClick();
    void productInfoViewClose() override;
    void toggleChromeDisplay();
    void toggleChrome(bool hide, bool animated);
    void showTitlebar();
    void showTitlebarWithAnimated(bool animated);
    void hideTitlebarWithDelay();

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    const std::shared_ptr<ui::ScrollView>& myScrollView() const { return m_myScrollView; }
    const std::shared_ptr<ui::Button>& btnLeft() const { return m_btnLeft; }
    const std::shared_ptr<ui::Button>& btnRight() const { return m_btnRight; }
    const std::shared_ptr<ui::Button>& btnProductInfo() const { return m_btnProductInfo; }
    const std::shared_ptr<ProductInfoView>& productInfoView() const { return m_productInfoView; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return m_pageControl; }
    // The page loaded at an index, or none.
    std::shared_ptr<ProductBigImageView> pageAt(int index) const;
    int currentIndex() const { return m_currentIndex; }
    int imageCount() const { return m_imageCount; }
    double leftTransition() const { return m_leftTransition; }
    double rightTransition() const { return m_rightTransition; }
    bool pageCurling() const { return m_pageCurling; }
    bool isChromeHidden() const { return m_isChromeHidden; }

private:
    std::shared_ptr<ui::ScrollView> makeStrip();
    void reflectChrome();
    std::shared_ptr<ProductDetailImageController> self();

    std::vector<std::string> m_imagesArray;
    int m_tag = 0;
    std::shared_ptr<kalvoria_product_Entity> m_productEntity;
    std::string m_productPrice;
    std::string m_productDiscountPrice;
    std::string m_productTitle;
    std::weak_ptr<DetailImageDelegate> m_detailDelegate;
    std::shared_ptr<ui::ScrollView> m_myScrollView;
    std::shared_ptr<ui::Button> m_btnLeft;
    std::shared_ptr<ui::Button> m_btnRight;
    std::shared_ptr<ui::Button> m_btnProductInfo;
    std::shared_ptr<ProductInfoView> m_productInfoView;
    std::shared_ptr<ui::PageControl> m_pageControl;
    std::vector<std::shared_ptr<ProductBigImageView>> m_bigImageViews;
    int m_startWithIndex = 0;
    int m_currentIndex = 0;
    int m_imageCount = 1;
    double m_leftTransition = -kOverscroll;
    double m_rightTransition = kOverscroll;
    bool m_pageCurling = false;
    bool m_isPageMoving = false;
    bool m_pageControlUsed = false;
    bool m_isChromeHidden = false;
    bool m_isTitlebarHidden = false;
};
