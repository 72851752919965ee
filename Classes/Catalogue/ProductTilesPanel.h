#pragma once

#include "Classes/Catalogue/DetailCellDelegate.h"
#include "Classes/Catalogue/OrderAdder.h"
#include "Classes/Common/PopBaseController.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include <memory>
#include <optional>
#include <string>

class DetailCell;
namespace ui {
class ScrollView;
}

// Base of the favourites and related-products panels: a grid of product tiles five to a row
// under the title bar. A tapped tile closes the panel and opens its product in the catalogue
// ("setCatalogLayOut"); a tile's cart button adds its product to the order being edited.
//
// Rules: an entry whose product can no longer be read shows its stored name and SKU without
// price or cart button, opens nothing and is left out of the list handed to the catalogue.
class ProductTilesPanel : public PopBaseController, public DetailCellDelegate {
public:
    static constexpr double kCellWidth = 220;
    static constexpr double kCellHeight = 215;
    static constexpr int kColumns = 5;

    struct Geometry {
        gfx::Rect scrollFrame;
        double firstX = 0;
        int tagBase = 0;
        bool fitsImages = false;
    };
    // One tile's entry: the product when it can be read, and the name and SKU to show.
    struct Entry {
        int productId = 0;
        std::shared_ptr<kalvoria_product_Entity> product;
        std::optional<std::string> name;
        std::optional<std::string> sku;
    };

    ProductTilesPanel(std::string nibName, Geometry geometry, OrderAdder::Options adding);

    void viewDidLoad() override;

    void didSelectedImage(DetailCell& cell) override;
    void addToOrder(DetailCell& cell) override;

    const std::shared_ptr<ui::ScrollView>& tilesScrollView() const { return m_scrollView; }
    std::shared_ptr<DetailCell> tileAt(int index) const;
    const std::shared_ptr<OrderAdder>& orderAdder() const { return m_orderAdder; }

protected:
    // The entries in list order, read when the grid is built, a tile tapped or a product added.
    virtual std::vector<Entry> entries() = 0;
    // Builds the grid again from entries().
    void rebuildTiles();
    // Called for each tile made, to add what a panel puts on it.
    virtual void decorateTile(DetailCell&, int) { }
    int indexOf(const ui::View& tile) const;

private:
    Geometry m_geometry;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<OrderAdder> m_orderAdder;
};
