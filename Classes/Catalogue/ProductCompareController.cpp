/*
 * Builds the comparison columns from the compare entries and keeps the screen, the array and the
 * database in step. An entry's position in m_compareProductsArray links the parts: a column and
 * its close button carry it as kColumnTagBase plus index, and the handlers subtract the base to
 * get back to the entry. getCompareShowData rebuilds the columns from the array, so a removal
 * changes the database first, then the array, then rebuilds and tells the delegate. Product
 * records are read through productAt when needed instead of being held here. Set the array before
 * the view loads, or call getCompareShowData after setting it.
 */
#include "Classes/Catalogue/ProductCompareController.h"

#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/UIToast.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextView.h"

#include <algorithm>

ProductCompareController::ProductCompareController(std::string nibName)
    : PopBaseController(std::move(nibName))
    , m_orderAdder(OrderAdder::make({{400, 250}, false}))
{
}

void ProductCompareController::viewDidLoad()
{
    PopBaseController::viewDidLoad();
    auto me = std::static_pointer_cast<ProductCompareController>(sharedFromThis());
    view()->setBackgroundColor(gfx::Color::white());
    lblTittle()->setText(Language::stringWithName("PRODUCTCOMPARISON"));
    m_compareScrollView = std::make_shared<ui::ScrollView>(gfx::Rect{260, 55, 720, 600});
    view()->addSubview(m_compareScrollView);
    m_removeAllBtn = std::make_shared<ui::Button>(gfx::Rect{20, 5, 100, 34}, ui::ButtonType::Custom);
    PublicFunction::initializeToButtonHeight34(*m_removeAllBtn);
    m_removeAllBtn->addTarget(me, &ProductCompareController::removeAll, ui::TouchUpInside);
    view()->addSubview(m_removeAllBtn);
    // The y values of the rows of the columns' fields as they stand on screen.
    auto caption = [this](double y, bool price) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{30, y, 230, 40});
        label->setBackgroundColor(gfx::Color::clear());
        if (price) {
            label->setFont(gfx::Font::boldSystemFont(20));
            label->setTextColor(gfx::Color::rgb255(176, 48, 96));
        }
        view()->addSubview(label);
        return label;
    };
    m_nameLabel = caption(263, false);
    m_priceLabel = caption(321, true);
    m_SKULabel = caption(382, false);
    m_descriptionLabel = caption(440, false);
    // setCaptions dereferences the button and the four row labels, so it must come after all of
    // them are created. updateLanguage relies on the same members and therefore needs a loaded
    // view.
    setCaptions();
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
    getCompareShowData();
}

void ProductCompareController::setCaptions()
{
    m_removeAllBtn->setTitle(Language::stringWithName("REMOVEALL"), ui::StateNormal);
    m_nameLabel->setText(Language::stringWithName("NAME") + ":");
    m_priceLabel->setText(Language::stringWithName("PRICE") + ":");
    m_SKULabel->setText(Language::stringWithName("SKU") + ":");
    m_descriptionLabel->setText(Language::stringWithName("DESCRIPTION") + ":");
}

void ProductCompareController::updateLanguage(BaseViewController&)
{
    PopBaseController::updateLanguage();
    lblTittle()->setText(Language::stringWithName("PRODUCTCOMPARISON"));
    setCaptions();
}

// Finds a column by its tag, not by its place among the subviews, since the scroll view may hold
// other views too. Index 2 looks for tag 4002. The result is null when no view has that tag or
// when the tagged view is not a CompareCell.
std::shared_ptr<CompareCell> ProductCompareController::columnAt(int index) const
{
    for (const auto& view : m_compareScrollView->subviews()) {
        if (view->tag() == kColumnTagBase + index)
            return std::dynamic_pointer_cast<CompareCell>(view);
    }
    return nullptr;
}

// Reads the product from the database on each call. An index outside the array and a product that
// cannot be read both give null, so callers need a single test.
std::shared_ptr<kalvoria_product_Entity> ProductCompareController::productAt(int index) const
{
    if (index < 0 || size_t(index) >= m_compareProductsArray.size())
        return nullptr;
    return DataAccessManager::sharedDataModel()->getProductByProductId(m_compareProductsArray[size_t(index)]->product_id);
}

