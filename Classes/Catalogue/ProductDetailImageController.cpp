/*
 * Shows a product's large images as pages of a sideways strip and leads on to the neighbouring
 * products at its ends. viewDidLoad builds the strip, dots and panel; after that, scrolling or
 * tapping the dots ends in setCurrentIndex, which loads and drops pages around the current one. An
 * arrow or a drag past an end goes through changeProduct, which asks the delegate first and then
 * has refreshView build a new strip from the data now set. m_pageControlUsed, m_isPageMoving and
 * m_pageCurling make scrollViewDidScroll ignore movement that is no choice of page by the user.
 */
#include "Classes/Catalogue/ProductDetailImageController.h"

#include "Classes/Catalogue/ProductBigImageView.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/ScrollView.h"

#include <cmath>

ProductDetailImageController::ProductDetailImageController(std::string nibName)
    : PopBaseController(std::move(nibName))
{
    // Made now, so that the detail screen can hide the arrows right after presenting.
    m_btnLeft = std::make_shared<ui::Button>(gfx::Rect{13, 330, 23, 87}, ui::ButtonType::Custom);
    m_btnRight = std::make_shared<ui::Button>(gfx::Rect{988, 330, 23, 87}, ui::ButtonType::Custom);
}

ProductDetailImageController::~ProductDetailImageController() = default;

// Needs the viewer to be held by a shared_ptr already, so it cannot be used in the constructor;
// targets and delegates are therefore set from viewDidLoad on.
std::shared_ptr<ProductDetailImageController> ProductDetailImageController::self()
{
    return std::static_pointer_cast<ProductDetailImageController>(sharedFromThis());
}

// Reads m_imageCount for the content width, so initialScrollView must run first. Three images give
// a content 3072 wide.
std::shared_ptr<ui::ScrollView> ProductDetailImageController::makeStrip()
{
    auto strip = std::make_shared<ui::ScrollView>(kStripFrame);
    strip->setPagingEnabled(true);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    strip->setScrollsToTop(false);
    strip->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self()));
    strip->setBackgroundColor(gfx::Color::white());
    // With a single image the content is no wider than the strip. The bounce still lets it be
    // dragged past an end, which is how a drag asks for another product.
    strip->setAlwaysBounceHorizontal(true);
    // Half the strip's height: the pages never scroll up or down.
    strip->setContentSize({m_imageCount * kStripFrame.size.width, kStripFrame.size.height / 2});
    return strip;
}

