/*
 * Builds the left pane and turns taps on it into notifications for the product grid. A tapped row
 * runs through didSelectRowAtIndexPath() to tagTableSelectRow(), which either opens the level
 * below or keeps the current one, and then posts the category id. m_cid is the category whose
 * children fill m_dataArray, m_selectRow the highlighted row, and m_clickIndex the id last chosen
 * for the grid; they have to change together. Building a level means loading m_dataArray, then
 * calculateProductNumber(), then reloading the table, because the cells read both the records and
 * the pending count. Long reads run aside under m_counting and m_readingTags, and each is
 * cancelled before another of its kind replaces it.
 */
#include "Classes/Catalogue/MasterViewController.h"

#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/ProductBigCatalog.h"
#include "Classes/Catalogue/ReadAside.h"
#include "Classes/Catalogue/SwitchButton.h"
#include "Classes/Catalogue/TagsLeftView.h"
#include "Classes/Common/SkinManager.h"
#include "Config/ConfigManager.h"
#include "Core/Language.h"
#include "Database/DataManager/CategoryModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductModel.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

#include <algorithm>
#include <map>

namespace {

// Browsing mode shared by all instances, so getCurrentState() can be called without a pane. It is
// written separately from m_currentStte: postTagProducts() sets it to 1 without touching the
// member.
int g_currentState = 0;

// The pane's right edge stays on screen beside the grid while the pane is slid away: a bevelled
// border and a grip make it read as the pane's handle rather than an unpainted strip.
class PaneEdge : public ui::View {
public:
    static constexpr double kWidth = 15;
    using ui::View::View;

    // Draws from the right edge inwards, so the border follows the width. At 15 points wide the
    // dark line is at x = 13 and the light one at x = 14; the grip bars cover 5 to 7 and 9 to 11.
    // At a height of 768 the bars run from y = 366 to 402.
    void drawRect(gfx::Context& context, gfx::Rect) override
    {
        auto size = bounds().size;
        context.save();
        context.setFillColor(gfx::Color::black().withAlpha(0.35));
        context.fillRect({size.width - 2, 0, 1, size.height});
        context.setFillColor(gfx::Color::white(1, 0.22));
        context.fillRect({size.width - 1, 0, 1, size.height});
        context.setFillColor(gfx::Color::white(1, 0.45));
        for (double x : {5.0, 9.0})
            context.fillRoundedRect({x, size.height / 2 - 18, 2, 36}, 1);
        context.restore();
    }
};

// Makes a category record that is not loaded from the store. The id -1 is the same one
// addUncategorized() asks the store about, and parent 0 keeps tagTableSelectRow() from treating it
// as a leaf of a lower level. The name is fixed in the language of the moment, so updateLanguage()
// has to rewrite it.
std::shared_ptr<kalvoria_category_Entity> uncategorized(int ordering)
{
    auto record = std::make_shared<kalvoria_category_Entity>();
    record->category_id = -1;
    record->category_name = Language::stringWithName("UNCATEGORIZED");
    record->category_type = "category";
    record->category_publish = 1;
    record->category_ordering = ordering;
    record->category_parent_id = 0;
    return record;
}

}

MasterViewController::MasterViewController(std::string nibName)
    : BaseViewController(std::move(nibName))
{
}

MasterViewController::~MasterViewController()
{
    // Both reads are given up first, as their results are meant for this pane. The mode goes back
    // to 0 because it outlives the object, and readers would otherwise go on seeing tag mode after
    // the pane has gone.
    cancelCount();
    cancelTagRead();
    core::NotificationCenter::defaultCenter().removeObserver(this);
    g_currentState = 0;
}

int MasterViewController::getCurrentState()
{
    return g_currentState;
}

std::shared_ptr<MasterViewController> MasterViewController::self()
{
    return std::static_pointer_cast<MasterViewController>(sharedFromThis());
}

void MasterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto me = self();
    view()->setBackgroundColor(gfx::Color::clear());

    // The background spans the whole view, wider than the 244 points the pane lays out, so that
    // the edge left on screen beside the grid while the pane is slid away shows the pane itself.
    m_imgBackground = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, view()->bounds().size.width, 768});
    m_imgBackground->setAutoresizingMask(ui::FlexibleWidth);
    m_imgBackground->setImage(SkinManager::skinFromImageName("left-nav.png"));
    view()->addSubview(m_imgBackground);
    auto width = view()->bounds().size.width;
    m_edge = std::make_shared<PaneEdge>(gfx::Rect{width - PaneEdge::kWidth, 0, PaneEdge::kWidth, 768});
    m_edge->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_edge->setBackgroundColor(gfx::Color::clear());
    m_edge->setUserInteractionEnabled(false);
    view()->addSubview(m_edge);

    // The fixed frames stack without gaps: title 0 to 44, table 44 to 705 (44 + 661), switch 705
    // to 748. A change to one height has to be carried into the next one's y.
    m_myTable = std::make_shared<ui::TableView>(gfx::Rect{0, 44, 244, 661});
    m_myTable->setBackgroundColor(gfx::Color::clear());
    m_myTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_myTable->setRowHeight(kRowHeight);
    m_myTable->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    m_myTable->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(m_myTable);

    m_titlebg = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 244, 44});
    m_titlebg->setImage(SkinManager::skinFromImageName("topnavbar.png"));
    view()->addSubview(m_titlebg);
    m_lbcategory = std::make_shared<ui::Label>(gfx::Rect{72, 7, 100, 30});
    m_lbcategory->setTextColor(gfx::Color::white());
    m_lbcategory->setBackgroundColor(gfx::Color::clear());
    m_lbcategory->setFont(gfx::Font::named("Helvetica-Bold", 20));
    m_lbcategory->setTextAlignment(ui::TextAlignment::Center);
    m_lbcategory->setAdjustsFontSizeToFitWidth(true);
    m_lbcategory->setMinimumFontSize(15);
    m_lbcategory->setText(Language::stringWithName("CATEGORY"));
    m_titlebg->addSubview(m_lbcategory);

    m_btnback = std::make_shared<ui::Button>(gfx::Rect{10, 5, 54, 34}, ui::ButtonType::Custom);
    m_btnback->setHidden(true);
    m_btnback->setBackgroundImage(SkinManager::skinFromImageName("btn-all.png"), ui::StateNormal);
    m_btnback->addTarget(me, &MasterViewController::btnbackClicked, ui::TouchUpInside);
    m_lbbtn = std::make_shared<ui::Label>(gfx::Rect{11, 4, 40, 25});
    m_lbbtn->setTextColor(gfx::Color::white());
    m_lbbtn->setBackgroundColor(gfx::Color::clear());
    m_lbbtn->setFont(gfx::Font::boldSystemFont(14));
    m_lbbtn->setTextAlignment(ui::TextAlignment::Center);
    m_lbbtn->setUserInteractionEnabled(false);
    m_lbbtn->setText(Language::stringWithName("BACK"));
    m_btnback->addSubview(m_lbbtn);
    view()->addSubview(m_btnback);

    // Lies over the same area as the table and starts hidden; selectSwitchButton() shows one and
    // hides the other.
    m_TagsLeftView = TagsLeftView::create({0, 44, 243, 645});
    m_TagsLeftView->setHidden(true);
    m_TagsLeftView->setDelegate(std::static_pointer_cast<TagsLeftDelegate>(me));
    view()->addSubview(m_TagsLeftView);

    m_btnCatalogSwitch = std::make_shared<SwitchButton>(gfx::Rect{0, 705, 244, 43});
    m_btnCatalogSwitch->setLeftTittle(Language::stringWithName("CATEGORY"));
    m_btnCatalogSwitch->setRightTittle(Language::stringWithName("TAG"));
    m_btnCatalogSwitch->setDelegate(std::static_pointer_cast<SwitchButtonDelegate>(me));
    view()->addSubview(m_btnCatalogSwitch);

    // The starting level and the notification observer are set up here only while bViewHasLoad()
    // is false. On a later load the level in m_dataArray is kept, and just its counts and the
    // views are made again.
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
    // Has to come before the reload: the cells read either finished counts or, through m_counting,
    // the fact that they are still pending.
    calculateProductNumber();
    m_myTable->reloadData();
    // After a first load m_selectRow is already 0, so didSelectRowAtIndexPath() returns early and
    // no category is posted from here.
    selectTopCell(*m_myTable);
}

