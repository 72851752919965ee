/*
 * Keeps the catalogue grid's product list, lays it out page by page as tiles in a scroll view, and
 * moves long reads, long sorts and most image decoding to workers. Notifications bring a category,
 * a tag's products or a sort order; these change m_productArray, and layOutTiles then places tiles
 * cached by product id in m_productCellDic. A tile's tag gives its index in the list, so a changed
 * list needs a new layout. m_productsRead marks the read or sort in flight, and cancelProductsRead
 * must run before another list replaces its target. Scrolling drops images far from the view.
 */
#include "Classes/Catalogue/DetailViewController.h"

#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Catalogue/DetailCell.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Catalogue/ReadAside.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/PullUpRefreshView.h"
#include "Config/ConfigManager.h"
#include "Classes/Catalogue/OrderAdder.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Core/UpdatedProducts.h"
#include "Database/DataManager/CategoryModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ImageModel.h"
#include "Database/DataManager/PriceModel.h"
#include "Database/DataManager/ProductModel.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>
#include <utility>

namespace {

// One title for all grids rather than one per grid. A tag list leaves the name of its last tag
// here; loading and a language change put the general tag word back.
std::string g_currentTitle;

// The tiles of a first page: nine rows of up to five columns.
constexpr size_t kFirstPageTiles = DetailViewController::kRowsPerPage * 5;
// Those of its rows that show their thumbnails at once.
constexpr size_t kTilesAtOnce = DetailViewController::kRowsAtOnce * 5;

// Inset and tile width go together: four columns of 193 take 772 of the 774-wide scroll view and
// need no inset.
double insetFor(unsigned columns)
{
    return columns == 5 ? 7 : 0;
}

double widthFor(unsigned columns)
{
    return columns == 5 ? 204 : 193;
}

// A long list's records are freed on a worker: their many small frees would hold up the loop.
void releaseAside(RecordList<kalvoria_product_Entity>&& list)
{
    constexpr size_t kFreedAsideAbove = 1000;
    if (list.size() <= kFreedAsideAbove) {
        list.clear();
        return;
    }
    (void)core::WorkQueue::shared()->submit([old = std::move(list)]() mutable { old.clear(); }, [] { });
}

// Gives nullopt both when the product has no image record and when the record names no thumbnail.
std::optional<std::string> thumbnailOf(int productId)
{
    auto image = DataAccessManager::sharedDataModel()->getImageByKeyId(productId);
    return image ? image->image_thumb_address : std::nullopt;
}

std::shared_ptr<gfx::Image> thumbnail(const std::optional<std::string>& name)
{
    return PublicFunction::getLocalImage(name.value_or(""), PublicFunction::ProductImage);
}

std::shared_ptr<gfx::Image> thumbnailPlaceholder()
{
    return BundleImage::named(PublicFunction::placeholderOfType(PublicFunction::ProductImage));
}

// The effective price that the price sort compares: unpriced products first, then by the price
// that applies (the discount price while the discount is in force); no price record counts as 0.
std::pair<int, double> priceKey(const kalvoria_product_price_Entity* price)
{
    if (!price)
        return {1, 0};
    if (price->price < 0)
        return {0, 0};
    // A price of 12 with a discount price of 9 in force gives {1, 9} and sorts before a plain 10,
    // which gives {1, 10}. A price of -1 gives {0, 0} and comes before both.
    return {1, price->discount_flag ? price->discount_price : price->price};
}

}

DetailViewController::DetailViewController()
    : m_orderAdder(OrderAdder::make({}))
{
}

DetailViewController::~DetailViewController()
{
    // The whole-list read looks at its token between collecting and sorting, so one still running
    // can stop there once the grid is gone.
    cancelProductsRead();
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

const std::string& DetailViewController::getCurrentTitle()
{
    return g_currentTitle;
}

std::shared_ptr<DetailViewController> DetailViewController::self()
{
    // Needs a shared_ptr that already owns the grid, so it cannot be used in the constructor or
    // the destructor. That is why delegates and observers are set up once the view loads.
    return std::static_pointer_cast<DetailViewController>(sharedFromThis());
}

bool DetailViewController::isNormalPanel()
{
    // An unset panel type compares unequal to the text and counts as not normal, which means four
    // tiles in a row instead of five.
    return ConfigManager::sharedInstance()->leftPanelType() == std::optional<std::string>("normal");
}

void DetailViewController::setTitleText(const std::string& text)
{
    if (m_lblTitle)
        m_lblTitle->setText(text);
}

void DetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto me = self();
    view()->setBackgroundColor(gfx::Color::white());
    m_productShowView = std::make_shared<ui::ScrollView>(gfx::Rect{250, 0, isNormalPanel() ? 1024.0 : 774.0, 638});
    m_productShowView->setBackgroundColor(gfx::Color::clear());
    m_productShowView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
    view()->addSubview(m_productShowView);

    auto size = m_productShowView->frame().size;
    m_refreshHeaderView = std::make_shared<PullUpRefreshView>(gfx::Rect{0, size.height - kFooterHeight, size.width, kFooterHeight});
    m_refreshHeaderView->setBackgroundColor(gfx::Color::clear());
    m_refreshHeaderView->setDelegate(std::static_pointer_cast<PullUpRefreshViewDelegate>(me));
    m_refreshHeaderView->setHidden(true);
    m_productShowView->addSubview(m_refreshHeaderView);

    // The scroll view and the footer have to exist by now: the first load posts displayFourColumn,
    // whose handler lays out tiles and uses both without a null check.
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void DetailViewController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    auto me = self();
    g_currentTitle = Language::stringWithName("TAG");
    m_productArray.clear();
    m_productCellDic.clear();
    m_currentShowColumnNum = 4;
    m_sortType = 0;
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(me, "displayFourColumn", &DetailViewController::getImgShowData);
    center.addObserver(me, "refushRightData", &DetailViewController::refushRightData);
    center.addObserver(me, "switchProductStyle", &DetailViewController::switchProductStyle);
    center.addObserver(me, "SORT_PRODUCT", &DetailViewController::sortproduct);
    center.addObserver(me, "changeTitleToTags", &DetailViewController::changeTitleToTags);
    center.addObserver(me, "changeisAllState", &DetailViewController::changeisAllState);

    auto pan = ui::PanGestureRecognizer::make();
    // The recogniser is held by the grid's own view, so a strong reference in its action would
    // form a cycle and keep the grid alive.
    std::weak_ptr<DetailViewController> weak = me;
    pan->addAction([weak](ui::GestureRecognizer& recognizer) {
        auto grid = weak.lock();
        if (!grid)
            return;
        auto& panRecognizer = static_cast<ui::PanGestureRecognizer&>(recognizer);
        grid->panMove(recognizer.state(), panRecognizer.translationInView(grid->view()).x);
    });
    view()->addGestureRecognizer(pan);
    m_panDistance = 0;
    // Posted after the observers are registered, so the grid receives it too and loads the root
    // category, id 0.
    center.post("displayFourColumn", 0);
}

void DetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Every cached tile reads its price record again, including tiles that are not on the scroll
    // view, so prices changed while another screen was on top are right on return.
    for (const auto& [id, cell] : m_productCellDic)
        cell->reloadCellProdectPrice();
}

void DetailViewController::updateLanguage(BaseViewController&)
{
    g_currentTitle = Language::stringWithName("TAG");
    // The text now on the label becomes the remembered title, which switchProductStyle later puts
    // back.
    if (m_lblTitle)
        m_tagTitle = m_lblTitle->text();
    if (m_refreshHeaderView)
        m_refreshHeaderView->updateStatusText();
}

void DetailViewController::popToGrid()
{
    auto navigation = navigationController();
    if (navigation && navigation->viewControllers().size() > 1)
        navigation->popToRootViewController(true);
}

void DetailViewController::getAllproductsEntity(int categoryId)
{
    // Products already in the list count as present, so a call on a list that is not empty appends
    // only new ones.
    std::set<int> present;
    for (const auto& product : m_productArray)
        present.insert(product->product_id);
    ProductModel products;
    CategoryModel categories;
    collectProducts(products, categories, categoryId, present, m_productArray);
}

void DetailViewController::collectProducts(
    ProductModel& products, CategoryModel& categories, int categoryId, std::set<int>& present, RecordList<kalvoria_product_Entity>& into)
{
    auto children = categories.getCategoryWithParentCategoryid(categoryId);
    // Products filed under category -1 belong to no listed category. At the root they get a
    // made-up child, placed last, so that the walk below reaches them.
    if (categoryId == 0 && products.hasProductsByCategory_id(-1)) {
        auto uncategorized = std::make_shared<kalvoria_category_Entity>();
        uncategorized->category_id = -1;
        uncategorized->category_type = "category";
        uncategorized->category_publish = 1;
        uncategorized->category_ordering = int(children.size());
        children.push_back(uncategorized);
    }
    auto append = [&](const RecordList<kalvoria_product_Entity>& found) {
        for (const auto& product : found) {
            // A product filed under several categories is taken once, at the place where it is
            // first met.
            if (product && present.insert(product->product_id).second)
                into.push_back(product);
        }
    };
    if (children.empty()) {
        append(products.getProductsByCategory_id(categoryId));
        return;
    }
    for (const auto& child : children) {
        // A child with products of its own contributes just those, and its subcategories are not
        // visited; the walk goes deeper only through children without products. If A holds three
        // products and a subcategory, while C is empty and has a child D, the result is A's three
        // and then D's. collectSources follows the same rule and must be kept in step.
        auto found = products.getProductsByCategory_id(child->category_id);
        if (!found.empty())
            append(found);
        else
            collectProducts(products, categories, child->category_id, present, into);
    }
}

void DetailViewController::getImgShowData(const core::Notification& notification)
{
    // The pointer form of any_cast gives null instead of throwing, so a notification with no int
    // in it opens the root category.
    const int* id = std::any_cast<int>(&notification.object);
    int categoryId = id ? *id : 0;
    popToGrid();
    if (auto application = KalvoriaApplication::shared())
        application->setIsDisplayFiveColum(isNormalPanel());
    bool categoryMode = MasterViewController::getCurrentState() == 0;
    cancelProductsRead();
    // In tag mode the list is normally kept and merely sorted and laid out again. The exception is
    // after changeisAllState, whose flag is used up here.
    if (categoryMode || m_isTagsALL) {
        dropProducts();
        m_productCellDic.clear();
        m_isTagsALL = false;
        // The count is capped at one above the limit, which is enough to tell whether the limit is
        // exceeded.
        if (ProductModel().getPublishedProductCount(kReadAsideAbove + 1) > kReadAsideAbove)
            readProductsAside(categoryId);
        else
            getAllproductsEntity(categoryId);
    }
    // When the list is being read aside, m_productArray is empty here. The sort then stays on the
    // loop with nothing to do, and sortAside does not replace the token of the read just started.
    sortOnLoopOrAside();
    auto category = DataAccessManager::sharedDataModel()->getCategoryWithCategoryid(categoryId);
    std::string name = category ? category->category_name.value_or("") : "";
    if (categoryId == 0 && name.empty())
        name = Language::stringWithName("CATALOG_");
    setTitleText(categoryMode ? name : m_tagTitle);
    // What the label shows is remembered, so a later switch of style or a tag-mode refresh can
    // show it again.
    m_tagTitle = m_lblTitle ? m_lblTitle->text() : (categoryMode ? name : m_tagTitle);
    showAllImageCell(false);
}

