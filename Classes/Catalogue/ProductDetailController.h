#pragma once

#include "Classes/Catalogue/DetailImageDelegate.h"
#include "Classes/Catalogue/ProductDetailDelegate.h"
#include "Classes/Catalogue/ProductDetailManyImageCell.h"
#include "Classes/Common/BaseViewController.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_image_Entity.h"
#include "Database/Records/kalvoria_library_files_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/ScrollViewDelegate.h"
#include "Platform/UI/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IconButton;
class OrderAdder;
class ProductAttributeView;
class ProductDescView;
class ProductDetailImageController;
namespace ui {
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
class Layer;
class ScrollView;
class TextField;
}

// One product on its own screen: name, SKU, price with its discount, the large image with a strip
// of thumbnails, the description block, the attribute chooser, the tags, related products and
// documents, compare and favourite toggles, a quantity and the add-to-order button. Opened by the
// catalogue with a browse list (arrows and swipes move through it), by the inventory for one
// product, and by the order screen to view a product or to edit one order line, which it hands
// back through ProductDetailDelegate.
//
// Rules:
// - It writes only the compare and favourite lists; adding goes through the quote order store,
//   always with a record of its own.
// - A quantity is checked the same way for adding and for saving an edited line.
// - Main thread only; the delayed refresh after a change from the image viewer holds the screen
//   weakly.
class ProductDetailController : public BaseViewController,
                                public ProductDetailManyImageCellDelegate,
                                public ui::ScrollViewDelegate,
                                public ui::TextFieldDelegate,
                                public DetailImageDelegate {
public:
    static constexpr int kMaxQuantity = 1000000;
    static constexpr int kThumbTagBase = 100;
    static constexpr double kCellWidth = 120;
    static constexpr gfx::Rect kDescriptionFrame{620, 175, 352, 137};
    static constexpr double kRefreshedDescriptionHeight = 117;
    static constexpr double kChangeProductRefreshDelay = 0.3;
    // While the quantity is edited the screen moves up by the part of it that the keyboard
    // covers, never more than this: nothing for a physical keyboard.
    static constexpr double kKeyboardLift = 292;

    ProductDetailController();
    // The search result path names the product before anything else.
    explicit ProductDetailController(int productId);
    ~ProductDetailController() override;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;

    // Opener's setters.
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
    // A longer list of the same order to browse: the product shown keeps its place in it, and the
    // title and arrows count the new list.
    void setBrowseList(RecordList<kalvoria_product_Entity> products);
    const std::shared_ptr<ui::Label>& lblTitle() const { return m_lblTitle; }
    void setLblTitle(std::shared_ptr<ui::Label> title) { m_lblTitle = std::move(title); }
    const std::vector<std::string>& _dataArray() const { return m_dataArray; }
    void set_dataArray(std::vector<std::string> tags) { m_dataArray = std::move(tags); }
    const std::optional<std::string>& _currentTag() const { return m_currentTag; }
    void set_currentTag(std::optional<std::string> tag) { m_currentTag = std::move(tag); }
    void setDelegate(std::weak_ptr<ProductDetailDelegate> delegate) { m_delegate = std::move(delegate); }
    bool isInEdit() const { return m_isInEdit; }
    void setIsInEdit(bool edit);
    int itemIndex() const { return m_itemIndex; }
    void setItemIndex(int index) { m_itemIndex = index; }

    // Actions.
    void deleteCount();
    void addCount();
    void productCompare();
    void addProductToFavorite();
    void RelatedBtnClicked();
    void RelatedFileBtnClicked();
    void addToOrder();
    void addProductToOrder(const std::shared_ptr<kalvoria_product_Entity>& product);
    void slipToRight(const ui::Button* sender = nullptr);
    void slipToLeft(const ui::Button* sender = nullptr);
    void onClickImage();
    void clickOtherTags(ui::Control& sender);

    void refreshData();
    void refreshTitle();
    void flashScrollIndicators();
    void changeProduct(int direction) override;
    void dismissPopController(bool animated) override;
    void didSelectedManyImage(ProductDetailManyImageCell& cell) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void keyboardWillShow(const core::Notification& notification);
    void scrollViewWillEndDragging(ui::ScrollView& scrollView, gfx::Point velocity, gfx::Point& targetContentOffset) override;
    // Where a drag of the strip comes to rest: on a cell boundary.
    static double snappedStripOffset(double x);

    // Controls.
    const std::shared_ptr<ui::Label>& productNameLabel() const { return m_productNameLabel; }
    const std::shared_ptr<ui::Label>& skuTittle() const { return m_skuTittle; }
    const std::shared_ptr<ui::Label>& skuLabel() const { return m_skuLabel; }
    const std::shared_ptr<ui::Label>& priceTittle() const { return m_priceTittle; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<ui::Label>& discountprice() const { return m_discountprice; }
    const std::shared_ptr<ui::View>& productImageView() const { return m_productImageView; }
    const std::shared_ptr<ui::ScrollView>& manyImagesView() const { return m_manyImagesView; }
    const RecordList<kalvoria_image_Entity>& manyImagesArray() const { return m_manyImagesArray; }
    int imgIndex() const { return m_imgIndex; }
    const std::shared_ptr<ProductAttributeView>& attributeView() const { return m_attributeView; }
    const std::shared_ptr<ui::Button>& relatedBtn() const { return m_relatedBtn; }
    const std::shared_ptr<ui::Button>& relatedFileBtn() const { return m_relatedFileBtn; }
    const std::shared_ptr<ui::Button>& compareBtn() const { return m_compareBtn; }
    const std::shared_ptr<ui::Button>& favBtn() const { return m_favBtn; }
    const std::shared_ptr<ui::Button>& deleteBtn() const { return m_deleteBtn; }
    const std::shared_ptr<ui::TextField>& countTextField() const { return m_countTextField; }
    const std::shared_ptr<ui::Button>& addBtn() const { return m_addBtn; }
    const std::shared_ptr<IconButton>& addToOrderBtn() const { return m_addToOrderBtn; }
    const std::shared_ptr<ui::ScrollView>& _tagsChooseView() const { return m_tagsChooseView; }
    int currentIndex() const { return m_currentIndex; }
    const std::shared_ptr<ui::Button>& _tapToLeftProduct() const { return m_tapToLeftProduct; }
    const std::shared_ptr<ui::Button>& _tapToRightProduct() const { return m_tapToRightProduct; }
    std::vector<std::shared_ptr<ui::GestureRecognizer>>& swipeGestureRecognizers() { return m_swipeGestureRecognizers; }
    const std::shared_ptr<ProductDetailImageController>& imageController() const { return m_imageController; }
    const std::optional<RecordList<kalvoria_product_Entity>>& relatedProducts() const { return m_relatedProducts; }
    const RecordList<kalvoria_library_files_Entity>& productRelateFiles() const { return m_productRelateFiles; }
    const std::shared_ptr<ProductDescView>& descriptionView() const { return m_descriptionView; }
    const std::shared_ptr<ui::Layer>& missingAttributeBox() const { return m_missingAttributeBox; }

private:
    void liftAboveKeyboard(gfx::Rect keyboard);
    std::shared_ptr<ProductDetailController> self();
    void addValues();
    void setProductPrice();
    void getManyImagesShowData();
    void initTagsScrollView();
    void showLargeImage(size_t index);
    void showDescription(double height);
    void readRelations();
    void setCaptions();
    void showMissingAttributeBox(size_t index);
    // The quantity the field holds when it passes the numeric rule, at least 1 and at most the
    // cap; otherwise the alert that says why (the field then shows the cap when it was above it).
    std::optional<int> checkedQuantity();
    // Moves to the product before (-1) or after (+1) in the browse list; false at either end.
    bool stepProduct(int step, bool delayRefresh);
    void alert(const std::string& key);
    static std::shared_ptr<ui::Button> makeButton(gfx::Rect frame);

    std::shared_ptr<ui::Label> m_productNameTittle;
    std::shared_ptr<ui::Label> m_productNameLabel;
    std::shared_ptr<ui::Label> m_skuTittle;
    std::shared_ptr<ui::Label> m_skuLabel;
    std::shared_ptr<ui::Label> m_priceTittle;
    std::shared_ptr<ui::Label> m_priceLabel;
    std::shared_ptr<ui::Label> m_discountprice;
    std::shared_ptr<ui::View> m_productImageView;
    std::shared_ptr<ui::ScrollView> m_manyImagesView;
    int m_productID = 0;
    std::shared_ptr<kalvoria_product_Entity> m_productEntity;
    RecordList<kalvoria_product_Entity> m_productArray;
    RecordList<kalvoria_image_Entity> m_manyImagesArray;
    int m_tag = 0;
    int m_imgIndex = 0;
    int m_productCount = 0;
    std::shared_ptr<ProductAttributeView> m_attributeView;
    std::shared_ptr<ui::Button> m_relatedBtn;
    std::shared_ptr<ui::Button> m_relatedFileBtn;
    std::shared_ptr<ui::Button> m_compareBtn;
    std::shared_ptr<ui::Button> m_favBtn;
    std::shared_ptr<ui::Button> m_deleteBtn;
    std::shared_ptr<ui::TextField> m_countTextField;
    std::shared_ptr<ui::Button> m_addBtn;
    std::shared_ptr<IconButton> m_addToOrderBtn;
    std::shared_ptr<ui::ScrollView> m_tagsChooseView;
    std::vector<std::string> m_dataArray;
    std::optional<std::string> m_currentTag;
    int m_currentIndex = -1;
    std::shared_ptr<ui::Button> m_tapToLeftProduct;
    std::shared_ptr<ui::Button> m_tapToRightProduct;
    std::shared_ptr<ui::Label> m_lblTitle;
    std::vector<std::shared_ptr<ui::GestureRecognizer>> m_swipeGestureRecognizers;
    std::shared_ptr<ProductDetailImageController> m_imageController;
    std::optional<RecordList<kalvoria_product_Entity>> m_relatedProducts;
    RecordList<kalvoria_library_files_Entity> m_productRelateFiles;
    bool m_isInEdit = false;
    int m_itemIndex = 0;
    std::weak_ptr<ProductDetailDelegate> m_delegate;
    std::shared_ptr<ProductDescView> m_descriptionView;
    std::shared_ptr<ui::Layer> m_missingAttributeBox;
    std::shared_ptr<OrderAdder> m_orderAdder;
    core::TimerHandle m_delayedRefresh;
};