void MasterViewController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    m_selectRow = 0;
    m_currentStte = 0;
    m_dataArray = DataAccessManager::sharedDataModel()->getCategoryWithParentCategoryid(0);
    addUncategorized();
    m_cid = 0;
    m_cname.clear();
    core::NotificationCenter::defaultCenter().addObserver(self(), "changeMasterViewState",
                                                          &MasterViewController::switchTagButton);
}

void MasterViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Taken by reference, so that writing "NO" below changes the shared dictionary and the refresh
    // is not repeated at the next appearance.
    auto& flags = ConfigManager::sharedInstance()->flagDic();
    if (flags["Needreloadcatelog"] == "YES") {
        refreshData();
        flags["Needreloadcatelog"] = "NO";
    }
}

void MasterViewController::postDisplay(int categoryId)
{
    core::NotificationCenter::defaultCenter().post("displayFourColumn", categoryId);
}

void MasterViewController::setCatalogTitle(const std::string& text)
{
    // The label is handed in through setLblTitle(), so it can still be null; the title change is
    // then dropped.
    if (m_lblTitle)
        m_lblTitle->setText(text);
}

void MasterViewController::showHeader(const std::string& text, bool backVisible)
{
    m_lbcategory->setText(text);
    m_btnback->setHidden(!backVisible);
}

// Appends without looking for an earlier entry, so it must run once, straight after m_dataArray
// has been loaded with the top level. The size is read before the push: with four categories the
// record gets ordering 4 and comes last, the position cellForRowAtIndexPath() expects.
void MasterViewController::addUncategorized()
{
    if (DataAccessManager::sharedDataModel()->hasProductsByCategory_id(-1))
        m_dataArray.push_back(uncategorized(int(m_dataArray.size())));
}

// Fills each record's count and their sum for "ALL". The sum adds up the rows, so a product
// counted under two of them enters it twice. In a large catalogue it returns with the total still
// 0 and m_counting set, and countAside() completes the work later. An empty level starts no count.
void MasterViewController::calculateProductNumber()
{
    cancelCount();
    m_totalProductsNumber = 0;
    if (!m_dataArray.empty() && isLargeCatalogue()) {
        countAside();
        return;
    }
    for (const auto& category : m_dataArray) {
        category->category_numberOfProducts = getProductCountUnderCategory(category->category_id);
        m_totalProductsNumber += unsigned(category->category_numberOfProducts);
    }
}

// Asks with one more than the threshold, so that a count cut off at that argument can still exceed
// it.
bool MasterViewController::isLargeCatalogue()
{
    return ProductModel().getPublishedProductCount(DetailViewController::kReadAsideAbove + 1) > DetailViewController::kReadAsideAbove;
}

void MasterViewController::countAside()
{
    // Only plain ids go to the worker; the records themselves stay with the main thread, which may
    // replace the level meanwhile.
    std::vector<int> ids;
    for (const auto& category : m_dataArray)
        ids.push_back(category->category_id);
    m_counting = catalog::readAside(
        self(),
        [ids](const core::CancelToken& token) {
            std::vector<int> counts;
            // The models are created inside the worker's function and reused for all ids, rather
            // than shared with the main thread.
            ProductModel products;
            CategoryModel categories;
            // Cancellation is looked at once per category, so a subtree already being counted is
            // finished before the loop stops.
            for (size_t i = 0; i < ids.size() && !token.isCancelled(); ++i)
                counts.push_back(countUnder(products, categories, ids[i]));
            return counts;
        },
        [records = m_dataArray](MasterViewController& pane, std::optional<std::vector<int>> counts) {
            // Cleared before the labels are touched, and also when no counts arrive, so that
            // isCountingProducts() does not stay true and cells built from now on show numbers
            // instead of blanks.
            pane.m_counting.reset();
            if (!counts)
                return;
            // The records counted: the level may have been rebuilt since.
            for (size_t i = 0; i < records.size(); ++i) {
                // Counts and records match by position: ids was built from the same m_dataArray
                // that was copied into records.
                records[i]->category_numberOfProducts = (*counts)[i];
                pane.m_totalProductsNumber += unsigned((*counts)[i]);
            }
            pane.showCounts();
        });
}