// The walk of collectProducts with category ids in place of products, made so that a first page
// can be queried without loading every record. If the two walks differed, the first screenful
// could show products that the whole list lacks.
void DetailViewController::collectSources(ProductModel& products, CategoryModel& categories, int categoryId, std::vector<int>& into)
{
    std::vector<int> children;
    for (const auto& child : categories.getCategoryWithParentCategoryid(categoryId))
        children.push_back(child->category_id);
    if (categoryId == 0 && products.hasProductsByCategory_id(-1))
        children.push_back(-1);
    if (children.empty()) {
        into.push_back(categoryId);
        return;
    }
    for (int child : children) {
        if (products.hasProductsByCategory_id(child))
            into.push_back(child);
        else
            collectSources(products, categories, child, into);
    }
}

void DetailViewController::readProductsAside(int categoryId)
{
    core::CancelToken group;
    // The grid keeps one copy of the token and both stages of the read get the other, so
    // cancelling through m_productsRead covers the second stage as well as the first.
    m_productsRead = group;
    m_readCategory = categoryId;
    m_firstScreenful = false;
    // Only the name order has a query for its first products. In the other orders the first page
    // is not known until the whole list is sorted.
    if (m_sortType == 0)
        readFirstScreenful(categoryId, group);
    else
        readWholeList(categoryId, group);
}

void DetailViewController::readWholeList(int categoryId, const core::CancelToken& group)
{
    (void)catalog::readAside(
        self(),
        [categoryId, sortType = m_sortType](const core::CancelToken& token) {
            // The worker builds its own list and models and gets the category and the sort order
            // as copies, so it touches none of the grid's members.
            RecordList<kalvoria_product_Entity> found;
            ProductModel products;
            CategoryModel categories;
            PriceModel prices;
            std::set<int> present;
            collectProducts(products, categories, categoryId, present, found);
            if (token.isCancelled())
                return ListRead{std::move(found), {}};
            sortProducts(found, sortType, prices);
            return withTileRows(std::move(found));
        },
        [sortType = m_sortType](DetailViewController& grid, std::optional<ListRead> found) {
            // Cleared before anything else, because the branch for a changed order starts a new
            // read that sets it again. The first-screenful flag is taken and reset in the same
            // way, so it describes this result alone.
            grid.m_productsRead.reset();
            bool keepTiles = std::exchange(grid.m_firstScreenful, false);
            if (!found)
                return;
            // Read in an order chosen before the last one: read again rather than sort here.
            if (grid.m_sortType != sortType) {
                releaseAside(std::move(found->products));
                grid.readProductsAside(grid.m_readCategory);
                return;
            }
            grid.dropProducts();
            grid.m_productArray = std::move(found->products);
            grid.m_tileRows = std::move(found->tiles);
            // The first screenful's tiles were made from the same records.
            if (!keepTiles)
                grid.m_productCellDic.clear();
            // A detail opened from the first screenful stays open and browses the whole list.
            auto detail = std::exchange(grid.m_browsingFirstScreenful, {}).lock();
            auto navigation = grid.navigationController();
            // A live weak pointer is not enough: the detail may have been popped while something
            // still holds it. It must also be on the navigation stack.
            if (detail && keepTiles && navigation && std::ranges::find(navigation->viewControllers(), detail) != navigation->viewControllers().end()) {
                // Lays out directly, since showAllImageCell would first pop to the root and close
                // the open detail.
                grid.layOutTiles();
                detail->setBrowseList(grid.m_productArray);
            } else {
                grid.showAllImageCell(false);
            }
            // The rows read by the worker serve this one layout. Kept longer, they would hide
            // later changes from tiles made afterwards, which read the database when no row is
            // found.
            grid.m_tileRows.clear();
        },
        group);
}

void DetailViewController::readFirstScreenful(int categoryId, const core::CancelToken& group)
{
    (void)catalog::readAside(
        self(),
        [categoryId](const core::CancelToken& token) {
            ProductModel products;
            CategoryModel categories;
            std::vector<int> sources;
            collectSources(products, categories, categoryId, sources);
            if (token.isCancelled())
                return ListRead();
            // Asks for a full page at five columns, 9 x 5 = 45 products, which also covers the 36
            // of a four-column page.
            return withTileRows(products.getFirstProductsByName(sources, int(kFirstPageTiles)));
        },
        [categoryId, group](DetailViewController& grid, std::optional<ListRead> first) {
            if (!grid.m_productsRead)
                return;
            // Not when the order changed meanwhile.
            if (first && grid.m_sortType == 0 && grid.m_productArray.empty()) {
                grid.m_productCellDic.clear();
                // Set before the layout and left set until the whole list lands. Meanwhile it
                // makes didSelectedImage remember the detail it opens, and later it lets
                // readWholeList keep these tiles instead of making them again.
                grid.m_firstScreenful = true;
                grid.showListRead(std::move(*first));
            }
            // After it, so that the first screenful never waits for the whole list's read.
            grid.readWholeList(categoryId, group);
        },
        group, StoreReader::FreeMemory::keep);
}

