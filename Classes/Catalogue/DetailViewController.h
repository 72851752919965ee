#pragma once

#include "Classes/Catalogue/DetailCellDelegate.h"
#include "Classes/Catalogue/DetailViewDelegate.h"
#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/PullUpRefreshViewDelegate.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include "Platform/Foundation/CancelToken.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ScrollViewDelegate.h"

#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CategoryModel;
struct kalvoria_product_price_Entity;
class DetailCell;
class OrderAdder;
class PriceModel;
class ProductDetailController;
class ProductModel;
class PullUpRefreshView;
namespace gfx {
class Image;
}
namespace ui {
class Button;
class Label;
class PopoverController;
class ScrollView;
class SearchBar;
}

// The catalogue's product grid: the list of the category or tag that the pane names, sorted,
// laid out as rows of tiles nine rows a page with a load-more footer, one tile per product id
// kept for reuse. It opens the product screen with its list as browse list and adds a tile's
// product to the quote order.
//
// Rules:
// - Rows 1-3 of a page get their thumbnails while the page is laid out; rows 4-9 are decoded on
//   the shared work queue from a snapshot (product id, tile, file) taken on the main thread. An
//   image is applied on the main thread only while the cache still maps that id to that tile.
// - Tiles keep their thumbnails only on the loaded pages next to the one in view (and that one):
//   a long scroll through a large category would otherwise hold a decoded image for every tile it
//   passed. A page coming back next to the view decodes its thumbnails again on the work queue.
// - A memory warning changes nothing.
// - Main thread only, apart from the decoding and, in a large catalogue, the read of a
//   category's products (readProductsAside) and the sort of a long list or of a price order of
//   more than a few hundred products (sortAside), each with the thumbnail names and prices of its
//   first page's tiles.
class DetailViewController : public BaseViewController,
                             public DetailCellDelegate,
                             public PullUpRefreshViewDelegate,
                             public ui::ScrollViewDelegate {
public:
    static constexpr int kTileTagBase = 2000;
    static constexpr int kRowsPerPage = 9;
    static constexpr int kRowsAtOnce = 3;
    static constexpr double kCellHeight = 212;
    static constexpr double kFooterHeight = 80;
    static constexpr double kLaterPageOffset = 5;
    static constexpr double kSwipeThreshold = 100;

    DetailViewController();
    ~DetailViewController() override;

    static const std::string& getCurrentTitle();

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;
    void didReceiveMemoryWarning() override { }

    // Notification handlers.
    void getImgShowData(const core::Notification& notification);
    void refushRightData(const core::Notification& notification);
    void switchProductStyle(const core::Notification& notification);
    void sortproduct(const core::Notification& notification);
    void changeTitleToTags(const core::Notification& notification);
    void changeisAllState(const core::Notification& notification);

    void getAllproductsEntity(int categoryId);
    // Above this many published products a category's list is read on a worker and shown when
    // it lands; a later choice, the tags or the grid going cancels that read. In name order its
    // first screenful is read first and shown while the whole list is read after it.
    static constexpr int kReadAsideAbove = 2000;
    // A price order of more products than this reads their prices on a worker and sorts there,
    // as it does any order past kReadAsideAbove; the list shows in its old order meanwhile.
    static constexpr int kPricesAsideAbove = 500;
    static bool sortsOnLoop(int type, size_t count);
    bool isReadingProducts() const { return m_productsRead.has_value(); }
    bool isShowingFirstScreenful() const { return m_firstScreenful; }
    void sorteProductArryBy(int type);
    void showAllImageCell(bool keepPages);
    void doneLoadingTableViewData();
    void loadImagesForOnscreenRows(int page);
    // The page whose neighbourhood keeps its thumbnails.
    int imagesPage() const { return m_imagesPage; }
    void switchLayoutWithColumnNum(unsigned columns);
    void refreshAllUpdateCells();
    // The swipe of the pane (the pan recognizer's handler), with the horizontal translation.
    void panMove(ui::GestureState state, double translationX);

    void didSelectedImage(DetailCell& cell) override;
    void addToOrder(DetailCell& cell) override;
    void pullUpRefreshViewDidTriggerRefresh(PullUpRefreshView& view) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void setDetailViewDelegate(std::weak_ptr<DetailViewDelegate> delegate) { m_detailViewDelegate = std::move(delegate); }
    void setBtnBack(std::shared_ptr<ui::Button> button) { m_btnBack = std::move(button); }
    void setLblTitle(std::shared_ptr<ui::Label> title) { m_lblTitle = std::move(title); }
    void setSearchBar(std::shared_ptr<ui::SearchBar> bar) { m_searchBar = std::move(bar); }

    const std::shared_ptr<ui::ScrollView>& productShowView() const { return m_productShowView; }
    const std::shared_ptr<PullUpRefreshView>& refreshHeaderView() const { return m_refreshHeaderView; }
    const RecordList<kalvoria_product_Entity>& productArray() const { return m_productArray; }
    const std::map<int, std::shared_ptr<DetailCell>>& productCellDic() const { return m_productCellDic; }
    std::shared_ptr<DetailCell> tileAt(int index) const;
    int currentscrollpage() const { return m_currentscrollpage; }
    int kNumberOfPages() const { return m_kNumberOfPages; }
    int stylerownum() const { return m_stylerownum; }
    int scrolllinestyle() const { return m_scrolllinestyle; }
    double cellWidth() const { return m_cellWidth; }
    unsigned currentShowColumnNum() const { return m_currentShowColumnNum; }
    int sortType() const { return m_sortType; }
    const std::string& tagTitle() const { return m_tagTitle; }
    bool isTagsALL() const { return m_isTagsALL; }
    double panDistance() const { return m_panDistance; }
    const std::shared_ptr<OrderAdder>& orderAdder() const { return m_orderAdder; }

private:
    // The products of the category and its descendants as the grid lists them: a category with
    // products of its own gives those, one without gives its children's; each product once.
    static void collectProducts(ProductModel& products, CategoryModel& categories, int categoryId, std::set<int>& present,
        RecordList<kalvoria_product_Entity>& into);
    // The categories whose product lists collectProducts would append, in its order.
    static void collectSources(ProductModel& products, CategoryModel& categories, int categoryId, std::vector<int>& into);
    static void sortProducts(RecordList<kalvoria_product_Entity>& products, int type, PriceModel& prices);
    // What a tile shows besides its product record: the thumbnail's file name and the price, and
    // for the tiles of the rows that show their thumbnails at once, the thumbnail decoded beside
    // them (none for a missing file: the placeholder).
    struct TileRows {
        std::optional<std::string> thumbnail;
        std::shared_ptr<kalvoria_product_price_Entity> price;
        bool decoded = false;
        std::shared_ptr<gfx::Image> image;
    };
    // A list read on a worker, with the rows of the tiles of its first page, so that the pass
    // that lays it out makes those tiles without a query or a decode each.
    struct ListRead {
        RecordList<kalvoria_product_Entity> products;
        std::unordered_map<int, TileRows> tiles;
    };
    static ListRead withTileRows(RecordList<kalvoria_product_Entity>&& products);
    // Lays out a list that landed, its first page's tiles made from the rows read with it.
    void showListRead(ListRead&& read);
    void readProductsAside(int categoryId);
    void readFirstScreenful(int categoryId, const core::CancelToken& group);
    void readWholeList(int categoryId, const core::CancelToken& group);
    // Sorts a long list on a worker by sortType and shows it when it lands.
    void sortAside();
    // Sorts the list by sortType here when sortsOnLoop, else aside.
    void sortOnLoopOrAside();
    // Empties the list; a long one is freed on a worker.
    void dropProducts();
    void cancelProductsRead();
    std::shared_ptr<DetailViewController> self();
    void popToGrid();
    bool isNormalPanel();
    void setTitleText(const std::string& text);
    void fillRows(int firstRow, int endRow, double y, int page);
    void finishPages(double rowsBottom, bool footerShown);
    void setImageforCell(int productId, const std::weak_ptr<DetailCell>& cell, std::shared_ptr<gfx::Image> image);
    // Decodes the thumbnails of the tiles of these rows on the work queue.
    void loadImagesForRows(int firstRow, int endRow);
    // Moves the neighbourhood that keeps thumbnails to the page in view.
    void keepImagesAround(int page);
    // The list's tiles from its first page, under whatever the grid's navigation shows above it.
    void layOutTiles();
    void attachTile(const std::shared_ptr<DetailCell>& cell, const std::shared_ptr<kalvoria_product_Entity>& product);
    // The thumbnail a tile shows at once: the one decoded with the list when it was, else read now.
    std::shared_ptr<gfx::Image> thumbnailAtOnce(const DetailCell& cell) const;

    std::shared_ptr<ui::ScrollView> m_productShowView;
    double m_cellWidth = 193;
    double m_cellHeight = kCellHeight;
    RecordList<kalvoria_product_Entity> m_productArray;
    // The tile rows of the list being laid out, while showListRead lays it out.
    std::unordered_map<int, TileRows> m_tileRows;
    std::optional<core::CancelToken> m_productsRead;
    int m_readCategory = 0;
    bool m_firstScreenful = false;
    bool m_sortingAside = false;
    // A detail opened from the first screenful: it browses the whole list once that lands.
    std::weak_ptr<ProductDetailController> m_browsingFirstScreenful;
    std::map<int, std::shared_ptr<DetailCell>> m_productCellDic;
    // The tiles that the layout under way made (refreshAllUpdateCells passes them over).
    std::unordered_set<int> m_tilesMadeInLayout;
    int m_currentscrollpage = 0;
    int m_imagesPage = 0;
    int m_kNumberOfPages = 0;
    int m_stylerownum = 0;
    int m_scrolllinestyle = 4;
    std::string m_tagTitle;
    bool m_isTagsALL = false;
    std::shared_ptr<ui::Button> m_btnBack;
    std::shared_ptr<ui::Label> m_lblTitle;
    std::shared_ptr<ui::SearchBar> m_searchBar;
    std::shared_ptr<PullUpRefreshView> m_refreshHeaderView;
    std::weak_ptr<DetailViewDelegate> m_detailViewDelegate;
    int m_sortType = 0;
    unsigned m_currentShowColumnNum = 4;
    std::shared_ptr<OrderAdder> m_orderAdder;
    double m_panDistance = 0;
    int m_selectTag = 0;
};
