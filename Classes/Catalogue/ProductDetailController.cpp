/*
 * Runs the product page: it builds the views once, then refills them whenever another product is
 * shown. m_productEntity is the product on screen and m_tag its position in m_productArray, the
 * browse list. Arrows and swipes go through slipToLeft or slipToRight, and the image viewer's
 * paging through changeProduct; both end in stepProduct, which swaps the entity and has
 * refreshData refill the page. Ordering runs from addToOrder through the quantity check either to
 * the delegate, when an order line is being edited, or through the currency question to
 * addProductToOrder. Most methods use views directly and so need viewDidLoad to have run.
 */
#include "Classes/Catalogue/ProductDetailController.h"

#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/OrderAdder.h"
#include "Classes/Catalogue/ProductAttributeView.h"
#include "Classes/Catalogue/ProductDescView.h"
#include "Classes/Catalogue/ProductDetailImageController.h"
#include "Classes/Catalogue/RelatedProductViewcontroller.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Config/ConfigManager.h"
#include "Classes/Library/ProductRelatedFileController.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/KeyboardInfo.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/SwipeGestureRecognizer.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TapGestureRecognizer.h"
#include "Platform/UI/TextDrawing.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <any>
#include <limits>

namespace {

constexpr gfx::Color kAccent = gfx::Color::rgb255(176, 48, 96);

std::shared_ptr<ui::Label> makeLabel(gfx::Rect frame, const gfx::Font& font, gfx::Color color)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// The navigation controller at the window's root, above the main shell.
std::shared_ptr<ui::NavigationController> rootNavigation()
{
    auto application = KalvoriaApplication::shared();
    auto window = application ? application->window() : nullptr;
    return window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
}

// The catalogue tab's controller (the shell's second tab), which presents the image viewer.
std::shared_ptr<ui::ViewController> catalogueTab()
{
    auto navigation = rootNavigation();
    if (!navigation)
        return nullptr;
    for (const auto& controller : navigation->viewControllers()) {
        if (auto shell = std::dynamic_pointer_cast<ui::TabBarController>(controller); shell && shell->viewControllers().size() > 1)
            return shell->viewControllers()[1];
    }
    return nullptr;
}

// A missing address becomes an empty string, so the callers can pass the result straight on as an
// image name.
std::string fullImageOf(const kalvoria_image_Entity& image)
{
    return image.image_full_address.value_or("");
}

}

ProductDetailController::ProductDetailController()
    : m_orderAdder(OrderAdder::make({}))
{
}

ProductDetailController::ProductDetailController(int productId)
    : ProductDetailController()
{
    m_productID = productId;
}

// The observer registered in viewDidLoad is taken out by address, so the centre keeps no entry for
// a destroyed controller.
ProductDetailController::~ProductDetailController()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

// Gives callbacks and delegates a typed pointer to this object. It needs the controller to be
// owned by a shared_ptr already, so it cannot be used during construction.
std::shared_ptr<ProductDetailController> ProductDetailController::self()
{
    return std::static_pointer_cast<ProductDetailController>(sharedFromThis());
}

std::shared_ptr<ui::Button> ProductDetailController::makeButton(gfx::Rect frame)
{
    return std::make_shared<ui::Button>(frame, ui::ButtonType::Custom);
}