void MasterViewController::cancelCount()
{
    if (m_counting)
        m_counting->cancel();
    m_counting.reset();
}

void MasterViewController::showCounts()
{
    // Only the count labels change, so a slide running over the rows is left alone.
    for (const auto& cell : m_myTable->visibleCells()) {
        auto row = std::dynamic_pointer_cast<ProductBigCatalog>(cell);
        auto path = m_myTable->indexPathForCell(*cell);
        if (!row || !path)
            continue;
        // Row 0 is "ALL" and row n shows record n - 1. The bound is needed because a level change
        // replaces m_dataArray before the table reloads: with eight old rows still visible and
        // three new records, row 6 would read index 5.
        if (path->row == 0)
            row->lbcount()->setText("(" + std::to_string(m_totalProductsNumber) + ")");
        else if (size_t(path->row - 1) < m_dataArray.size())
            row->lbcount()->setText("(" + std::to_string(m_dataArray[size_t(path->row - 1)]->category_numberOfProducts) + ")");
    }
}

int MasterViewController::getProductCountUnderCategory(int categoryId)
{
    ProductModel products;
    CategoryModel categories;
    return countUnder(products, categories, categoryId);
}

void MasterViewController::getProductCount(int categoryId, int)
{
    ProductModel products;
    CategoryModel categories;
    m_number += countLeaves(products, categories, categoryId);
}

int MasterViewController::countUnder(ProductModel& products, CategoryModel& categories, int categoryId)
{
    if (categories.getCategoryCountUnderCategoryid(categoryId) >= 1)
        return countLeaves(products, categories, categoryId);
    return products.getProductCountByCategory_id(categoryId);
}

// Walks the tree depth first and relies on the parent links forming a tree, since nothing here
// stops a cycle. For a category with a leaf of 3 products and a child whose two leaves hold 4 and
// 5, the recursion returns 9 for that child and 12 in all; products linked to the child itself are
// not added.
int MasterViewController::countLeaves(ProductModel& products, CategoryModel& categories, int categoryId)
{
    // Only the leaves count: products linked to a category that has children are left out.
    int count = 0;
    for (const auto& child : categories.getCategoryWithParentCategoryid(categoryId)) {
        if (!categories.getCategoryWithParentCategoryid(child->category_id).empty())
            count += countLeaves(products, categories, child->category_id);
        else
            count += products.getProductCountByCategory_id(child->category_id);
    }
    return count;
}

// One row more than there are records, for "ALL" at the top. An empty level has no rows at all,
// not a lone "ALL", which is why selectTopCell() checks before selecting.
int MasterViewController::numberOfRowsInSection(ui::TableView&, int)
{
    return m_dataArray.empty() ? 0 : int(m_dataArray.size()) + 1;
}