void DetailViewController::dropProducts()
{
    releaseAside(std::move(m_productArray));
    // A moved-from list is not promised to be empty, and callers go on to append to it or test
    // whether it is empty.
    m_productArray.clear();
}

void DetailViewController::cancelProductsRead()
{
    if (m_productsRead)
        m_productsRead->cancel();
    m_productsRead.reset();
    // These members describe the read being dropped. Left over, they could make a later list pass
    // for a first screenful or a later read pass for a sort.
    m_firstScreenful = false;
    m_sortingAside = false;
    m_browsingFirstScreenful.reset();
}

void DetailViewController::refushRightData(const core::Notification& notification)
{
    // Comes before the list is changed; otherwise a category read landing later would replace the
    // tag's products.
    cancelProductsRead();
    popToGrid();
    dropProducts();
    m_productCellDic.clear();
    if (auto application = KalvoriaApplication::shared())
        application->setIsDisplayFiveColum(isNormalPanel());
    std::string title = Language::stringWithName("TAG");
    if (const auto* tags = std::any_cast<catalog::TagProducts>(&notification.object)) {
        // The products of all tags are joined into one list, and the title ends up as the name of
        // the last tag. With no tags in the notification the grid is empty and keeps the general
        // tag word.
        for (const auto& [name, products] : *tags) {
            g_currentTitle = name;
            title = name;
            for (const auto& product : products) {
                // Null records are left out, because sorting and layout dereference each entry
                // without a check.
                if (product)
                    m_productArray.push_back(product);
            }
        }
    }
    sortOnLoopOrAside();
    m_tagTitle = title;
    setTitleText(title);
    showAllImageCell(false);
}

bool DetailViewController::sortsOnLoop(int type, size_t count)
{
    // The price order has to meet a second limit because it also loads a price for each product.
    // The other orders compare fields already in memory, so only the first limit applies.
    return count <= size_t(kReadAsideAbove) && (type != 2 || count <= size_t(kPricesAsideAbove));
}

void DetailViewController::sortOnLoopOrAside()
{
    if (sortsOnLoop(m_sortType, m_productArray.size()))
        sorteProductArryBy(m_sortType);
    else
        sortAside();
}

void DetailViewController::sorteProductArryBy(int type)
{
    PriceModel prices;
    sortProducts(m_productArray, type, prices);
}

void DetailViewController::sortProducts(RecordList<kalvoria_product_Entity>& products, int type, PriceModel& prices)
{
    // A missing name or SKU counts as empty text and sorts first. The static string lets the
    // lambda return a reference. The comparison goes by character code, so "Zebra" comes before
    // "apple".
    auto text = [](const std::optional<std::string>& value) -> const std::string& {
        static const std::string empty;
        return value ? *value : empty;
    };
    if (type == 0) {
        std::stable_sort(products.begin(), products.end(), [&](const auto& a, const auto& b) {
            return text(a->product_name) < text(b->product_name);
        });
    } else if (type == 1) {
        std::stable_sort(products.begin(), products.end(), [&](const auto& a, const auto& b) {
            return text(a->product_sku) < text(b->product_sku);
        });
    } else if (type == 2) {
        // All prices are fetched in one query and each product's key is computed once, so the
        // comparisons never touch the database. The sort is stable, so products of equal price
        // keep the order they had. A type other than 0, 1 or 2 leaves the list as it is.
        std::vector<int> ids;
        ids.reserve(products.size());
        for (const auto& product : products)
            ids.push_back(product->product_id);
        auto byId = prices.getPriceEntitiesByProductIds(ids);
        std::vector<std::pair<std::pair<int, double>, std::shared_ptr<kalvoria_product_Entity>>> keyed;
        keyed.reserve(products.size());
        for (const auto& product : products) {
            auto found = byId.find(product->product_id);
            keyed.emplace_back(priceKey(found == byId.end() ? nullptr : found->second.get()), product);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i)
            products[i] = keyed[i].second;
    }
}

DetailViewController::ListRead DetailViewController::withTileRows(RecordList<kalvoria_product_Entity>&& products)
{
    // Reads image and price rows for the first page only, so that the layout on the loop need not
    // query for them. Tiles of later pages read their own rows when they are made.
    ListRead read{std::move(products), {}};
    ImageModel images;
    PriceModel prices;
    for (size_t i = 0; i < std::min(read.products.size(), kFirstPageTiles); ++i) {
        int id = read.products[i]->product_id;
        auto image = images.getImageByKeyId(id);
        auto& rows = read.tiles[id];
        rows = {image ? image->image_thumb_address : std::nullopt, prices.getPriceEntityByProductId(id)};
        // Decoded here rather than in the pass that lays the list out, where the first rows'
        // thumbnails would hold up the frame that first shows them.
        if (i < kTilesAtOnce) {
            auto file = rows.thumbnail ? PublicFunction::filePathWithName(*rows.thumbnail, PublicFunction::ProductImage) : std::nullopt;
            if (file && core::FileManager::exists(*file))
                rows.image = gfx::Image::load(*file);
            // Set even when there is no file or it failed to load. thumbnailAtOnce then shows the
            // placeholder at once instead of trying the file again on the loop.
            rows.decoded = true;
        }
    }
    return read;
}