void ProductDetailController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto me = self();
    core::NotificationCenter::defaultCenter().addObserver(me, ui::kKeyboardWillShowNotification, &ProductDetailController::keyboardWillShow);
    // An entity that is already present wins over a database read by id. If neither gives a
    // product, an empty record takes its place, because the rest of the page dereferences
    // m_productEntity throughout.
    if (!m_productEntity)
        m_productEntity = DataAccessManager::sharedDataModel()->getProductByProductId(m_productID);
    if (!m_productEntity)
        m_productEntity = std::make_shared<kalvoria_product_Entity>();
    view()->setBackgroundColor(gfx::Color::white());

    // The large image with its strip under it on the left.
    m_productImageView = std::make_shared<ui::View>(gfx::Rect{60, 20, 520, 440});
    m_productImageView->setUserInteractionEnabled(true);
    view()->addSubview(m_productImageView);
    m_manyImagesView = std::make_shared<ui::ScrollView>(gfx::Rect{60, 480, 520, 92});
    m_manyImagesView->setShowsVerticalScrollIndicator(false);
    m_manyImagesView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
    view()->addSubview(m_manyImagesView);

    // Name, SKU and price on the right, above the tag row; the toggles beside the price.
    m_productNameTittle = makeLabel({620, 12, 70, 24}, gfx::Font::boldSystemFont(18), kAccent);
    view()->addSubview(m_productNameTittle);
    m_productNameLabel = makeLabel({690, 12, 280, 44}, gfx::Font::boldSystemFont(18), kAccent);
    m_productNameLabel->setNumberOfLines(0);
    m_productNameLabel->setText(m_productEntity->product_name.value_or(""));
    view()->addSubview(m_productNameLabel);
    // The caption's box is shorter than the value's: on the value's first baseline, not its box.
    PublicFunction::alignBaseline(*m_productNameTittle, *m_productNameLabel);
    m_skuTittle = makeLabel({620, 58, 70, 24}, gfx::Font::boldSystemFont(18), kAccent);
    view()->addSubview(m_skuTittle);
    m_skuLabel = makeLabel({690, 58, 190, 24}, gfx::Font::boldSystemFont(18), kAccent);
    m_skuLabel->setText(m_productEntity->product_sku.value_or(""));
    // The caption disappears together with a missing or blank SKU, so no lone "SKU:" is left
    // standing. refreshData repeats the test for each further product.
    m_skuTittle->setHidden(!m_productEntity->product_sku || m_productEntity->product_sku->empty());
    view()->addSubview(m_skuLabel);
    m_priceTittle = makeLabel({620, 86, 70, 30}, gfx::Font::boldSystemFont(20), kAccent);
    view()->addSubview(m_priceTittle);
    m_priceLabel = makeLabel({690, 86, 120, 30}, gfx::Font::boldSystemFont(20), kAccent);
    view()->addSubview(m_priceLabel);
    // The label starts without a size, since its place depends on the width of the price text.
    // setProductPrice gives it a frame when there is a discount.
    m_discountprice = makeLabel({}, gfx::Font::named("Helvetica-Bold", 20), gfx::Color::purple());
    view()->addSubview(m_discountprice);
    m_compareBtn = makeButton({890, 60, 34, 34});
    m_compareBtn->addTarget(me, &ProductDetailController::productCompare, ui::TouchUpInside);
    view()->addSubview(m_compareBtn);
    m_favBtn = makeButton({935, 60, 34, 34});
    m_favBtn->addTarget(me, &ProductDetailController::addProductToFavorite, ui::TouchUpInside);
    view()->addSubview(m_favBtn);

    // Related products and documents under the description, dividers between the blocks.
    m_relatedBtn = makeButton({620, 335, 34, 34});
    m_relatedBtn->addTarget(me, &ProductDetailController::RelatedBtnClicked, ui::TouchUpInside);
    view()->addSubview(m_relatedBtn);
    m_relatedFileBtn = makeButton({664, 335, 34, 34});
    m_relatedFileBtn->addTarget(me, &ProductDetailController::RelatedFileBtnClicked, ui::TouchUpInside);
    view()->addSubview(m_relatedFileBtn);
    for (double y : {168.0, 320.0, 382.0, 576.0}) {
        auto divider = std::make_shared<ui::ImageView>(gfx::Rect{620, y, 352, 1});
        divider->setImage(BundleImage::named("divideline.png"));
        view()->addSubview(divider);
    }

    // The quantity row beside the add button.
    m_deleteBtn = makeButton({620, 585, 34, 34});
    m_deleteBtn->setImage(BundleImage::named("icon-remove.png"), ui::StateNormal);
    m_deleteBtn->addTarget(me, &ProductDetailController::deleteCount, ui::TouchUpInside);
    view()->addSubview(m_deleteBtn);
    m_countTextField = std::make_shared<ui::TextField>(gfx::Rect{660, 585, 100, 34});
    m_countTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    m_countTextField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    m_countTextField->setTextAlignment(ui::TextAlignment::Center);
    m_countTextField->setText("1");
    // The field reports the start and end of editing to this controller, which moves the page up
    // for the keyboard and back down.
    m_countTextField->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
    view()->addSubview(m_countTextField);
    m_addBtn = makeButton({766, 585, 34, 34});
    m_addBtn->setImage(BundleImage::named("icon-add.png"), ui::StateNormal);
    m_addBtn->addTarget(me, &ProductDetailController::addCount, ui::TouchUpInside);
    view()->addSubview(m_addBtn);

    if (auto image = DataAccessManager::sharedDataModel()->getImageByKeyId(m_productEntity->product_id))
        PublicFunction::ImageViewSetImg(m_productImageView, PublicFunction::getLocalImage(fullImageOf(*image), PublicFunction::ProductImage));
    else
        PublicFunction::ImageViewSetImg(m_productImageView, PublicFunction::getLocalImage("", PublicFunction::ProductImage));

    // The first description gets the full height of kDescriptionFrame, while refreshData passes
    // kRefreshedDescriptionHeight for later products.
    showDescription(kDescriptionFrame.size.height);

    m_tagsChooseView = std::make_shared<ui::ScrollView>(gfx::Rect{620, 120, 349, 45});
    m_tagsChooseView->setBackgroundColor(gfx::Color::clear());
    m_tagsChooseView->setHidden(true);
    m_tagsChooseView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
    view()->addSubview(m_tagsChooseView);

    m_attributeView = std::make_shared<ProductAttributeView>(gfx::Rect{620, 392, 365, 178});
    view()->addSubview(m_attributeView);
    m_attributeView->setBackgroundColor(gfx::Color::clear());
    m_attributeView->setAttributeFont(gfx::Font::systemFont(17));
    m_attributeView->setAttributeColor(kAccent);
    m_attributeView->setAttributeAry(DataAccessManager::sharedDataModel()->getProductAttributeByProductId(m_productEntity->product_id));

    auto tap = ui::TapGestureRecognizer::make();
    // The closures below capture this weak pointer. The controller owns the views, and the views
    // own the closures, so a strong capture would form a cycle and keep the page alive.
    std::weak_ptr<ProductDetailController> weak = me;
    tap->addAction([weak](ui::GestureRecognizer&) {
        if (auto detail = weak.lock())
            detail->onClickImage();
    });
    m_productImageView->addGestureRecognizer(tap);

    m_tapToLeftProduct = makeButton({13, 285, 23, 87});
    m_tapToLeftProduct->setImage(SkinManager::skinFromImageName("Icon_Arrow_Left_23x87.png"), ui::StateNormal);
    m_tapToLeftProduct->setImage(SkinManager::skinFromImageName("Icon_Arrow_Left_Highlighted_23x87.png"), ui::StateHighlighted);
    // The left arrow leads to the previous product, the same as a swipe to the right. The sender
    // is passed on so that slipToRight can check which button was pressed.
    m_tapToLeftProduct->addAction(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto detail = weak.lock())
            detail->slipToRight(dynamic_cast<ui::Button*>(&sender));
    });
    view()->addSubview(m_tapToLeftProduct);
    m_tapToRightProduct = makeButton({987, 285, 23, 87});
    m_tapToRightProduct->setImage(SkinManager::skinFromImageName("Icon_Arrow_Right_23x87.png"), ui::StateNormal);
    m_tapToRightProduct->setImage(SkinManager::skinFromImageName("Icon_Arrow_Right_Highlighted_23x87.png"), ui::StateHighlighted);
    m_tapToRightProduct->addAction(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto detail = weak.lock())
            detail->slipToLeft(dynamic_cast<ui::Button*>(&sender));
    });
    view()->addSubview(m_tapToRightProduct);

    m_addToOrderBtn = std::make_shared<IconButton>(gfx::Rect{826, 585, 143, 34});
    m_addToOrderBtn->addTarget(me, &ProductDetailController::addToOrder, ui::TouchUpInside);
    // setIsInEdit may have been called before the button existed, so the icon is taken from the
    // stored flag here.
    m_addToOrderBtn->setIconType(m_isInEdit ? IconButton::SaveOrder : IconButton::AddToOrder);
    PublicFunction::initializeToButtonHeight34(*m_addToOrderBtn);
    view()->addSubview(m_addToOrderBtn);

    m_compareBtn->setBackgroundImage(SkinManager::skinFromImageName("btn-addcompare.png"), ui::StateNormal);
    m_compareBtn->setBackgroundImage(SkinManager::skinFromImageName("btn-compareAdded.png"), ui::StateSelected);
    m_favBtn->setBackgroundImage(SkinManager::skinFromImageName("btn-addfav.png"), ui::StateNormal);
    m_favBtn->setBackgroundImage(SkinManager::skinFromImageName("btn-favAdded.png"), ui::StateSelected);

    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
    // Comes last because addValues writes to nearly every view made above, including the tag row,
    // the arrows and the order controls.
    addValues();
}