std::shared_ptr<ui::TableViewCell> MasterViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // A dequeued cell may have served as either kind of row, so both branches set the first-line
    // flag, the fonts and the texts anew. Setting one in a single branch would let bold type or an
    // old count show up on the wrong row.
    auto cell = std::dynamic_pointer_cast<ProductBigCatalog>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell)
        cell = std::make_shared<ProductBigCatalog>(ui::TableViewCellStyle::Default, "Cell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    if (path.row == 0) {
        cell->setIsFirstLine(true);
        cell->lbTitle()->setFont(gfx::Font::boldSystemFont(16));
        cell->lbcount()->setFont(gfx::Font::boldSystemFont(16));
        cell->lbTitle()->setText(Language::stringWithName("ALL"));
        // Left blank while a count is running; showCounts() writes the label when the numbers
        // land.
        cell->lbcount()->setText(m_counting ? std::string() : "(" + std::to_string(m_totalProductsNumber) + ")");
    } else {
        const auto& category = m_dataArray[size_t(path.row - 1)];
        cell->setIsFirstLine(false);
        cell->lbTitle()->setFont(gfx::Font::systemFont(16));
        cell->lbcount()->setFont(gfx::Font::systemFont(16));
        // Matches the made-up record at the end of the top level: with five records that is row 5,
        // index 4. Its title is looked up afresh, so a reload follows the current language without
        // relying on the stored name.
        bool uncategorizedRow = m_cid == 0 && size_t(path.row) == m_dataArray.size() && category->category_id == -1;
        cell->lbTitle()->setText(uncategorizedRow ? Language::stringWithName("UNCATEGORIZED")
                                                  : core::trimmedWhitespaceAndNewlines(category->category_name.value_or("")));
        cell->lbcount()->setText(m_counting ? std::string() : "(" + std::to_string(category->category_numberOfProducts) + ")");
    }
    // Taken from m_selectRow, so the highlight returns when the chosen row scrolls back into view.
    cell->setSelected(path.row == m_selectRow);
    return cell;
}

void MasterViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // Choosing the current row again does nothing. Other methods depend on this: setting
    // m_selectRow to 0 beforehand lets selectTopCell() highlight "ALL" without posting.
    if (path.row == m_selectRow)
        return;
    // The table gives no cell for a row that is not on screen; such a cell gets its state from
    // cellForRowAtIndexPath() when it is built.
    if (auto previous = table.cellForRowAtIndexPath({0, m_selectRow}))
        previous->setSelected(false);
    m_selectRow = path.row;
    tagTableSelectRow(path.row);
}

void MasterViewController::selectTopCell(ui::TableView& table)
{
    if (table.numberOfSections() == 0 || table.numberOfRowsInSection(0) == 0)
        return;
    table.selectRowAtIndexPath(ui::IndexPath{0, 0}, false, ui::TableViewScrollPosition::Top);
    // Passes through the same path as a tap, so it posts the level's own category unless row 0 is
    // already current.
    didSelectRowAtIndexPath(table, {0, 0});
}

void MasterViewController::selectFirstTag()
{
    auto& table = *m_TagsLeftView->tableView();
    if (table.numberOfSections() == 0 || table.numberOfRowsInSection(0) == 0)
        return;
    table.selectRowAtIndexPath(ui::IndexPath{0, 0}, false, ui::TableViewScrollPosition::Top);
    m_TagsLeftView->selectTagRow(0);
}

void MasterViewController::setCellToHighLight(ui::TableView& table, int row)
{
    if (auto cell = table.cellForRowAtIndexPath({0, row}))
        cell->setSelected(true);
}

// Runs in two halves of kSlideDuration each, 0.3 seconds together. Until the first half ends the
// table still shows the old rows, so between() has to reload it. The pane is held weakly, so an
// animation does not keep it alive, while the captured cells stay valid until they have been put
// back.
void MasterViewController::slideRows(double dx, std::function<void()> between)
{
    std::vector<std::shared_ptr<ui::TableViewCell>> leaving;
    for (const auto& cell : m_myTable->visibleCells()) {
        auto path = m_myTable->indexPathForCell(*cell);
        if (path && path->row != 0)
            leaving.push_back(cell);
    }
    std::weak_ptr<MasterViewController> weak = self();
    ui::Animation::animate(kSlideDuration, 0, ui::AnimationCurve::EaseIn,
        [leaving, dx] {
            for (const auto& cell : leaving)
                cell->setTransform(gfx::AffineTransform::makeTranslation(dx, 0));
        },
        [weak, leaving, dx, between = std::move(between)](bool) {
            // Undone before the pane is checked and before the reload, because the table may hand
            // the same cells out again for the new level.
            for (const auto& cell : leaving)
                cell->setTransform(gfx::AffineTransform::identity());
            auto pane = weak.lock();
            if (!pane)
                return;
            between();
            auto& table = *pane->m_myTable;
            // Forces the reloaded rows into place now, so that visibleCells() below returns the
            // new level's cells.
            table.layoutIfNeeded();
            std::vector<std::shared_ptr<ui::TableViewCell>> arriving;
            for (const auto& cell : table.visibleCells()) {
                auto path = table.indexPathForCell(*cell);
                if (path && path->row != 0) {
                    // Starts on the side opposite to the exit: with dx = -243 the old rows leave
                    // to the left and the new ones begin 243 points to the right.
                    cell->setTransform(gfx::AffineTransform::makeTranslation(-dx, 0));
                    arriving.push_back(cell);
                }
            }
            ui::Animation::animate(kSlideDuration, 0, ui::AnimationCurve::EaseOut, [arriving] {
                for (const auto& cell : arriving)
                    cell->setTransform(gfx::AffineTransform::identity());
            });
        });
}