void DetailViewController::showListRead(ListRead&& read)
{
    m_productArray = std::move(read.products);
    // The rows must be in place before the layout, since attachTile and thumbnailAtOnce look them
    // up there, and they are dropped right after it.
    m_tileRows = std::move(read.tiles);
    showAllImageCell(false);
    m_tileRows.clear();
}

void DetailViewController::sortproduct(const core::Notification& notification)
{
    const int* type = std::any_cast<int>(&notification.object);
    int sortType = type ? *type : 0;
    // A read in flight reads again in the new order when it lands; a long list is sorted on a
    // worker (the price order reads every product's price) and shown in its old order meanwhile.
    if ((!m_productsRead || m_sortingAside) && !sortsOnLoop(sortType, m_productArray.size())) {
        // Drops an earlier sort still running, so its older order cannot land after this one.
        cancelProductsRead();
        m_sortType = sortType;
        sortAside();
        return;
    }
    m_productCellDic.clear();
    sorteProductArryBy(sortType);
    // A whole-list read in flight carries the order it was started with. When it lands it compares
    // that with this value and reads again if they differ.
    m_sortType = sortType;
    showAllImageCell(false);
}

void DetailViewController::sortAside()
{
    core::CancelToken token;
    m_productsRead = token;
    m_sortingAside = true;
    (void)catalog::readAside(
        self(),
        [products = m_productArray, sortType = m_sortType](const core::CancelToken&) mutable {
            // Works on a copy of the list that shares the records, so the grid can go on showing
            // and indexing its own list in the old order until the result arrives.
            PriceModel prices;
            sortProducts(products, sortType, prices);
            return withTileRows(std::move(products));
        },
        [](DetailViewController& grid, std::optional<ListRead> sorted) {
            // The marks go even when there is no result. The list then simply stays in its old
            // order and a new sort can start.
            grid.m_productsRead.reset();
            grid.m_sortingAside = false;
            if (!sorted)
                return;
            grid.dropProducts();
            grid.m_productCellDic.clear();
            grid.showListRead(std::move(*sorted));
        },
        token);
}

void DetailViewController::switchProductStyle(const core::Notification&)
{
    setTitleText(m_tagTitle);
    if (!isNormalPanel())
        showAllImageCell(false);
}

void DetailViewController::changeTitleToTags(const core::Notification&)
{
    m_tagTitle = Language::stringWithName("TAG");
}

void DetailViewController::changeisAllState(const core::Notification&)
{
    // Makes the next displayFourColumn read the products afresh although the pane is in tag mode.
    m_isTagsALL = true;
}

void DetailViewController::attachTile(const std::shared_ptr<DetailCell>& cell, const std::shared_ptr<kalvoria_product_Entity>& product)
{
    auto rows = m_tileRows.find(product->product_id);
    // With a row from the worker no query is made, and a row without a price means a blank price
    // record rather than a second read. Without a row, both image name and price come from the
    // database here.
    bool read = rows != m_tileRows.end();
    cell->setImagename(read ? rows->second.thumbnail : thumbnailOf(product->product_id));
    cell->catalogNameLabel()->setText(product->product_name.value_or(""));
    if (!read)
        cell->setProductId(product->product_id);
    else
        cell->setProductId(product->product_id, rows->second.price ? *rows->second.price : kalvoria_product_price_Entity());
    cell->skuContentLabel()->setText(product->product_sku.value_or(""));
}

std::shared_ptr<gfx::Image> DetailViewController::thumbnailAtOnce(const DetailCell& cell) const
{
    auto rows = m_tileRows.find(cell.productId());
    // The decoded image is used only while its name matches the tile's. A cached tile may carry
    // another name, and then its own file is read here on the loop.
    if (rows == m_tileRows.end() || !rows->second.decoded || rows->second.thumbnail != cell.imagename())
        return thumbnail(cell.imagename());
    return rows->second.image ? rows->second.image : thumbnailPlaceholder();
}

void DetailViewController::fillRows(int firstRow, int endRow, double y, int page)
{
    // Rows are numbered across the whole list while y is where the first of them starts. A
    // product's index is row x columns + column: with 5 columns, row 2, column 3 is product 13,
    // and in a list of 14 the row ends there.
    int columns = m_scrolllinestyle;
    int count = int(m_productArray.size());
    for (int row = firstRow; row < endRow; ++row) {
        double x = insetFor(m_currentShowColumnNum);
        for (int column = 0; column < columns && row * columns + column < count; ++column) {
            int index = row * columns + column;
            const auto& product = m_productArray[size_t(index)];
            // The lookup creates an empty slot for an unknown id, and the reference lets the new
            // tile be stored in it directly. A cached tile is reused and just gets a new tag and
            // place.
            auto& cell = m_productCellDic[product->product_id];
            if (!cell) {
                cell = std::make_shared<DetailCell>();
                cell->setDetailDelegate(std::static_pointer_cast<DetailCellDelegate>(self()));
                attachTile(cell, product);
                m_tilesMadeInLayout.insert(product->product_id);
            }
            // Only the first rows of the page get their picture in this pass. The rest are left to
            // loadImagesForOnscreenRows, which starts at the same row, so the two limits must
            // agree.
            if (row < page * kRowsPerPage + kRowsAtOnce)
                cell->productImageView()->setImage(thumbnailAtOnce(*cell));
            // The tag is how taps and refreshes find the product again: index = tag -
            // kTileTagBase. It is set on each layout because a reused tile may have moved.
            cell->setTag(kTileTagBase + index);
            cell->setFrame({x, y, m_cellWidth, m_cellHeight});
            m_productShowView->addSubview(cell);
            bool last = column == columns - 1;
            // Set both ways, since a reused tile may have been last in its row before and not be
            // now.
            cell->devideImageView()->setHidden(last);
            if (!last)
                x += m_cellWidth;
        }
        y += m_cellHeight;
    }
}