void ProductDetailController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    m_imgIndex = 0;
    // Minus one means that no tag has been tapped yet. Button tags start at 0, so the first tap on
    // any button differs from it and gets through clickOtherTags.
    m_currentIndex = -1;
    view()->setFrame({0, 0, 1024, 638});
    std::weak_ptr<ProductDetailController> weak = self();
    // One recognizer is made for each direction, and its closure remembers which one it serves.
    // Swiping right goes back a product and swiping left goes forward. Both calls leave out the
    // button argument.
    for (unsigned direction : {unsigned(ui::SwipeRight), unsigned(ui::SwipeLeft)}) {
        auto swipe = ui::SwipeGestureRecognizer::make(direction);
        swipe->addAction([weak, direction](ui::GestureRecognizer&) {
            auto detail = weak.lock();
            if (detail && direction == ui::SwipeRight)
                detail->slipToRight();
            else if (detail)
                detail->slipToLeft();
        });
        view()->addGestureRecognizer(swipe);
        m_swipeGestureRecognizers.push_back(swipe);
    }
}

// Replaces the whole description block instead of setting new texts on the old one, because
// ProductDescView builds its inner view once and does not rebuild it when a setter is called. The
// old block is removed first so that the two do not overlap.
void ProductDetailController::showDescription(double height)
{
    if (m_descriptionView)
        m_descriptionView->removeFromSuperview();
    m_descriptionView = std::make_shared<ProductDescView>(gfx::Rect{kDescriptionFrame.origin.x, kDescriptionFrame.origin.y,
                                                                    kDescriptionFrame.size.width, height});
    m_descriptionView->setShortDesc(m_productEntity->product_s_desc);
    m_descriptionView->setLongDesc(m_productEntity->product_l_desc);
    view()->addSubview(m_descriptionView);
}

// Reads everything that hangs on the current product's id and sets the four buttons from it. The
// related and document buttons vanish when there is nothing to open; a missing list and an empty
// one count the same. Compare and favourite appear selected when the database holds an entry for
// the product.
void ProductDetailController::readRelations()
{
    auto store = DataAccessManager::sharedDataModel();
    m_relatedProducts = store->getrelatedProductIDsByProductid(m_productEntity->product_id);
    m_relatedBtn->setHidden(!m_relatedProducts || m_relatedProducts->empty());
    m_productRelateFiles = store->getProductRelatedFilesByProductId(m_productEntity->product_id);
    m_relatedFileBtn->setHidden(m_productRelateFiles.empty());
    m_compareBtn->setSelected(store->getCompareByCompareId(m_productEntity->product_id) != nullptr);
    m_favBtn->setSelected(store->getFavoriteByFavoriteId(m_productEntity->product_id) != nullptr);
}

void ProductDetailController::setCaptions()
{
    m_productNameTittle->setText(Language::stringWithName("NAME") + ":");
    m_skuTittle->setText(Language::stringWithName("SKU") + ":");
    m_priceTittle->setText(Language::stringWithName("PRICE") + ":");
}

// Fills the finished page for the first time. The tag row is built just for a page without a
// living delegate, and stepProduct later uses the presence of tags to decide whether to rebuild
// it.
void ProductDetailController::addValues()
{
    if (m_delegate.expired())
        initTagsScrollView();
    getManyImagesShowData();
    setProductPrice();
    m_tapToLeftProduct->setHidden(m_tag == 0);
    // The right arrow is hidden on the last product: with five products that is m_tag 4, since 4 +
    // 1 equals the count. A single product hides it as well.
    m_tapToRightProduct->setHidden(m_productCount == 1 || m_tag + 1 == m_productCount);
    readRelations();
    setCaptions();
    m_relatedBtn->setBackgroundImage(SkinManager::skinFromImageName("btn-related.png"), ui::StateNormal);
    m_relatedFileBtn->setBackgroundImage(SkinManager::skinFromImageName("btn-materials.png"), ui::StateNormal);
    bool orders = QuoteOrderStore::sharedQuoteOrderStore()->isOrderOnShow();
    // The quantity field, its two buttons and the order button appear or vanish together,
    // depending on whether the order store says orders are on show.
    for (const auto& control : std::vector<std::shared_ptr<ui::View>>{m_deleteBtn, m_countTextField, m_addBtn, m_addToOrderBtn})
        control->setHidden(!orders);
}

void ProductDetailController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    auto title = std::make_shared<ui::Label>(gfx::Rect{0, 5, 1024, 30});
    title->setFont(gfx::Font::named("Helvetica-Bold", 20));
    title->setTextColor(gfx::Color::white());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setBackgroundColor(gfx::Color::clear());
    title->setText(m_productEntity ? m_productEntity->product_name.value_or("") : "");
    navigationItem().setTitleView(title);
}

void ProductDetailController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    flashScrollIndicators();
}

void ProductDetailController::setIsInEdit(bool edit)
{
    m_isInEdit = edit;
    // Before the view is loaded there is no button yet; the flag alone is kept and viewDidLoad
    // picks the icon from it.
    if (m_addToOrderBtn)
        m_addToOrderBtn->setIconType(edit ? IconButton::SaveOrder : IconButton::AddToOrder);
}