// Applies a chosen row: row 0 stands for the whole level m_cid, row n for record n - 1. A record
// with children becomes the new level, while a leaf just changes m_clickIndex. A row beyond the
// records changes nothing and posts the previous m_clickIndex again. It does not check whether the
// row is already current, so selectSwitchButton() can use it to restore the grid and the header.
void MasterViewController::tagTableSelectRow(int row)
{
    auto store = DataAccessManager::sharedDataModel();
    if (row > 0 && size_t(row - 1) < m_dataArray.size()) {
        auto category = m_dataArray[size_t(row - 1)];
        m_clickIndex = category->category_id;
        auto children = store->getCategoryWithParentCategoryid(category->category_id);
        if (!children.empty()) {
            m_cid = category->category_id;
            m_cname = category->category_name.value_or("");
            m_dataArray = std::move(children);
            calculateProductNumber();
            std::weak_ptr<MasterViewController> weak = self();
            slideRows(-kSlideDistance, [weak] {
                auto pane = weak.lock();
                if (!pane)
                    return;
                pane->m_myTable->reloadData();
                // m_selectRow still holds the row tapped in the old level, so this counts as a new
                // choice. After tapping row 3 it clears the highlight on row 3, sets m_selectRow
                // to 0 and runs tagTableSelectRow(0), which posts the same category a second time
                // once the slide is over.
                pane->selectTopCell(*pane->m_myTable);
                pane->m_selectRow = 0;
                pane->showHeader(pane->m_cname, true);
            });
        } else if (category->category_parent_id != 0) {
            // m_cname is the name of the level and not of the leaf, so the header goes on naming
            // the parent. This also brings the back button back after tag mode has hidden it.
            showHeader(m_cname, true);
        }
    } else if (row == 0) {
        auto category = store->getCategoryWithCategoryid(m_cid);
        m_clickIndex = m_cid;
        m_cname = category ? category->category_name.value_or("") : "";
        if (m_cid != 0)
            showHeader(m_cname, true);
        else
            m_lbcategory->setText(Language::stringWithName("CATEGORY"));
    }
    // Sent at once, without waiting for the slide, so the grid changes while the rows are still
    // moving.
    postDisplay(m_clickIndex);
}

// Goes up one level. From a category whose parent is 12, m_cid and m_clickIndex become 12 and the
// table lists the children of 12. At parent 0 the header reverts to the general title and the back
// button is hidden.
void MasterViewController::btnbackClicked()
{
    auto store = DataAccessManager::sharedDataModel();
    int parent = store->getParentCategoryId(m_cid);
    m_cid = parent;
    m_clickIndex = parent;
    auto category = store->getCategoryWithCategoryid(parent);
    m_cname = category ? category->category_name.value_or("") : "";
    m_dataArray = store->getCategoryWithParentCategoryid(parent);
    // The extra record belongs to the top level alone, and reloading m_dataArray has just dropped
    // it.
    if (parent == 0)
        addUncategorized();
    calculateProductNumber();
    std::weak_ptr<MasterViewController> weak = self();
    slideRows(kSlideDistance, [weak, parent] {
        auto pane = weak.lock();
        if (!pane)
            return;
        pane->m_myTable->reloadData();
        pane->selectTopCell(*pane->m_myTable);
        if (parent != 0)
            pane->showHeader(pane->m_cname, true);
        else
            pane->showHeader(Language::stringWithName("CATEGORY"), false);
    });
    postDisplay(parent);
    // Set before the slide completes, so the selectTopCell() call in the callback finds row 0
    // current and does not post the parent again.
    m_selectRow = 0;
}

