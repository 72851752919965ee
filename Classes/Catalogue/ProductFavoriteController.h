#pragma once

#include "Classes/Catalogue/ProductFavoriteDelegate.h"
#include "Classes/Catalogue/ProductTilesPanel.h"
#include "Database/Records/kalvoria_favorite_Entity.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
}

// The favourites: the products marked on the detail screen, each tile with a delete button, and
// a "REMOVEALL" button. The list is the opener's, edited in place; every removal is stored at
// once and told to the favourites delegate.
class ProductFavoriteController : public ProductTilesPanel {
public:
    static constexpr int kTileTagBase = 3000;

    explicit ProductFavoriteController(std::string nibName = "ProductFavoriteController");

    void viewDidLoad() override;
    void updateLanguage(BaseViewController& sender) override;

    const RecordList<kalvoria_favorite_Entity>& favArray() const { return m_favArray; }
    void setFavArray(RecordList<kalvoria_favorite_Entity> favorites) { m_favArray = std::move(favorites); }
    void setFavDelegate(std::weak_ptr<ProductFavoriteDelegate> delegate) { m_favDelegate = std::move(delegate); }

    void getFavoritesShowData() { rebuildTiles(); }
    void deleteSingleFavorite(ui::Control& sender);
    void removeAllFavorites();
    const std::shared_ptr<ui::Button>& removeAllBtn() const { return m_removeAllBtn; }

protected:
    std::vector<Entry> entries() override;
    void decorateTile(DetailCell& tile, int index) override;

private:
    void tellDelegate();

    RecordList<kalvoria_favorite_Entity> m_favArray;
    std::weak_ptr<ProductFavoriteDelegate> m_favDelegate;
    std::shared_ptr<ui::Button> m_removeAllBtn;
};