void DetailViewController::finishPages(double rowsBottom, bool footerShown)
{
    // The footer takes the last strip of the content: rows ending at 1800 put it at 1800 and
    // lengthen the content by its height. Content shorter than the view is stretched to the view's
    // height.
    double contentHeight = rowsBottom + (footerShown ? kFooterHeight : 0);
    m_refreshHeaderView->setHidden(!footerShown);
    auto bounds = m_productShowView->bounds().size;
    m_productShowView->setContentSize({bounds.width, std::max(contentHeight, bounds.height)});
    m_refreshHeaderView->setFrame({0, contentHeight - kFooterHeight, bounds.width, kFooterHeight});
}

void DetailViewController::showAllImageCell(bool)
{
    popToGrid();
    layOutTiles();
}

void DetailViewController::layOutTiles()
{
    bool normal = isNormalPanel();
    if (auto application = KalvoriaApplication::shared())
        application->setIsDisplayFiveColum(normal);
    // This is how many tiles a row really holds. m_currentShowColumnNum, set by
    // switchLayoutWithColumnNum, decides only their width and inset.
    m_scrolllinestyle = normal ? 5 : 4;
    m_currentscrollpage = 1;
    m_imagesPage = 0;
    m_kNumberOfPages = 0;
    // Walks a copy because removing a tile changes the subview list. Only tiles are taken off, so
    // the footer stays, and the tiles remain in the cache for reuse.
    for (const auto& view : std::vector(m_productShowView->subviews())) {
        if (std::dynamic_pointer_cast<DetailCell>(view))
            view->removeFromSuperview();
    }
    if (m_productArray.empty())
        return;
    m_cellHeight = kCellHeight;
    m_cellWidth = widthFor(m_currentShowColumnNum);
    int count = int(m_productArray.size());
    // With 22 products in rows of five this gives 22 / 5 + 1 = 5 rows, the last one partly filled.
    // Pages are then rounded up: 12 rows at nine a page make (12 + 8) / 9 = 2.
    m_stylerownum = count / m_scrolllinestyle + 1;
    m_kNumberOfPages = (m_stylerownum + kRowsPerPage - 1) / kRowsPerPage;
    int rows = std::min(m_stylerownum, kRowsPerPage);
    m_tilesMadeInLayout.clear();
    fillRows(0, rows, 0, 0);
    finishPages(rows * kCellHeight, m_kNumberOfPages > 1);
    m_productShowView->scrollRectToVisible({0, 0, m_productShowView->bounds().size.width, kFooterHeight}, false);
    m_productShowView->setContentOffset({0, 0});
    // Needs the tiles already in the cache, as it skips products that have none. The refresh after
    // it relies on the tags given by fillRows and on the record of tiles made in this pass.
    loadImagesForOnscreenRows(1);
    refreshAllUpdateCells();
    m_tilesMadeInLayout.clear();
}

void DetailViewController::doneLoadingTableViewData()
{
    // With no page left, the footer is still told that loading has finished.
    if (m_currentscrollpage >= m_kNumberOfPages) {
        m_refreshHeaderView->pullUpRefreshScrollViewDataSourceDidFinishedLoading(m_productShowView.get());
        return;
    }
    // The number of pages shown is also the zero-based index of the next one. With one page shown
    // and 12 rows in all, this page covers rows 9 to 11.
    int page = m_currentscrollpage;
    double y = page * kRowsPerPage * kCellHeight + kLaterPageOffset;
    int endRow = std::min(page * kRowsPerPage + kRowsPerPage, m_stylerownum);
    fillRows(page * kRowsPerPage, endRow, y, page);
    // Raised before the footer is decided, so that it disappears with the last page. The image
    // load below takes a page number counted from 1, which is now this page's.
    ++m_currentscrollpage;
    finishPages(y + (endRow - page * kRowsPerPage) * kCellHeight, m_currentscrollpage != m_kNumberOfPages);
    m_refreshHeaderView->pullUpRefreshScrollViewDataSourceDidFinishedLoading(m_productShowView.get());
    loadImagesForOnscreenRows(m_currentscrollpage);
}

void DetailViewController::loadImagesForOnscreenRows(int pageNumber)
{
    int page = pageNumber - 1;
    int rows = m_stylerownum;
    // Nothing is left to load when the page does not exist or ends within the rows that got their
    // pictures in the layout.
    if (page < 0 || page >= m_kNumberOfPages || page * kRowsPerPage + kRowsAtOnce >= rows)
        return;
    loadImagesForRows(page * kRowsPerPage + kRowsAtOnce, std::min(rows, page * kRowsPerPage + kRowsPerPage));
}