void ProductDetailImageController::viewDidLoad()
{
    PopBaseController::viewDidLoad();
    auto me = self();
    view()->setBackgroundColor(gfx::Color::black());
    // Comes before makeStrip, which needs the image count. The page control does not exist yet, so
    // its count and page are set further down.
    initialScrollView();
    m_myScrollView = makeStrip();
    // Index 0 puts the strip behind the title bar and the controls.
    view()->insertSubview(m_myScrollView, 0);

    m_btnLeft->setImage(SkinManager::skinFromImageName("Icon_Arrow_Left_23x87.png"), ui::StateNormal);
    m_btnLeft->setImage(SkinManager::skinFromImageName("Icon_Arrow_Left_Highlighted_23x87.png"), ui::StateHighlighted);
    m_btnRight->setImage(SkinManager::skinFromImageName("Icon_Arrow_Right_23x87.png"), ui::StateNormal);
    m_btnRight->setImage(SkinManager::skinFromImageName("Icon_Arrow_Right_Highlighted_23x87.png"), ui::StateHighlighted);
    for (const auto& arrow : {m_btnLeft, m_btnRight}) {
        arrow->addTarget(me, &ProductDetailImageController::btnClick, ui::TouchUpInside);
        view()->addSubview(arrow);
    }
    lblTittle()->setText(m_productTitle);

    m_pageControl = std::make_shared<ui::PageControl>(gfx::Rect{312, 700, 400, 36});
    m_pageControl->setNumberOfPages(m_imageCount);
    m_pageControl->setCurrentPage(m_startWithIndex);
    // The strip behind the dots is white: white dots would not show.
    m_pageControl->setCurrentPageIndicatorTintColor(gfx::Color::rgb255(0x3A, 0x4A, 0x5C));
    m_pageControl->setPageIndicatorTintColor(gfx::Color::rgb255(0xB4, 0xBE, 0xC8));
    m_pageControl->addTarget(me, &ProductDetailImageController::changePage, ui::ValueChanged);
    view()->addSubview(m_pageControl);

    m_btnProductInfo = std::make_shared<ui::Button>(gfx::Rect{975, 698, 50, 50}, ui::ButtonType::Custom);
    m_btnProductInfo->setBackgroundImage(SkinManager::skinFromImageName("product-info-off.png"), ui::StateNormal);
    m_btnProductInfo->setBackgroundImage(SkinManager::skinFromImageName("product-info-on.png"), ui::StateSelected);
    m_btnProductInfo->addTarget(me, &ProductDetailImageController::btnProductInfoClick, ui::TouchUpInside);
    view()->addSubview(m_btnProductInfo);

    // The panel is only made here; btnProductInfoClick fills it and adds it to the view at each
    // opening.
    m_productInfoView = std::make_shared<ProductInfoView>(gfx::Rect{0, 0, 1024, 768});
    m_productInfoView->setDelegate(std::static_pointer_cast<ProductInfoViewDelegate>(me));

    for (const auto& control : std::vector<std::shared_ptr<ui::View>>{titlebar(), m_btnLeft, m_btnRight, m_btnProductInfo})
        control->setAlpha(0.8);
    view()->bringSubviewToFront(titlebar());

    // Loads the start page and its neighbours before the strip is moved to that page.
    setCurrentIndex(m_startWithIndex);
    scrollToIndex(m_startWithIndex, false);
    lblTittle()->setText(m_productTitle);
    m_pageCurling = false;
    m_isPageMoving = false;
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void ProductDetailImageController::viewDidAppear(bool animated)
{
    PopBaseController::viewDidAppear(animated);
    m_isChromeHidden = false;
    m_isTitlebarHidden = false;
}

// The panel is made in viewDidLoad, so this must not be called earlier.
void ProductDetailImageController::updateLanguage(BaseViewController&)
{
    PopBaseController::updateLanguage();
    m_productInfoView->updateLanguage();
}

// Takes over the images and start page last set, for the first strip and again for each change of
// product. It resets the state of the pages but builds no views.
void ProductDetailImageController::initialScrollView()
{
    m_startWithIndex = m_tag;
    // An empty list still counts as one page, for which getBigImage returns the placeholder.
    m_imageCount = std::max<int>(1, int(m_imagesArray.size()));
    if (m_pageControl) {
        m_pageControl->setNumberOfPages(m_imageCount);
        m_pageControl->setCurrentPage(m_startWithIndex);
    // The strip behind the dots is white: white dots would not show.
    m_pageControl->setCurrentPageIndicatorTintColor(gfx::Color::rgb255(0x3A, 0x4A, 0x5C));
    m_pageControl->setPageIndicatorTintColor(gfx::Color::rgb255(0xB4, 0xBE, 0xC8));
    }
    // After a change of product the outgoing pages are no longer reached from here, so loading and
    // unloading touch only the new strip's pages.
    m_bigImageViews.assign(size_t(m_imageCount), nullptr);
    // Offsets beyond which a drag means another product. With three images they are -10 and 1024 *
    // 2 + 10 = 2058.
    m_leftTransition = -kOverscroll;
    m_rightTransition = kStripFrame.size.width * (m_imageCount - 1) + kOverscroll;
}

// Pages lie side by side without gaps: page 2 starts at x 2048.
gfx::Rect ProductDetailImageController::frameForPageAtIndex(int index) const
{
    return {index * kStripFrame.size.width, 0, kStripFrame.size.width, kStripFrame.size.height};
}

// An index outside the list, a name without a path, a missing file and a file that does not load
// all end in the placeholder, so a page gets its picture from here in each of these cases.
std::shared_ptr<gfx::Image> ProductDetailImageController::getBigImage(int index) const
{
    if (index >= 0 && size_t(index) < m_imagesArray.size()) {
        if (auto path = PublicFunction::filePathWithName(m_imagesArray[size_t(index)], PublicFunction::ProductImage);
            path && core::FileManager::exists(*path)) {
            if (auto image = gfx::Image::load(*path))
                return image;
        }
    }
    return BundleImage::named("fileDefault.png");
}

std::shared_ptr<ProductBigImageView> ProductDetailImageController::pageAt(int index) const
{
    return index >= 0 && size_t(index) < m_bigImageViews.size() ? m_bigImageViews[size_t(index)] : nullptr;
}

// Indexes outside the strip are ignored, so callers may ask for the neighbours of the first and
// last page. A page that is already loaded is kept and only loses its zoom.
void ProductDetailImageController::loadImage(int index, ui::ScrollView& strip)
{
    if (index < 0 || index >= m_imageCount)
        return;
    if (auto& page = m_bigImageViews[size_t(index)]) {
        page->turnOffZoom();
        return;
    }
    auto page = std::make_shared<ProductBigImageView>(frameForPageAtIndex(index));
    page->setScroller(self());
    page->setIndex(index);
    page->setImage(getBigImage(index));
    strip.addSubview(page);
    m_bigImageViews[size_t(index)] = page;
}

// The page is held both by the strip and by m_bigImageViews, so it is taken out of both. An empty
// slot or an index out of range does nothing.
void ProductDetailImageController::unloadImage(int index)
{
    if (index < 0 || index >= m_imageCount || !m_bigImageViews[size_t(index)])
        return;
    m_bigImageViews[size_t(index)]->removeFromSuperview();
    m_bigImageViews[size_t(index)].reset();
}

// Keeps the window of loaded pages around the index. Moving from page 2 to 3 loads 4 and drops 1;
// page 5, also two away, is dropped if it was loaded.
void ProductDetailImageController::setCurrentIndex(int index)
{
    m_currentIndex = index;
    if (m_pageControl)
        m_pageControl->setCurrentPage(index);
    for (int page : {index, index + 1, index - 1})
        loadImage(page, *m_myScrollView);
    unloadImage(index + 2);
    unloadImage(index - 2);
}

void ProductDetailImageController::scrollToIndex(int index, bool animated)
{
    // Scroll events that arrive during the call are ignored, as the current page has already been
    // chosen by the caller.
    m_isPageMoving = true;
    m_myScrollView->scrollRectToVisible(frameForPageAtIndex(index), animated);
    m_isPageMoving = false;
}

void ProductDetailImageController::changePage()
{
    m_currentIndex = m_pageControl->currentPage();
    setCurrentIndex(m_currentIndex);
    scrollToIndex(m_currentIndex, true);
    // Stays set until the next drag begins. Otherwise the animated scroll would report the pages
    // it passes, and scrollViewDidScroll would make them current one after another.
    m_pageControlUsed = true;
}

// Events from any strip but the current one are dropped; during a change of product the outgoing
// strip may still be on screen.
void ProductDetailImageController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (&scrollView != m_myScrollView.get() || m_pageControlUsed || m_pageCurling || m_isPageMoving)
        return;
    double width = kStripFrame.size.width;
    double x = scrollView.contentOffset().x;
    // The page changes when half of the next one is in view: x 500 gives floor(-0.01) + 1 = 0, x
    // 600 gives floor(0.09) + 1 = 1.
    int page = int(std::floor((x - width / 2) / width)) + 1;
    if (page != m_currentIndex && page >= 0 && page < m_imageCount) {
        setCurrentIndex(page);
        return;
    }
    // A hidden arrow also blocks the drag in its direction. The test is for the hidden flag, which
    // reflectChrome leaves alone, so dragging still works while the controls are moved off the
    // screen.
    if (page <= 0 && x < m_leftTransition && !m_btnLeft->isHidden())
        loadPreviousProduct();
    else if (page >= m_imageCount - 1 && x > m_rightTransition && !m_btnRight->isHidden())
        loadNextProduct();
}