void ProductDetailController::setProductPrice()
{
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(m_productEntity->product_id);
    // A product without a price record is shown through this default one, so the code below needs
    // no separate branch for it. The reference is valid because both possible records outlive it.
    kalvoria_product_price_Entity none;
    const auto& record = price ? *price : none;
    m_priceTittle->setHidden(record.isHidden());
    m_priceLabel->setHidden(record.isHidden());
    m_priceLabel->setText(record.strPrice());
    // The label is reused from product to product, so a line struck through the previous price has
    // to go before the discount is examined.
    PublicFunction::removeDeletionLineFromLabel(*m_priceLabel);
    if (record.discount_flag) {
        double width = ui::measureText(m_priceLabel->text(), ui::TextStyle{m_priceLabel->font()}, std::numeric_limits<double>::max(), 40).width;
        auto frame = m_priceLabel->frame();
        // The discount price starts 20 points after the end of the regular price text, not after
        // its label's frame. With the label at x 690 and a text 60 points wide, it begins at 770.
        m_discountprice->setFrame({frame.origin.x + width + 20, frame.origin.y, frame.size.width, frame.size.height});
        m_discountprice->setText(record.strDiscountPrice());
        PublicFunction::addDeletionLineToLabel(*m_priceLabel);
    } else {
        m_discountprice->setText("");
        m_discountprice->setFrame({0, 0, 0, 0});
    }
}

// Rebuilds the thumbnail strip and rereads the image list on the way. The list stays filled even
// when the strip is hidden for fewer than two images, so a single image can still be opened in the
// viewer.
void ProductDetailController::getManyImagesShowData()
{
    for (const auto& view : std::vector(m_manyImagesView->subviews())) {
        if (std::dynamic_pointer_cast<ProductDetailManyImageCell>(view))
            view->removeFromSuperview();
    }
    m_manyImagesArray = DataAccessManager::sharedDataModel()->getManyImageByKeyId(m_productEntity->product_id);
    if (m_manyImagesArray.size() < 2) {
        m_manyImagesView->setHidden(true);
        return;
    }
    m_manyImagesView->setHidden(false);
    auto me = std::static_pointer_cast<ProductDetailManyImageCellDelegate>(self());
    double x = 0;
    for (size_t i = 0; i < m_manyImagesArray.size(); ++i) {
        auto cell = std::make_shared<ProductDetailManyImageCell>(gfx::Rect{x, 0, kCellWidth, 92});
        cell->setIsFocus(i == 0);
        cell->setDelegate(me);
        // The tag holds the position in m_manyImagesArray, which didSelectedManyImage turns back
        // into an index.
        cell->setTag(kThumbTagBase + int(i));
        auto thumb = PublicFunction::getLocalImage(m_manyImagesArray[i]->image_thumb_address.value_or(""), PublicFunction::ProductImage);
        cell->imageView_()->setContentMode(ui::ContentMode::ScaleAspectFit);
        cell->imageView_()->setImage(thumb);
        m_manyImagesView->addSubview(cell);
        x += kCellWidth + 8;
    }
    // The loop adds a gap of 8 after every cell, so the last one is taken off again. Three cells
    // make three widths and two gaps.
    m_manyImagesView->setContentSize({x - 8, m_manyImagesView->frame().size.height});
}

// An index beyond the list, as with a product without images, asks for an image with an empty name
// instead of reading outside the array.
void ProductDetailController::showLargeImage(size_t index)
{
    std::string name = index < m_manyImagesArray.size() ? fullImageOf(*m_manyImagesArray[index]) : "";
    PublicFunction::ImageViewSetImg(m_productImageView, PublicFunction::getLocalImage(name, PublicFunction::ProductImage));
}

// Moves a strip offset to the start of a cell. One step is a cell plus its gap of 8, and the
// offset goes back to the cell it is in unless it is at least half a cell width plus 8 into the
// step. If kCellWidth were 100, the step would be 108: offset 150 is 42 into it and goes back to
// 108, while 170 is 62 into it and goes on to 216. Zero and negative offsets give 0.
double ProductDetailController::snappedStripOffset(double x)
{
    if (x <= 0)
        return 0;
    double step = kCellWidth + 8;
    double n = std::trunc(x / step);
    double rest = x - n * step;
    return rest - 8 < kCellWidth / 2 ? x - rest : x + (step - rest);
}

void ProductDetailController::scrollViewWillEndDragging(ui::ScrollView& scrollView, gfx::Point, gfx::Point& targetContentOffset)
{
    // The tag row has this controller as its delegate too, so the strip has to be told apart by
    // address. Writing to targetContentOffset changes where the drag comes to rest.
    if (&scrollView == m_manyImagesView.get())
        targetContentOffset.x = snappedStripOffset(targetContentOffset.x);
}

void ProductDetailController::didSelectedManyImage(ProductDetailManyImageCell& cell)
{
    int index = cell.tag() - kThumbTagBase;
    // A tap on the image already shown does nothing, which spares a needless fade. The range test
    // covers a tag that does not match an entry of the current list.
    if (index == m_imgIndex || index < 0 || size_t(index) >= m_manyImagesArray.size())
        return;
    m_imgIndex = index;
    auto image = m_productImageView;
    ui::Animation::animate(0.35, 0, ui::AnimationCurve::EaseIn, [image] { image->setAlpha(0); });
    showLargeImage(size_t(index));
    ui::Animation::animate(0.5, 0, ui::AnimationCurve::EaseOut, [image] { image->setAlpha(1); });
    for (const auto& view : m_manyImagesView->subviews()) {
        // Comparing addresses moves the focus to the tapped cell and takes it from all the others
        // in one pass.
        if (auto thumb = std::dynamic_pointer_cast<ProductDetailManyImageCell>(view))
            thumb->setIsFocus(thumb.get() == &cell);
    }
}

