/*
 * Lays the entries out as a grid of tiles in a scroll view and answers taps on them. Each tile
 * carries its entry's index in its tag, and the tap handlers turn the tag back into an index and
 * read entries() again. A subclass must therefore rebuild the grid whenever its entries change
 * order, or an index would point at another product. The scroll view is made in viewDidLoad, which
 * has to run before rebuildTiles.
 */
#include "Classes/Catalogue/ProductTilesPanel.h"

#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Catalogue/DetailCell.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"

#include <algorithm>

ProductTilesPanel::ProductTilesPanel(std::string nibName, Geometry geometry, OrderAdder::Options adding)
    : PopBaseController(std::move(nibName))
    , m_geometry(geometry)
    , m_orderAdder(OrderAdder::make(adding))
{
}

void ProductTilesPanel::viewDidLoad()
{
    PopBaseController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    m_scrollView = std::make_shared<ui::ScrollView>(m_geometry.scrollFrame);
    m_scrollView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(m_scrollView);
}

// Gives null before the view has loaded and for an index without a tile.
std::shared_ptr<DetailCell> ProductTilesPanel::tileAt(int index) const
{
    if (!m_scrollView)
        return nullptr;
    for (const auto& view : m_scrollView->subviews()) {
        if (view->tag() == m_geometry.tagBase + index)
            return std::dynamic_pointer_cast<DetailCell>(view);
    }
    return nullptr;
}

// Undoes the tag set in rebuildTiles. The result isn't checked here, so callers must test its
// range before indexing with it.
int ProductTilesPanel::indexOf(const ui::View& tile) const
{
    return tile.tag() - m_geometry.tagBase;
}

void ProductTilesPanel::rebuildTiles()
{
    // Walks a copy of the subviews, because removing a tile changes the scroll view's own list.
    // Subviews that aren't tiles stay.
    for (const auto& view : std::vector(m_scrollView->subviews())) {
        if (std::dynamic_pointer_cast<DetailCell>(view))
            view->removeFromSuperview();
    }
    auto list = entries();
    if (list.empty())
        return;
    auto store = DataAccessManager::sharedDataModel();
    // The distance between columns comes from the scroll view's width, not from kCellWidth: a
    // width of 980 gives 196, so index 7 (column 2, row 1) lands at x = firstX + 392, y = 215.
    double step = m_scrollView->frame().size.width / kColumns;
    int rows = int(list.size()) / kColumns + 1;
    // The cast goes down to ProductTilesPanel first because DetailCellDelegate is a separate base
    // of it. The panel must already be owned by a shared pointer.
    auto me = std::static_pointer_cast<DetailCellDelegate>(std::static_pointer_cast<ProductTilesPanel>(sharedFromThis()));
    for (int i = 0; i < int(list.size()); ++i) {
        const auto& entry = list[size_t(i)];
        int column = i % kColumns;
        auto tile = std::make_shared<DetailCell>();
        tile->setDetailDelegate(me);
        tile->setTag(m_geometry.tagBase + i);
        tile->setFrame({m_geometry.firstX + column * step, double(i / kColumns) * kCellHeight, kCellWidth, kCellHeight});
        auto image = store->getImageByKeyId(entry.productId);
        auto thumb = PublicFunction::getLocalImage(image ? image->image_thumb_address.value_or("") : "", PublicFunction::ProductImage);
        if (m_geometry.fitsImages)
            PublicFunction::ImageViewSetImg(tile->productImageView(), thumb);
        else
            tile->productImageView()->setImage(thumb);
        tile->catalogNameLabel()->setText(entry.name.value_or(""));
        tile->skuContentLabel()->setText(entry.sku.value_or(""));
        if (entry.product) {
            tile->setProductId(entry.productId);
        } else {
            tile->priceContentLabel()->setHidden(true);
            tile->addOrderBtn()->setHidden(true);
        }
        decorateTile(*tile, i);
        tile->devideImageView()->setHidden(column == kColumns - 1);
        m_scrollView->addSubview(tile);
    }
    auto size = m_scrollView->frame().size;
    // The content is at least as high as the frame: in a frame 713 high, 7 entries need 2 rows
    // (430) and get 713, while 17 entries need 4 rows and get 860.
    m_scrollView->setContentSize({size.width, std::max(rows * kCellHeight, size.height)});
}

void ProductTilesPanel::didSelectedImage(DetailCell& cell)
{
    int index = indexOf(cell);
    auto list = entries();
    if (index < 0 || size_t(index) >= list.size() || !list[size_t(index)].product)
        return;
    catalog::LayOutRequest request;
    // Entries without a product are left out, so the tapped index has to be counted anew. With A,
    // an unreadable entry and C, a tap on index 2 sends the products A and C with index 1.
    for (size_t i = 0; i < list.size(); ++i) {
        if (int(i) == index)
            request.index = int(request.products.size());
        if (list[i].product)
            request.products.push_back(list[i].product);
    }
    // The request already holds its own shares of the products, so closing the panel first can't
    // take them away.
    close();
    core::NotificationCenter::defaultCenter().post("setCatalogLayOut", request);
}

void ProductTilesPanel::addToOrder(DetailCell& cell)
{
    int index = indexOf(cell);
    std::weak_ptr<ProductTilesPanel> weak = std::static_pointer_cast<ProductTilesPanel>(sharedFromThis());
    // Both callbacks hold the panel weakly and look up the product and tile when called, so they
    // give empty results once the panel is gone.
    m_orderAdder->add(
        [weak, index]() -> std::shared_ptr<kalvoria_product_Entity> {
            auto panel = weak.lock();
            if (!panel)
                return nullptr;
            auto list = panel->entries();
            return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].product : nullptr;
        },
        [weak, index]() -> std::pair<gfx::Rect, std::shared_ptr<ui::View>> {
            auto panel = weak.lock();
            auto tile = panel ? panel->tileAt(index) : nullptr;
            if (!tile)
                return {};
            // The scroll offset is taken off, so a tile at y = 430 in content scrolled by 200 is
            // reported at 230.
            auto frame = tile->frame();
            return {{frame.origin.x, frame.origin.y - panel->m_scrollView->contentOffset().y, frame.size.width, frame.size.height},
                    panel->view()};
        });
}