void ProductDetailImageController::scrollViewWillBeginDragging(ui::ScrollView& scrollView)
{
    if (&scrollView != m_myScrollView.get())
        return;
    // From here on the user's finger decides the page again, not the dots.
    m_pageControlUsed = false;
    toggleChrome(true, true);
}

void ProductDetailImageController::btnClick(ui::Control& sender)
{
    if (&sender == m_btnLeft.get())
        loadPreviousProduct();
    else if (&sender == m_btnRight.get())
        loadNextProduct();
}

void ProductDetailImageController::loadPreviousProduct()
{
    // One change at a time: the arrows and the strip wait for the one under way.
    if (m_pageCurling)
        return;
    // Scrolling stops and the flag goes up before the delegate is asked. Both are undone in
    // changeProduct if there is no delegate; otherwise the completion in refreshView lowers the
    // flag, and a new strip replaces the locked one.
    m_myScrollView->setScrollEnabled(false);
    m_pageCurling = true;
    changeProduct(1);
}

void ProductDetailImageController::loadNextProduct()
{
    if (m_pageCurling)
        return;
    m_myScrollView->setScrollEnabled(false);
    m_pageCurling = true;
    changeProduct(2);
}

// Direction 1 is the previous product, 2 the next.
void ProductDetailImageController::changeProduct(int direction)
{
    auto delegate = m_detailDelegate.lock();
    if (!delegate) {
        m_pageCurling = false;
        m_myScrollView->setScrollEnabled(true);
        return;
    }
    // Must come before refreshView, which reads the images, start page and title that are set at
    // that moment.
    delegate->changeProduct(direction);
    refreshView(direction);
}