// Rebuilds the row of tag buttons for the current product. m_dataArray holds the distinct names in
// the order they were read, and each button's tag is its index in that array, which clickOtherTags
// uses to get the name back.
void ProductDetailController::initTagsScrollView()
{
    m_dataArray.clear();
    for (const auto& tag : DataAccessManager::sharedDataModel()->getTagsByProductID(m_productEntity->product_id)) {
        auto name = tag->tag_name.value_or("");
        if (std::find(m_dataArray.begin(), m_dataArray.end(), name) == m_dataArray.end())
            m_dataArray.push_back(name);
    }
    for (const auto& view : std::vector(m_tagsChooseView->subviews())) {
        if (std::dynamic_pointer_cast<ui::Button>(view))
            view->removeFromSuperview();
    }
    if (m_currentTag) {
        m_dataArray.erase(std::remove(m_dataArray.begin(), m_dataArray.end(), *m_currentTag), m_dataArray.end());
        // The current tag goes to the front, and is put there even if the product does not carry
        // it. With tags A, B, C and current tag C the row reads C, A, B. Erasing it first prevents
        // a second C.
        m_dataArray.insert(m_dataArray.begin(), *m_currentTag);
    }
    std::weak_ptr<ProductDetailController> weak = self();
    double x = 0;
    double widths = 0;
    auto font = gfx::Font::systemFont(14);
    auto normal = PublicFunction::resizeImage(BundleImage::named("catalog_tag.png"), {1, 15, 1, 15});
    auto selected = PublicFunction::resizeImage(BundleImage::named("catalog_tag_selected.png"), {1, 15, 1, 15});
    for (size_t i = 0; i < m_dataArray.size(); ++i) {
        const auto& name = m_dataArray[i];
        // A blank name gets no button but keeps its place in m_dataArray, so the indexes of the
        // names after it still match their buttons.
        if (name.empty())
            continue;
        double width = 90;
        double textWidth = ui::measureText(name, ui::TextStyle{font}, std::numeric_limits<double>::max(), 30).width;
        // A text up to 50 points wide gets the standard button of 90; a wider one gets its own
        // width plus 20, so 80 becomes 100.
        if (textWidth > 50)
            width = textWidth + 20;
        auto button = makeButton({x, 0, width, 35});
        button->setTag(int(i));
        button->setSelected(m_currentTag && name == *m_currentTag);
        button->setTitle(name, ui::StateNormal);
        button->titleLabel()->setFont(font);
        button->setTitleColor(gfx::Color::black().withAlpha(0.8), ui::StateNormal);
        button->setBackgroundImage(normal, ui::StateNormal);
        button->setBackgroundImage(selected, ui::StateSelected);
        button->setBackgroundColor(gfx::Color::clear());
        button->addAction(ui::TouchUpInside, [weak](ui::Control& sender) {
            if (auto detail = weak.lock())
                detail->clickOtherTags(sender);
        });
        m_tagsChooseView->addSubview(button);
        x += width + 10;
        widths += width;
    }
    double rowWidth = m_tagsChooseView->frame().size.width;
    // The sum of the button widths, without gaps, decides between the row's width and the full
    // run. Three buttons of 90 give 270, below 349, so the content is 349 wide; four give 360, so
    // x is used, which is 400 with the gaps.
    m_tagsChooseView->setContentSize({widths < rowWidth ? rowWidth : x, 0});
    m_tagsChooseView->setHidden(false);
}

void ProductDetailController::clickOtherTags(ui::Control& sender)
{
    // A second tap on the chosen tag is dropped, so the same notification is not posted twice in a
    // row.
    if (sender.tag() == m_currentIndex || sender.tag() < 0 || size_t(sender.tag()) >= m_dataArray.size())
        return;
    m_currentIndex = sender.tag();
    for (const auto& view : m_tagsChooseView->subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
            button->setSelected(false);
    }
    sender.setSelected(true);
    std::string name = m_dataArray[size_t(sender.tag())];
    auto& center = core::NotificationCenter::defaultCenter();
    // In state 0 the change of the master view is posted first, so its observers are called ahead
    // of those that receive the chosen tag.
    if (MasterViewController::getCurrentState() == 0)
        center.post("changeMasterViewState");
    center.post("detailOnClickTagListener", name);
}

// Counts down to 1 and no further: "5" becomes "4", while "1" is left as it is.
void ProductDetailController::deleteCount()
{
    long long value = ConfigManager::intValue(m_countTextField->text());
    if (value >= 2)
        m_countTextField->setText(std::to_string(value - 1));
}

// Sets no upper limit itself; checkedQuantity compares the number with kMaxQuantity when the order
// button is pressed.
void ProductDetailController::addCount()
{
    m_countTextField->setText(std::to_string(ConfigManager::intValue(m_countTextField->text()) + 1));
}

void ProductDetailController::textFieldDidBeginEditing(ui::TextField&)
{
    // A keyboard already up moves the screen now; one that comes says so when it does.
    if (auto window = view()->window())
        liftAboveKeyboard(window->coveredKeyboardFrame());
}

void ProductDetailController::keyboardWillShow(const core::Notification& notification)
{
    // The notification concerns any keyboard that appears, so it is ignored unless the quantity
    // field is the one being edited.
    if (!m_countTextField || !m_countTextField->isEditing())
        return;
    // The pointer form of any_cast gives null instead of throwing when the notification carries
    // another type. An empty rectangle is then passed on.
    const auto* info = std::any_cast<ui::KeyboardInfo>(&notification.object);
    liftAboveKeyboard(info ? info->frameEnd : gfx::Rect {});
}

// Shifts the whole page up by the amount keyboardCoverage returns for the given keyboard frame.
// Without a superview the lift is 0.
void ProductDetailController::liftAboveKeyboard(gfx::Rect keyboard)
{
    auto content = view();
    auto frame = content->frame();
    auto superview = content->superview();
    // The overlap is worked out from the page's place at rest, not from where it stands now. A
    // second call while the page is already raised therefore gives the same lift instead of adding
    // to it.
    gfx::Rect resting {0, 0, frame.size.width, frame.size.height};
    double lift = superview ? ui::keyboardCoverage(superview->convertRectTo(resting, nullptr), keyboard, kKeyboardLift) : 0;
    // Both the start of editing and the keyboard notification can lead here with the same frame;
    // the second call then has nothing left to animate.
    if (frame.origin.y == -lift)
        return;
    ui::Animation::beginAnimations("ResizeForKeyBoard");
    ui::Animation::setAnimationDuration(0.25);
    content->setFrame({0, -lift, frame.size.width, frame.size.height});
    ui::Animation::commitAnimations();
}

void ProductDetailController::textFieldDidEndEditing(ui::TextField&)
{
    auto content = view();
    ui::Animation::beginAnimations("ResizeForKeyboard");
    ui::Animation::setAnimationDuration(0.25);
    auto frame = content->frame();
    content->setFrame({0, 0, frame.size.width, frame.size.height});
    ui::Animation::commitAnimations();
}