void DetailViewController::loadImagesForRows(int firstRow, int endRow)
{
    int columns = m_scrolllinestyle;
    int count = int(m_productArray.size());
    // What the worker needs, taken here: it never reads the list or the cache.
    struct Job {
        int productId;
        std::weak_ptr<DetailCell> cell;
        std::optional<std::filesystem::path> file;
    };
    // Collected on the loop in full before anything is submitted. Products without a tile are
    // skipped.
    std::vector<Job> jobs;
    for (int row = firstRow; row < endRow; ++row) {
        for (int column = 0; column < columns && row * columns + column < count; ++column) {
            int id = m_productArray[size_t(row * columns + column)]->product_id;
            auto found = m_productCellDic.find(id);
            if (found == m_productCellDic.end())
                continue;
            auto name = found->second->imagename();
            jobs.push_back({id, found->second, name ? PublicFunction::filePathWithName(*name, PublicFunction::ProductImage) : std::nullopt});
        }
    }
    std::weak_ptr<DetailViewController> weak = self();
    auto queue = core::WorkQueue::shared();
    // One task per tile, so each picture appears as soon as it is decoded. A missing file gives a
    // null image, which setImageforCell turns into the placeholder.
    for (auto& job : jobs) {
        (void)queue->submit(
            [file = std::move(job.file)]() -> std::shared_ptr<gfx::Image> {
                if (!file || !core::FileManager::exists(*file))
                    return nullptr;
                return gfx::Image::load(*file);
            },
            [weak, id = job.productId, cell = job.cell](std::shared_ptr<gfx::Image> image) {
                if (auto grid = weak.lock())
                    grid->setImageforCell(id, cell, std::move(image));
            });
    }
}

void DetailViewController::setImageforCell(int productId, const std::weak_ptr<DetailCell>& cell, std::shared_ptr<gfx::Image> image)
{
    auto tile = cell.lock();
    auto found = m_productCellDic.find(productId);
    // The cache may have been emptied and filled again during the decoding. The picture is used
    // only if the tile it was meant for is still the one cached for that product.
    if (!tile || found == m_productCellDic.end() || found->second != tile)
        return;
    // Nor once its page has left the neighbourhood of the view while it was decoded.
    int page = (tile->tag() - kTileTagBase) / std::max(1, m_scrolllinestyle) / kRowsPerPage;
    // With 5 columns, index 100 is in row 20 and so on page 20 / 9 = 2. Its picture is kept while
    // the centre page is 1, 2 or 3.
    if (page < m_imagesPage - 1 || page > m_imagesPage + 1)
        return;
    tile->productImageView()->setImage(image ? image : thumbnailPlaceholder());
}

void DetailViewController::switchLayoutWithColumnNum(unsigned columnsShown)
{
    if (columnsShown == m_currentShowColumnNum)
        return;
    // Every list is kept in the order in force; one sorted aside is not sorted again on the loop.
    if (sortsOnLoop(m_sortType, m_productArray.size()))
        sorteProductArryBy(m_sortType);
    if (!m_productArray.empty()) {
        m_cellHeight = kCellHeight;
        // The new column count sets only width and inset, while the number of tiles in a row stays
        // as laid out. Column 2 starts at 2 x 193 = 386 for four columns and at 7 + 2 x 204 = 415
        // for five.
        m_cellWidth = widthFor(columnsShown);
        int columns = m_scrolllinestyle;
        int count = int(m_productArray.size());
        for (int row = 0; row < m_stylerownum; ++row) {
            for (int column = 0; column < columns && row * columns + column < count; ++column) {
                auto found = m_productCellDic.find(m_productArray[size_t(row * columns + column)]->product_id);
                if (found != m_productCellDic.end())
                    found->second->setFrame({insetFor(columnsShown) + column * m_cellWidth, row * kCellHeight, m_cellWidth, kCellHeight});
            }
        }
    }
    m_currentShowColumnNum = columnsShown;
}

void DetailViewController::refreshAllUpdateCells()
{
    auto updated = UpdatedProducts::sharedInstance();
    const auto& ids = updated->needUpdateProductIDs();
    // After a full synchronisation every product is noted: the smaller side is walked.
    std::vector<std::pair<int, std::shared_ptr<DetailCell>>> stale;
    auto consider = [&](int id, const std::shared_ptr<DetailCell>& cell) {
        // A tile made in this layout shows the rows as they stand.
        if (!m_tilesMadeInLayout.count(id))
            stale.emplace_back(id, cell);
    };
    if (ids.size() < m_productCellDic.size()) {
        for (int id : ids) {
            if (auto found = m_productCellDic.find(id); found != m_productCellDic.end())
                consider(id, found->second);
        }
    } else {
        for (const auto& [id, cell] : m_productCellDic) {
            if (updated->contains(id))
                consider(id, cell);
        }
    }
    for (const auto& [id, cell] : stale) {
        int index = cell->tag() - kTileTagBase;
        // Tiles kept in the cache from an earlier layout may carry a tag beyond the end of the
        // present list.
        if (index < 0 || size_t(index) >= m_productArray.size())
            continue;
        const auto& product = m_productArray[size_t(index)];
        cell->setImagename(thumbnailOf(id));
        cell->productImageView()->setImage(thumbnail(cell->imagename()));
        cell->catalogNameLabel()->setText(product->product_name.value_or(""));
        cell->setProductId(product->product_id);
        cell->skuContentLabel()->setText(product->product_sku.value_or(""));
    }
    // Forgets all noted ids, also those without a tile: a tile made later from the database reads
    // the current rows anyway.
    updated->clear();
}

void DetailViewController::panMove(ui::GestureState state, double translationX)
{
    bool moving = state == ui::GestureState::Began || state == ui::GestureState::Changed;
    // Translations add up until the sum leaves the range between the two thresholds. The next
    // event then acts on it: to the right shows the master view, to the left hides it.
    if (moving && m_panDistance > -kSwipeThreshold && m_panDistance < kSwipeThreshold) {
        m_panDistance += translationX;
        return;
    }
    auto delegate = m_detailViewDelegate.lock();
    if (delegate && m_panDistance > kSwipeThreshold)
        delegate->setMasterViewHidded(false);
    else if (delegate && m_panDistance < -kSwipeThreshold)
        delegate->setMasterViewHidded(true);
    // Also reached when a gesture ends inside the range, so short drags do not add up to a swipe.
    // A long drag can act again once a new sum is large enough.
    m_panDistance = 0;
}