// Swaps strips with an animation. For the previous product the new strip grows from 0.95 beneath
// the old one, which slides out to the right; for the next one the new strip slides in from the
// right over the old, which shrinks to 0.95.
void ProductDetailImageController::refreshView(int direction)
{
    view()->removeAllAnimations();
    // Kept aside because m_myScrollView is about to point to the new strip, while the old one is
    // still needed for the animation.
    auto old = m_myScrollView;
    initialScrollView();
    m_currentIndex = m_startWithIndex;
    auto strip = makeStrip();
    m_myScrollView = strip;
    // Only the page shown is loaded before the animation; the one after it follows in the
    // completion.
    loadImage(m_currentIndex, *strip);
    auto scaled = gfx::AffineTransform::makeScale(0.95, 0.95);
    if (direction == 1) {
        strip->setFrame(kStripFrame);
        strip->setTransform(scaled);
        view()->insertSubviewBelow(strip, old);
    } else {
        strip->setFrame({1024, 0, kStripFrame.size.width, kStripFrame.size.height});
        view()->insertSubviewAbove(strip, old);
    }
    lblTittle()->setText(m_productTitle);
    // The animation holds both strips but not the viewer. If the viewer is gone at the end, the
    // old strip is still removed and the rest is skipped.
    std::weak_ptr<ProductDetailImageController> weak = self();
    ui::Animation::animate(kChangeDuration,
        [strip, old, direction, scaled] {
            if (direction == 1) {
                strip->setTransform(gfx::AffineTransform::identity());
                auto frame = old->frame();
                old->setCenter({1024 + frame.size.width / 2, old->center().y});
            } else {
                strip->setCenter({kStripFrame.size.width / 2, strip->center().y});
                old->setTransform(scaled);
            }
        },
        [weak, strip, old](bool) {
            strip->setTransform(gfx::AffineTransform::identity());
            old->removeFromSuperview();
            auto viewer = weak.lock();
            if (!viewer)
                return;
            viewer->loadImage(viewer->m_currentIndex + 1, *strip);
            viewer->m_pageCurling = false;
        });
}

