/*
 * Fills a panel of product tiles from the list of favourites and removes entries one by one or all
 * together. The base class asks entries for the content and decorateTile for the delete button of
 * each tile. Each removal runs in the same order: database, list in memory, tiles, delegate. If
 * the database refuses, a toast is shown and the rest is left as it was.
 */
#include "Classes/Catalogue/ProductFavoriteController.h"

#include "Classes/Catalogue/DetailCell.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/UIToast.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/Log.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

ProductFavoriteController::ProductFavoriteController(std::string nibName)
    : ProductTilesPanel(std::move(nibName), {{15, 55, 1009, 713}, 5, kTileTagBase, false}, {{400, 250}, true})
{
}

void ProductFavoriteController::viewDidLoad()
{
    ProductTilesPanel::viewDidLoad();
    lblTittle()->setText(Language::stringWithName("FAVORITES"));
    m_removeAllBtn = std::make_shared<ui::Button>(gfx::Rect{20, 5, 100, 34}, ui::ButtonType::Custom);
    m_removeAllBtn->setTitle(Language::stringWithName("REMOVEALL"), ui::StateNormal);
    PublicFunction::initializeToButtonHeight34(*m_removeAllBtn);
    m_removeAllBtn->addTarget(std::static_pointer_cast<ProductFavoriteController>(sharedFromThis()),
                              &ProductFavoriteController::removeAllFavorites, ui::TouchUpInside);
    view()->addSubview(m_removeAllBtn);
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
    // Builds the tiles from the list held at this moment, so setFavArray belongs before the view
    // is loaded.
    getFavoritesShowData();
}

void ProductFavoriteController::updateLanguage(BaseViewController&)
{
    PopBaseController::updateLanguage();
    lblTittle()->setText(Language::stringWithName("FAVORITES"));
    m_removeAllBtn->setTitle(Language::stringWithName("REMOVEALL"), ui::StateNormal);
}

std::vector<ProductTilesPanel::Entry> ProductFavoriteController::entries()
{
    // Names and SKUs are those stored with the favourite; the product is read again.
    auto store = DataAccessManager::sharedDataModel();
    std::vector<Entry> list;
    for (const auto& favorite : m_favArray)
        list.push_back({favorite->product_id, store->getProductByProductId(favorite->product_id), favorite->product_name, favorite->product_sku});
    return list;
}

void ProductFavoriteController::decorateTile(DetailCell& tile, int index)
{
    auto remove = std::make_shared<ui::Button>(gfx::Rect{kCellWidth - 65, 5, 30, 30}, ui::ButtonType::Custom);
    remove->setImage(BundleImage::named("file-del.png"), ui::StateNormal);
    // The tag carries the position in the list: the tile at index 2 gets 3002, which
    // deleteSingleFavorite turns back into 2.
    remove->setTag(kTileTagBase + index);
    remove->addTarget(std::static_pointer_cast<ProductFavoriteController>(sharedFromThis()),
                      &ProductFavoriteController::deleteSingleFavorite, ui::TouchUpInside);
    tile.addSubview(remove);
}

// The delegate is held weakly, so a listener that is already gone is skipped.
void ProductFavoriteController::tellDelegate()
{
    if (auto delegate = m_favDelegate.lock())
        delegate->changeAddFavoriteButtonState();
}

void ProductFavoriteController::deleteSingleFavorite(ui::Control& sender)
{
    int index = sender.tag() - kTileTagBase;
    // A tag that matches no entry of the current list is ignored.
    if (index < 0 || size_t(index) >= m_favArray.size())
        return;
    core::Log::printf("deleteSingleFavorite:%d", index);
    if (!DataAccessManager::sharedDataModel()->deleteSingleFavoriteByFavoriteId(m_favArray[size_t(index)]->product_id)) {
        std::make_shared<UIToast>()->show(Language::stringWithName("FAILED"));
        return;
    }
    // Later entries move up by one, so the tags of their buttons no longer fit. After removing
    // index 1, the button tagged 3002 would delete the wrong entry; rebuilding the tiles numbers
    // them anew.
    m_favArray.erase(m_favArray.begin() + index);
    rebuildTiles();
    tellDelegate();
}

void ProductFavoriteController::removeAllFavorites()
{
    if (!DataAccessManager::sharedDataModel()->deleteAllFavorites()) {
        std::make_shared<UIToast>()->show(Language::stringWithName("FAILED"));
        return;
    }
    // Cleared only once the database has deleted its records, so a failure leaves the tiles
    // matching what is stored.
    m_favArray.clear();
    rebuildTiles();
    tellDelegate();
}