void ProductDetailController::alert(const std::string& key)
{
    auto box = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName(key),
                                               std::weak_ptr<ui::AlertViewDelegate>{}, Language::stringWithName("OK"));
    box->show();
}

// Returns the typed quantity, or nothing after telling the user why. Numbers below 1 and texts
// that are not numeric get the same message.
std::optional<int> ProductDetailController::checkedQuantity()
{
    const std::string& text = m_countTextField->text();
    long long quantity = ConfigManager::intValue(text);
    if (quantity < 1 || !NumericInputValidator::isNumericText(text)) {
        alert("PLEASEINPUTAPOSITIVENUMBER");
        return std::nullopt;
    }
    if (quantity > kMaxQuantity) {
        // Too large a number is replaced by the maximum in the field, yet nothing is returned, so
        // the user sees the changed quantity and has to press the button again. The comparison is
        // made on the long long, before the value is narrowed to int.
        m_countTextField->setText(std::to_string(kMaxQuantity));
        alert("ORDEROVERMAX");
        return std::nullopt;
    }
    return int(quantity);
}

// Ends editing, checks the quantity and then takes one of two ways. While an order line is being
// edited, the changed record goes back to the delegate; otherwise the product is added to an
// order. The product is read again first, so that the order uses the current record and not the
// one loaded with the page.
void ProductDetailController::addToOrder()
{
    (void)m_countTextField->resignFirstResponder();
    auto quantity = checkedQuantity();
    if (!quantity)
        return;
    auto fresh = DataAccessManager::sharedDataModel()->getProductByProductId(m_productID);
    if (m_isInEdit) {
        // A line whose product can no longer be read is still saved from the opener's record.
        auto record = std::make_shared<kalvoria_product_Entity>(fresh ? *fresh : *m_productEntity);
        record->count = *quantity;
        record->attributes = m_attributeView->attributes();
        if (auto delegate = m_delegate.lock()) {
            // The line is saved under m_itemIndex before the delegate is asked to go back. If the
            // delegate no longer exists, neither call is made.
            delegate->saveOrderItem(record, m_itemIndex);
            delegate->back();
        }
        return;
    }
    if (!fresh) {
        std::make_shared<UIToast>()->show(Language::stringWithName("FAILED"));
        return;
    }
    // The page takes over the fresh record, and the callback below hands that member on once the
    // currency question is settled. The weak pointer lets the callback do nothing if the page has
    // gone by then.
    m_productEntity = fresh;
    std::weak_ptr<ProductDetailController> weak = self();
    m_orderAdder->askCurrencyThen(*fresh, [weak] {
        if (auto detail = weak.lock())
            detail->addProductToOrder(detail->m_productEntity);
    });
}

// Checks the attributes and adds a copy of the product with the chosen count and values. The first
// attribute that offers choices but has no value stops the order: a toast names the problem and a
// frame marks the place.
void ProductDetailController::addProductToOrder(const std::shared_ptr<kalvoria_product_Entity>& product)
{
    // Only an attribute that offers choices needs a value.
    const auto& attributes = m_attributeView->attributeAry();
    for (size_t i = 0; i < attributes.size(); ++i) {
        const auto& attribute = attributes[i];
        bool choices = attribute->attributeList && !attribute->attributeList->empty();
        if (choices && !attribute->attributeValue) {
            std::make_shared<UIToast>()->show(Language::stringWithName("CHOOSEATTRIBUTE"));
            showMissingAttributeBox(i);
            return;
        }
    }
    auto quantity = ConfigManager::intValue(m_countTextField->text());
    auto record = std::make_shared<kalvoria_product_Entity>(*product);
    record->count = int(quantity);
    record->attributes = m_attributeView->attributes();
    (void)OrderAdder::addAndToast(record);
}

void ProductDetailController::showMissingAttributeBox(size_t index)
{
    // The attributes stand in two columns, 198 points apart, in rows of 78. Index 0 is framed at
    // 605, 397, index 1 at 803, 397 and index 3 at 803, 475. The numbers have to follow the
    // position of m_attributeView and the layout of its cells.
    m_missingAttributeBox = PublicFunction::flashFrame(*view(), {double(index % 2) * 198 + 605, double(index / 2) * 78 + 397, 180, 80}, kAccent);
}

// Works as a toggle whose direction comes from the database, not from the button's look. An entry
// that exists is removed, a missing one is saved.
void ProductDetailController::productCompare()
{
    auto store = DataAccessManager::sharedDataModel();
    int id = m_productEntity->product_id;
    if (store->getCompareByCompareId(id)) {
        bool removed = store->deleteSingleCompareByCompareId(id);
        std::make_shared<UIToast>()->show(Language::stringWithName(removed ? "PRODUCTREMOVEDFROMCOMPARSION" : "FAILED"));
        // The button follows the outcome: a failed removal leaves it selected, because the entry
        // is still stored.
        m_compareBtn->setSelected(!removed);
    } else if (store->saveToDatabaseCompare(id, m_productEntity->product_sku, m_productEntity->product_name)) {
        m_compareBtn->setSelected(true);
        std::make_shared<UIToast>()->show(Language::stringWithName("PRODUCTADDEDTOCOMSUCCESS"));
    } else {
        std::make_shared<UIToast>()->show(Language::stringWithName("FAILED"));
    }
}

// The same toggle as productCompare, applied to the favourites. The SKU and name are stored with
// the id when an entry is saved.
void ProductDetailController::addProductToFavorite()
{
    auto store = DataAccessManager::sharedDataModel();
    int id = m_productEntity->product_id;
    if (store->getFavoriteByFavoriteId(id)) {
        bool removed = store->deleteSingleFavoriteByFavoriteId(id);
        std::make_shared<UIToast>()->show(Language::stringWithName(removed ? "PRODUCTREMOVEDFROMFAVORITE" : "FAILED"));
        m_favBtn->setSelected(!removed);
    } else if (store->saveToDatabaseFavorite(id, m_productEntity->product_sku, m_productEntity->product_name)) {
        m_favBtn->setSelected(true);
        std::make_shared<UIToast>()->show(Language::stringWithName("PRODUCTADDEDTOFAVSUCCESS"));
    } else {
        std::make_shared<UIToast>()->show(Language::stringWithName("FAILED"));
    }
}