std::shared_ptr<DetailCell> DetailViewController::tileAt(int index) const
{
    // Null for a product whose page has not been laid out yet, and for a tag that belongs to a
    // view other than a tile.
    return m_productShowView ? std::dynamic_pointer_cast<DetailCell>(m_productShowView->viewWithTag(kTileTagBase + index)) : nullptr;
}

void DetailViewController::didSelectedImage(DetailCell& cell)
{
    int index = cell.tag() - kTileTagBase;
    if (index < 0 || size_t(index) >= m_productArray.size())
        return;
    if (auto delegate = m_detailViewDelegate.lock())
        delegate->productCellClicked();
    const auto& product = m_productArray[size_t(index)];
    // Positions are shown counted from 1: index 2 in a list of 40 reads "( 3 of 40 )".
    setTitleText(product->product_name.value_or("") + "  ( " + std::to_string(index + 1) + " of "
                 + std::to_string(m_productArray.size()) + " )");
    auto detail = std::make_shared<ProductDetailController>();
    detail->setProductEntity(product);
    detail->setProductID(product->product_id);
    detail->setProductArray(m_productArray);
    detail->setTag(index);
    detail->setLblTitle(m_lblTitle);
    detail->setProductCount(int(m_productArray.size()));
    if (MasterViewController::getCurrentState() == 1)
        detail->set_currentTag(m_tagTitle);
    // This detail can browse only the first products so far. readWholeList finds it through this
    // weak pointer and gives it the complete list.
    if (m_firstScreenful)
        m_browsingFirstScreenful = detail;
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}

void DetailViewController::addToOrder(DetailCell& cell)
{
    int index = cell.tag() - kTileTagBase;
    if (index < 0 || size_t(index) >= m_productArray.size())
        return;
    m_selectTag = index;
    std::weak_ptr<DetailViewController> weak = self();
    // After the currency question the product and tile at the chosen index are taken again.
    m_orderAdder->add(
        [weak, index]() -> std::shared_ptr<kalvoria_product_Entity> {
            auto grid = weak.lock();
            // The list may have become shorter or been laid out anew since the tap, so index and
            // tile are checked again, and null is returned when either is gone.
            if (!grid || size_t(index) >= grid->m_productArray.size() || !grid->tileAt(index))
                return nullptr;
            return grid->m_productArray[size_t(index)];
        },
        [weak, index]() -> std::pair<gfx::Rect, std::shared_ptr<ui::View>> {
            auto grid = weak.lock();
            auto tile = grid ? grid->tileAt(index) : nullptr;
            if (!tile)
                return {};
            auto frame = tile->frame();
            auto scroll = grid->m_productShowView;
            // Turns the tile's place in the scrolled content into one in the grid's view. A tile
            // at x 193, y 400 with the content scrolled by 300 lies at x 443, y 100; the scroll
            // view itself starts at x 250, y 0.
            return {{frame.origin.x + scroll->frame().origin.x, frame.origin.y - scroll->contentOffset().y, frame.size.width, frame.size.height},
                    grid->view()};
        });
}

void DetailViewController::pullUpRefreshViewDidTriggerRefresh(PullUpRefreshView&)
{
    doneLoadingTableViewData();
}

void DetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->pullUpRefreshScrollViewDidScroll(&scrollView);
    // Pulling past the top gives a negative offset, which counts as page 0. An offset of 1.4 page
    // heights is page 1. The check for a page count above 0 also keeps the range of the clamp in
    // keepImagesAround valid.
    if (&scrollView == m_productShowView.get() && m_currentscrollpage > 0)
        keepImagesAround(int(std::max(0.0, scrollView.contentOffset().y) / (kRowsPerPage * kCellHeight)));
}

void DetailViewController::keepImagesAround(int page)
{
    page = std::clamp(page, 0, m_currentscrollpage - 1);
    // Returns early while the view stays on the same page, so most scroll events cost next to
    // nothing.
    if (page == m_imagesPage)
        return;
    auto near = [](int centre, int p) { return p >= centre - 1 && p <= centre + 1; };
    int columns = m_scrolllinestyle;
    int count = int(m_productArray.size());
    for (int p = 0; p < m_currentscrollpage; ++p) {
        int firstRow = p * kRowsPerPage;
        int endRow = std::min(firstRow + kRowsPerPage, m_stylerownum);
        // Pictures are held for the centre page and its two neighbours. Going from page 1 to 2
        // with five pages shown loads page 3, leaves 1 and 2 alone and empties page 0.
        if (near(page, p)) {
            if (!near(m_imagesPage, p))
                loadImagesForRows(firstRow, endRow);
            continue;
        }
        for (int index = firstRow * columns; index < endRow * columns && index < count; ++index) {
            auto found = m_productCellDic.find(m_productArray[size_t(index)]->product_id);
            if (found != m_productCellDic.end())
                found->second->productImageView()->setImage(nullptr);
        }
    }
    // Changed last because the loop compares against the old centre. Decoded pictures arriving
    // later are checked against the new one in setImageforCell.
    m_imagesPage = page;
}