void ProductCompareController::getCompareShowData()
{
    // The loop walks a copy of the subviews because removeFromSuperview changes the list it would
    // otherwise be iterating.
    for (const auto& view : std::vector(m_compareScrollView->subviews())) {
        if (std::dynamic_pointer_cast<CompareCell>(view))
            view->removeFromSuperview();
    }
    int count = int(m_compareProductsArray.size());
    if (count == 0)
        return;
    auto me = std::static_pointer_cast<ProductCompareController>(sharedFromThis());
    auto store = DataAccessManager::sharedDataModel();
    for (int i = 0; i < count; ++i) {
        const auto& entry = m_compareProductsArray[size_t(i)];
        auto product = productAt(i);
        auto column = std::make_shared<CompareCell>();
        column->setCompareDelegate(std::static_pointer_cast<CompareCellDelegate>(me));
        column->setFrame({i * kCellWidth, 0, kCellWidth, kCellHeight});
        column->setTag(kColumnTagBase + i);
        auto image = store->getImageByKeyId(entry->product_id);
        PublicFunction::ImageViewSetImg(column->productImageView(),
            PublicFunction::getLocalImage(image ? image->image_thumb_address.value_or("") : "", PublicFunction::ProductImage));
        // Without a product record the column falls back to the name and SKU kept in the compare
        // entry. The column's product id stays unset in that case.
        if (product) {
            column->setProductId(entry->product_id);
            column->SKULabel()->setText(product->product_sku.value_or(""));
            column->productNameLabel()->setText(product->product_name.value_or(""));
            column->shortDesTextView()->setText(product->product_s_desc.value_or(""));
        } else {
            column->SKULabel()->setText(entry->product_sku.value_or(""));
            column->productNameLabel()->setText(entry->product_name.value_or(""));
            column->priceLabel()->setHidden(true);
            column->addOrderBtn()->setHidden(true);
        }
        // The button repeats its column's tag, so deleteSingleCompare can find the entry from the
        // sender alone.
        column->smallCloseBtn()->setTag(kColumnTagBase + i);
        column->smallCloseBtn()->addTarget(me, &ProductCompareController::deleteSingleCompare, ui::TouchUpInside);
        column->devideImageView()->setHidden(i == count - 1);
        m_compareScrollView->addSubview(column);
    }
    auto size = m_compareScrollView->frame().size;
    // The content is at least as wide as the visible area. Three columns need 540 points and get
    // the frame's 720; five need 900 and scroll sideways.
    m_compareScrollView->setContentSize({std::max(count * kCellWidth, size.width), size.height});
}

void ProductCompareController::tellDelegate()
{
    if (auto delegate = m_compareDelegate.lock())
        delegate->changeAddCompareButtonState();
}

void ProductCompareController::deleteSingleCompare(ui::Control& sender)
{
    int index = sender.tag() - kColumnTagBase;
    if (index < 0 || size_t(index) >= m_compareProductsArray.size())
        return;
    // The database goes first: if it refuses, the array and the columns still show what is stored.
    if (!DataAccessManager::sharedDataModel()->deleteSingleCompareByCompareId(m_compareProductsArray[size_t(index)]->product_id)) {
        std::make_shared<UIToast>()->show(Language::stringWithName("FAILED"));
        return;
    }
    m_compareProductsArray.erase(m_compareProductsArray.begin() + index);
    // Rebuilding also renumbers the tags. After entry 1 of four is erased, the former entry 2 sits
    // at index 1 and its column gets tag 4001 instead of 4002.
    getCompareShowData();
    tellDelegate();
}

void ProductCompareController::removeAll()
{
    if (!DataAccessManager::sharedDataModel()->deleteAllCompare()) {
        std::make_shared<UIToast>()->show(Language::stringWithName("FAILED"));
        return;
    }
    m_compareProductsArray.clear();
    getCompareShowData();
    tellDelegate();
}

// Hands the readable products to the catalogue and translates the tapped column into a position in
// that shorter list. With three entries of which the second is unreadable, a tap on the third has
// index 2 here but request.index 1, because one product had been pushed when the loop reached it.
void ProductCompareController::didSelectedCompareCell(CompareCell& cell)
{
    int index = cell.tag() - kColumnTagBase;
    if (!productAt(index))
        return;
    catalog::LayOutRequest request;
    for (int i = 0; i < int(m_compareProductsArray.size()); ++i) {
        auto product = productAt(i);
        if (i == index)
            request.index = int(request.products.size());
        if (product)
            request.products.push_back(product);
    }
    close();
    core::NotificationCenter::defaultCenter().post("setCatalogLayOut", request);
}

void ProductCompareController::addToOrder(CompareCell& cell)
{
    int index = cell.tag() - kColumnTagBase;
    // Both callbacks hold the panel weakly, so a pending order does not keep a closed panel alive.
    // Once the panel is gone the first yields null and the second an empty pair, which is also the
    // answer when the column no longer exists.
    std::weak_ptr<ProductCompareController> weak = std::static_pointer_cast<ProductCompareController>(sharedFromThis());
    m_orderAdder->add(
        [weak, index] {
            auto panel = weak.lock();
            return panel ? panel->productAt(index) : nullptr;
        },
        [weak, index]() -> std::pair<gfx::Rect, std::shared_ptr<ui::View>> {
            auto panel = weak.lock();
            auto column = panel ? panel->columnAt(index) : nullptr;
            if (!column)
                return {};
            auto frame = column->frame();
            return {{frame.origin.x + frame.size.width, frame.origin.y - panel->m_compareScrollView->contentOffset().y, frame.size.width,
                     frame.size.height},
                    panel->view()};
        });
}