// Moves by step within the browse list and reports whether it moved. The target has to lie within
// both the count and the array; otherwise nothing changes. The entity, id, tags and title change
// at once, while the rest of the page is refilled either immediately with a transition or after a
// delay.
bool ProductDetailController::stepProduct(int step, bool delayRefresh)
{
    int target = m_tag + step;
    if (target < 0 || target >= m_productCount || size_t(target) >= m_productArray.size())
        return false;
    m_productEntity = m_productArray[size_t(target)];
    m_productID = m_productEntity->product_id;
    if (!m_dataArray.empty() || m_tagsChooseView->subviews().size() > 0) {
        initTagsScrollView();
        // The rebuilt row numbers its buttons afresh, so the old index may now belong to another
        // tag. Resetting it lets the first tap on any button through.
        m_currentIndex = -1;
    }
    if (delayRefresh) {
        std::weak_ptr<ProductDetailController> weak = self();
        // Between now and the timer the page still shows the old product's values although
        // m_productEntity is already the new one. Code that runs in between has to read what it
        // needs itself, as changeProduct does with the images.
        m_delayedRefresh = core::RunLoop::main().after(kChangeProductRefreshDelay, [weak] {
            if (auto detail = weak.lock())
                detail->refreshData();
        });
    } else {
        auto transition = std::make_shared<ui::Transition>();
        transition->duration = 0.4;
        // Going back reveals the page from the left and going forward moves it in from the right,
        // so the motion matches the direction of browsing.
        transition->type = step < 0 ? ui::TransitionType::Reveal : ui::TransitionType::MoveIn;
        transition->subtype = step < 0 ? ui::TransitionSubtype::FromLeft : ui::TransitionSubtype::FromRight;
        transition->curve = step < 0 ? ui::AnimationCurve::EaseIn : ui::AnimationCurve::EaseOut;
        view()->layer()->addAnimation(transition, step < 0 ? "kPagePushFromLeft" : "kPagePushFromRight");
        refreshData();
    }
    m_tag = target;
    // Has to follow the change of m_tag, from which the position in the title is computed.
    refreshTitle();
    return true;
}

// Goes to the previous product. A null sender stands for a swipe; a button is accepted just when
// it is the left arrow.
void ProductDetailController::slipToRight(const ui::Button* sender)
{
    if (sender && sender != m_tapToLeftProduct.get())
        return;
    // Leaving a position makes the opposite arrow useful again, unless there is a single product.
    // The left arrow is settled after the step, when m_tag has its new value.
    if (m_productCount != 1)
        m_tapToRightProduct->setHidden(false);
    if (m_tag == 0) {
        std::make_shared<UIToast>()->show(Language::stringWithName("FIRSTPRODUCTREACHED"));
        return;
    }
    (void)stepProduct(-1, false);
    m_tapToLeftProduct->setHidden(m_tag == 0);
}

// The mirror image of slipToRight: it goes to the next product and accepts the right arrow alone
// as a button. With five products, m_tag 4 brings the toast, and a step from 3 to 4 hides the
// right arrow.
void ProductDetailController::slipToLeft(const ui::Button* sender)
{
    if (sender && sender != m_tapToRightProduct.get())
        return;
    if (m_productCount != 1)
        m_tapToLeftProduct->setHidden(false);
    if (m_tag + 1 >= m_productCount) {
        std::make_shared<UIToast>()->show(Language::stringWithName("LASTPRODUCTREACHED"));
        return;
    }
    (void)stepProduct(1, false);
    m_tapToRightProduct->setHidden(m_tag + 1 == m_productCount);
}

// Refills the existing views from m_productEntity after a change of product. The quantity goes
// back to 1 and the image index to 0, so nothing chosen for the previous product carries over. A
// page whose view is not loaded is left alone, since viewDidLoad will fill it.
void ProductDetailController::refreshData()
{
    if (!isViewLoaded())
        return;
    readRelations();
    m_productNameLabel->setNumberOfLines(0);
    m_productNameLabel->setText(m_productEntity->product_name.value_or(""));
    setProductPrice();
    m_skuLabel->setText(m_productEntity->product_sku.value_or(""));
    m_skuTittle->setHidden(!m_productEntity->product_sku || m_productEntity->product_sku->empty());
    m_countTextField->setText("1");
    // showLargeImage takes its name from this list, so the list has to be read before the call
    // below.
    m_manyImagesArray = DataAccessManager::sharedDataModel()->getManyImageByKeyId(m_productEntity->product_id);
    showLargeImage(0);
    m_imgIndex = 0;
    showDescription(kRefreshedDescriptionHeight);
    m_attributeView->setAttributeAry(DataAccessManager::sharedDataModel()->getProductAttributeByProductId(m_productEntity->product_id));
    getManyImagesShowData();
    flashScrollIndicators();
}

// Takes over the list to page through and finds the current product in it by id. If the product is
// absent, the previous list and position remain. Null entries are passed over in the search.
void ProductDetailController::setBrowseList(RecordList<kalvoria_product_Entity> products)
{
    auto place = std::ranges::find_if(products, [&](const auto& product) { return product && product->product_id == m_productID; });
    if (place == products.end())
        return;
    // The position has to be computed before the list is moved away on the next line, while the
    // iterator still belongs to products.
    m_tag = int(place - products.begin());
    m_productArray = std::move(products);
    m_productCount = int(m_productArray.size());
    if (isViewLoaded()) {
        m_tapToLeftProduct->setHidden(m_tag == 0);
        m_tapToRightProduct->setHidden(m_productCount == 1 || m_tag + 1 == m_productCount);
    }
    refreshTitle();
}

void ProductDetailController::refreshTitle()
{
    if (!m_lblTitle || !m_productEntity)
        return;
    // m_tag counts from 0 and the title from 1, so m_tag 2 in a list of twelve reads "( 3 of 12 )"
    // after the name.
    m_lblTitle->setText(m_productEntity->product_name.value_or("") + "  ( " + std::to_string(m_tag + 1) + " of "
                        + std::to_string(m_productArray.size()) + " )");
}