// Reloads the tag list and selects its first tag, at once in a small catalogue and in two stages
// in a large one. The notification is sent without a payload here, unlike in postTagProducts().
void MasterViewController::showTags()
{
    cancelTagRead();
    if (!isLargeCatalogue()) {
        m_TagsLeftView->setDataArray(DataAccessManager::sharedDataModel()->getAllProductTags());
        core::NotificationCenter::defaultCenter().post("refushRightData");
        m_TagsLeftView->tableView()->reloadData();
        selectFirstTag();
        return;
    }
    // The grid empties at once; the list and its first tag follow when the tags are read.
    m_TagsLeftView->setDataArray({});
    core::NotificationCenter::defaultCenter().post("refushRightData");
    m_TagsLeftView->tableView()->reloadData();
    m_readingTags = catalog::readAside(
        self(), [](const core::CancelToken&) { return ProductModel().getAllProductTags(); },
        [](MasterViewController& pane, std::optional<RecordList<kalvoria_tag_entity>> tags) {
            // Cleared before selectFirstTag(), because a selection that comes back through
            // didSelectDelegate() may store a new token here, and a later reset would lose it.
            pane.m_readingTags.reset();
            if (!tags)
                return;
            pane.m_TagsLeftView->setDataArray(std::move(*tags));
            pane.m_TagsLeftView->tableView()->reloadData();
            pane.selectFirstTag();
        });
}

// One token serves both the tag list and a tag's products, so at most one of these reads is
// tracked at a time. Safe to call with nothing running.
void MasterViewController::cancelTagRead()
{
    if (m_readingTags)
        m_readingTags->cancel();
    m_readingTags.reset();
}

void MasterViewController::selectSwitchButton(SwitchButton&, int index)
{
    m_currentStte = index;
    // Set before anything is posted: observers run inside the post and may ask getCurrentState()
    // for the mode.
    g_currentState = index;
    if (index == 0) {
        // Without this, a tag read landing later would post its products and set the shared mode
        // back to 1 while the categories are showing.
        cancelTagRead();
        m_lbcategory->setText(Language::stringWithName("CATEGORY"));
        setCatalogTitle(Language::stringWithName("CATALOG_"));
        // Replays the current row, which posts its category again and, below the top level, shows
        // the back button that tag mode hid.
        tagTableSelectRow(m_selectRow);
        m_TagsLeftView->setHidden(true);
        m_myTable->setHidden(false);
    } else if (index == 1) {
        m_btnback->setHidden(true);
        m_TagsLeftView->setHidden(false);
        m_myTable->setHidden(true);
        // A tag chosen earlier is kept and the list is not read again. refreshData() sets this row
        // to -1, so the first switch after a refresh goes through showTags().
        if (m_TagsLeftView->selectRow() >= 0) {
            m_TagsLeftView->resetData();
        } else {
            setCatalogTitle(Language::stringWithName("TAG"));
            showTags();
        }
        m_lbcategory->setText(Language::stringWithName("TAG"));
    }
}

void MasterViewController::didSelectDelegate(const std::vector<int>& productIds, const std::string& tagName)
{
    // The tag's published products once each, in the table's order, read now rather than
    // kept: only these are needed.
    cancelTagRead();
    std::vector<int> ids(productIds);
    // std::unique removes only neighbouring duplicates, so the sort has to come first: 7, 3, 7
    // becomes 3, 7, 7 and then 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    auto published = [](RecordList<kalvoria_product_Entity> found) {
        RecordList<kalvoria_product_Entity> products;
        for (auto& product : found) {
            if (product && product->product_publish == 1)
                products.push_back(std::move(product));
        }
        return products;
    };
    // The size is measured after duplicates are removed but before unpublished products are
    // filtered out, as that is known only once the records are read.
    if (ids.size() <= size_t(DetailViewController::kReadAsideAbove)) {
        postTagProducts(published(DataAccessManager::sharedDataModel()->getProductsByProductIds(ids)), tagName);
        return;
    }
    m_readingTags = catalog::readAside(
        self(), [ids = std::move(ids), published](const core::CancelToken&) { return published(ProductModel().getProductsByProductIds(ids)); },
        [tagName](MasterViewController& pane, std::optional<RecordList<kalvoria_product_Entity>> products) {
            pane.m_readingTags.reset();
            if (products)
                pane.postTagProducts(std::move(*products), tagName);
        });
}