// The button's selected state is the record of whether the panel is open. Product and prices are
// set at each opening, since the product may have changed since the last one.
void ProductDetailImageController::btnProductInfoClick()
{
    if (m_btnProductInfo->isSelected()) {
        productInfoViewClose();
        return;
    }
    m_productInfoView->setProductEntity(m_productEntity);
    m_productInfoView->setLabelPrice(m_productPrice, m_productDiscountPrice);
    // Invisible before it is added, so that the fade starts from nothing.
    m_productInfoView->setAlpha(0);
    view()->addSubview(m_productInfoView);
    auto panel = m_productInfoView;
    ui::Animation::animate(ProductInfoView::kFadeDuration, 0, ui::AnimationCurve::EaseIn, [panel] { panel->setAlpha(1); });
    m_btnProductInfo->setSelected(true);
}

// Reached from the button and, as delegate, from the panel's own close. It does not call the
// panel's close in turn, so the two cannot loop, and a panel already closed is left alone.
void ProductDetailImageController::productInfoViewClose()
{
    if (!m_btnProductInfo->isSelected())
        return;
    auto panel = m_productInfoView;
    ui::Animation::animate(ProductInfoView::kFadeDuration, 0, ui::AnimationCurve::EaseIn, [panel] { panel->setAlpha(0); });
    m_btnProductInfo->setSelected(false);
}

void ProductDetailImageController::toggleChromeDisplay()
{
    toggleChrome(!m_isChromeHidden, true);
}

// m_isChromeHidden is the state asked for, m_isTitlebarHidden where the controls stand. Comparing
// them matters because reflectChrome is its own inverse: hiding twice in a row would bring the
// controls back.
void ProductDetailImageController::toggleChrome(bool hide, bool animated)
{
    m_isChromeHidden = hide;
    if (hide && !m_isTitlebarHidden)
        hideTitlebarWithDelay();
    else if (!hide && m_isTitlebarHidden)
        showTitlebarWithAnimated(animated);
}

void ProductDetailImageController::reflectChrome()
{
    // Each control is reflected across its nearest screen edge: twice restores it.
    auto bar = titlebar()->frame();
    titlebar()->setFrame({bar.origin.x, -bar.origin.y - bar.size.height, bar.size.width, bar.size.height});
    auto left = m_btnLeft->frame();
    // From x 13 and width 23 this gives -36, and from -36 it gives 13 again.
    m_btnLeft->setFrame({-left.origin.x - left.size.width, left.origin.y, left.size.width, left.size.height});
    auto right = m_btnRight->frame();
    m_btnRight->setFrame({2048 - right.origin.x, right.origin.y, right.size.width, right.size.height});
    auto dots = m_pageControl->frame();
    // The dots go from y 700 to 796, below the 768 high screen, and from 796 back to 700.
    m_pageControl->setFrame({dots.origin.x, 1496 - dots.origin.y, dots.size.width, dots.size.height});
    auto info = m_btnProductInfo->frame();
    m_btnProductInfo->setFrame({info.origin.x, 1496 - info.origin.y, info.size.width, info.size.height});
}

void ProductDetailImageController::hideTitlebarWithDelay()
{
    // Set at once, not when the animation ends, so that a second request to hide in the meantime
    // does not reflect the controls again.
    m_isTitlebarHidden = true;
    std::weak_ptr<ProductDetailImageController> weak = self();
    ui::Animation::animate(kChromeDuration, 0, ui::AnimationCurve::EaseIn, [weak] {
        if (auto viewer = weak.lock()) {
            viewer->reflectChrome();
            viewer->m_btnLeft->setAlpha(0);
        }
    });
}

// Only for controls that are hidden now; called on visible ones it would move them off the screen.
void ProductDetailImageController::showTitlebar()
{
    reflectChrome();
    m_btnLeft->setAlpha(1);
}

void ProductDetailImageController::showTitlebarWithAnimated(bool animated)
{
    if (animated) {
        std::weak_ptr<ProductDetailImageController> weak = self();
        ui::Animation::animate(kChromeDuration, 0, ui::AnimationCurve::EaseOut, [weak] {
            if (auto viewer = weak.lock())
                viewer->showTitlebar();
        });
    } else {
        showTitlebar();
    }
    m_isTitlebarHidden = false;
}