void ProductDetailController::flashScrollIndicators()
{
    for (const auto& scroll : {m_tagsChooseView, std::static_pointer_cast<ui::ScrollView>(m_descriptionView), m_manyImagesView}) {
        // The list can hold null pointers when the views have not been created yet, and those are
        // skipped.
        if (scroll)
            scroll->flashScrollIndicators();
    }
}

// Pages the product from the image viewer and brings the viewer up to date. Direction 1 goes back
// and 2 goes forward; any other value changes no product but still refreshes the viewer. At either
// end of the list there is no step and, unlike with the slip methods, no toast.
void ProductDetailController::changeProduct(int direction)
{
    bool changed = false;
    if (direction == 1) {
        if (m_productCount != 1)
            m_tapToRightProduct->setHidden(false);
        if (m_tag != 0)
            changed = stepProduct(-1, true);
        m_tapToLeftProduct->setHidden(m_tag == 0);
    } else if (direction == 2) {
        if (m_productCount != 1)
            m_tapToLeftProduct->setHidden(false);
        if (m_tag + 1 < m_productCount)
            changed = stepProduct(1, true);
        m_tapToRightProduct->setHidden(m_tag + 1 == m_productCount);
    }
    // stepProduct was asked for a delayed refresh, so refreshData has not yet loaded the new
    // product's images. They are read here so that the viewer does not receive the old ones.
    m_manyImagesArray = DataAccessManager::sharedDataModel()->getManyImageByKeyId(m_productID);
    if (!m_imageController)
        return;
    std::vector<std::string> images;
    for (const auto& image : m_manyImagesArray)
        images.push_back(fullImageOf(*image));
    m_imageController->setImagesArray(images);
    m_imageController->setProductEntity(m_productEntity);
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(m_productEntity->product_id);
    m_imageController->setProductPrice(price ? price->strPrice() : "");
    m_imageController->setProductDiscountPrice(price && price->discount_flag ? price->strDiscountPrice() : "");
    m_imageController->setProductTitle(m_lblTitle ? m_lblTitle->text() : "");
    // A new product starts at its first image, while without a step the viewer stays on the image
    // chosen on the page.
    m_imageController->setTag(changed ? 0 : m_imgIndex);
    // The viewer's arrows copy the page's, which were settled above for the new position, so both
    // agree about the ends of the list.
    m_imageController->btnLeft()->setHidden(m_tapToLeftProduct->isHidden());
    m_imageController->btnRight()->setHidden(m_tapToRightProduct->isHidden());
}

void ProductDetailController::onClickImage()
{
    (void)m_countTextField->resignFirstResponder();
    std::vector<std::string> images;
    for (const auto& image : m_manyImagesArray)
        images.push_back(fullImageOf(*image));
    // Without any image there is nothing to show, so no viewer is created.
    if (images.empty())
        return;
    m_imageController = std::make_shared<ProductDetailImageController>("ProductDetailImageController");
    m_imageController->setDelegate(std::static_pointer_cast<PopControllerDelegate>(self()));
    m_imageController->setDetailDelegate(std::static_pointer_cast<DetailImageDelegate>(self()));
    m_imageController->setImagesArray(images);
    m_imageController->setProductEntity(m_productEntity);
    m_imageController->setProductPrice(m_priceLabel->text());
    m_imageController->setProductDiscountPrice(m_discountprice->text());
    m_imageController->setProductTitle(m_lblTitle ? m_lblTitle->text() : "");
    // The viewer opens at the image selected in the thumbnail strip.
    m_imageController->setTag(m_imgIndex);
    m_imageController->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    // The catalogue tab presents the viewer if it can be found; otherwise this controller does so
    // itself. dismissPopController asks the viewer for its presenter and so copes with either.
    auto presenter = catalogueTab();
    (presenter ? presenter : sharedFromThis())->presentViewController(m_imageController, true);
    m_imageController->btnLeft()->setHidden(m_tapToLeftProduct->isHidden());
    m_imageController->btnRight()->setHidden(m_tapToRightProduct->isHidden());
}

void ProductDetailController::RelatedBtnClicked()
{
    auto panel = std::make_shared<RelatedProductViewcontroller>("RelatedProductViewcontroller");
    // The list is optional, and a missing one is passed on as an empty list.
    panel->setRelatedArray(m_relatedProducts.value_or(RecordList<kalvoria_product_Entity>{}));
    panel->setDelegate(std::static_pointer_cast<PopControllerDelegate>(self()));
    if (auto navigation = rootNavigation())
        navigation->pushViewController(panel, true);
}

void ProductDetailController::RelatedFileBtnClicked()
{
    auto panel = std::make_shared<ProductRelatedFileController>("ProductRelatedFileController");
    panel->setLibraryFileArray(m_productRelateFiles);
    panel->setDelegate(std::static_pointer_cast<PopControllerDelegate>(self()));
    if (auto navigation = rootNavigation())
        navigation->pushViewController(panel, true);
}

void ProductDetailController::dismissPopController(bool animated)
{
    // The viewer is closed by whichever controller presented it.
    auto viewer = m_imageController;
    // The presenter is asked to dismiss just when the viewer is what it currently presents.
    // m_imageController keeps pointing to the viewer after it has closed, so a set pointer alone
    // does not prove that it is on screen.
    if (auto presenter = viewer ? viewer->presentingViewController() : nullptr; presenter && presenter->presentedViewController() == viewer)
        presenter->dismissViewController(animated);
    // A stack with a single controller is left as it is, so the root can't be popped.
    if (auto navigation = rootNavigation(); navigation && navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
}

// Renews the texts this page has set itself and passes the change on to the order button, the
// description and the attributes. It uses these views directly, so the page has to be loaded.
void ProductDetailController::updateLanguage(BaseViewController&)
{
    setCaptions();
    m_addToOrderBtn->reloadText();
    m_descriptionView->updateLanguage();
    // Refilling the chooser clears it: the values held before are put back.
    RecordList<product_attribute_cell_Entity> held;
    for (const auto& attribute : m_attributeView->attributeAry()) {
        if (attribute->attributeValue)
            held.push_back(std::make_shared<product_attribute_cell_Entity>(*attribute));
    }
    m_attributeView->setAttributeAry(DataAccessManager::sharedDataModel()->getProductAttributeByProductId(m_productEntity->product_id));
    m_attributeView->setAttributeValues(held);
}