void MasterViewController::postTagProducts(RecordList<kalvoria_product_Entity> products, const std::string& tagName)
{
    // Goes before the post for observers that read the mode while handling it.
    g_currentState = 1;
    catalog::TagProducts payload{{tagName, std::move(products)}};
    core::NotificationCenter::defaultCenter().post("refushRightData", payload);
}

// Returns the pane to the top level in either mode; in tag mode the category table is rebuilt
// behind the tag list. The mode itself is kept, and decides at the end whether the grid gets
// category 0 or the tags are read again.
void MasterViewController::refreshData()
{
    cancelTagRead();
    core::NotificationCenter::defaultCenter().post("btnBackClick");
    // With the row already 0, selectTopCell() below stays silent, so category mode posts category
    // 0 once, at the end.
    m_selectRow = 0;
    m_clickIndex = 0;
    m_TagsLeftView->setSelectRow(-1);
    m_cid = 0;
    m_btnback->setHidden(true);
    m_dataArray = DataAccessManager::sharedDataModel()->getCategoryWithParentCategoryid(0);
    addUncategorized();
    calculateProductNumber();
    m_myTable->reloadData();
    selectTopCell(*m_myTable);
    if (m_currentStte == 0) {
        m_lbcategory->setText(Language::stringWithName("CATEGORY"));
        setCatalogTitle(Language::stringWithName("CATALOG_"));
        postDisplay(0);
    } else {
        m_lbcategory->setText(Language::stringWithName("TAG"));
        showTags();
    }
}

void MasterViewController::updateLanguage(BaseViewController&)
{
    m_lbbtn->setText(Language::stringWithName("BACK"));
    m_lbcategory->setText(Language::stringWithName("CATEGORY"));
    m_btnCatalogSwitch->setLeftTittle(Language::stringWithName("CATEGORY"));
    m_btnCatalogSwitch->setRightTittle(Language::stringWithName("TAG"));
    if (m_currentStte == 0) {
        for (const auto& category : m_dataArray) {
            // The record carries the text it was created with, so it is renamed here; names that
            // come from the store are left as they are.
            if (category->category_id == -1)
                category->category_name = Language::stringWithName("UNCATEGORIZED");
        }
        m_myTable->reloadData();
        setCellToHighLight(*m_myTable, m_selectRow);
    } else {
        m_lbcategory->setText(Language::stringWithName("TAG"));
    }
}

// Runs on "changeMasterViewState" and ignores what the notification carries. Index 1 is the tag
// side, as in selectSwitchButton().
void MasterViewController::switchTagButton(const core::Notification&)
{
    m_btnCatalogSwitch->setCurrentIndex(1);
}

void MasterViewController::clickToAppearOrHiddenCategory()
{
    core::NotificationCenter::defaultCenter().post("AppearOrHiddenMasterView");
}

void MasterViewController::showAllCells()
{
    m_clickIndex = 0;
    m_TagsLeftView->setSelectRow(0);
    m_lbcategory->setText(Language::stringWithName("TAG"));
    setCatalogTitle(Language::stringWithName("TAG"));
    m_TagsLeftView->tableView()->reloadData();
    auto& center = core::NotificationCenter::defaultCenter();
    // Delivery is immediate, so observers have handled both state changes before the display
    // request below reaches them.
    center.post("changeisAllState");
    center.post("changeTitleToTags");
    postDisplay(0);
}
