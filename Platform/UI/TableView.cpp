/*
 * Works out the position of every section and row in advance, then keeps cells only for the rows
 * within the current bounds. Setters mark this geometry as stale, and the next layout recomputes
 * it and tiles cells, headers and footers from m_sections. Cells that leave the screen wait in a
 * pool, by reuse identifier, until the data source asks for one. Inserting or deleting rows
 * rebuilds the table from the data source, with fades as the only animation, so the data must
 * already be changed when the relayout runs. Touches select rows, and a horizontal swipe offers a
 * delete button.
 */
#include "Platform/UI/TableView.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SectionIndexView.h"
#include "Platform/UI/SwipeGestureRecognizer.h"
#include "Platform/UI/TableViewCell.h"

#include <algorithm>

namespace ui {

namespace {

// Section heights of the grouped style, used where the delegate gives no height of its own.
constexpr double kGroupedHeaderWithTitle = 46;
constexpr double kGroupedFooterWithTitle = 36;
constexpr double kGroupedSpacing = 10;
constexpr double kIndexWidth = 30;
constexpr double kFadeDuration = 0.3;

}

TableView::TableView(gfx::Rect frame, TableViewStyle style) : ScrollView(frame), m_style(style)
{
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);
    if (style == TableViewStyle::Grouped)
        setBackgroundColor(gfx::Color::rgb255(215, 217, 223));
    else
        setBackgroundColor(gfx::Color{1, 1, 1, 1});
    auto swipe = SwipeGestureRecognizer::make(SwipeLeft | SwipeRight);
    swipe->addAction([this](GestureRecognizer& recognizer) { handleSwipe(recognizer); });
    addGestureRecognizer(swipe);
}

TableView::~TableView() = default;

void TableView::setDataSource(const std::weak_ptr<TableViewDataSource>& dataSource)
{
    m_dataSource = dataSource;
    // This only marks the geometry as stale. The new source is questioned at the next
    // ensureGeometry, so several setters in a row cost one computation.
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setDelegate(const std::weak_ptr<TableViewDelegate>& delegate)
{
    m_delegate = delegate;
    // The base class gets the same object, so one delegate serves both the scrolling and the table
    // callbacks.
    ScrollView::setDelegate(delegate);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    reconfigureVisibleCells();
}

void TableView::setSeparatorColor(gfx::Color color)
{
    m_separatorColor = color;
    reconfigureVisibleCells();
}

// Separators are set cell by cell, so a change of style or colour has to visit the cells on show.
// Pooled cells need no visit, as tileCells configures them when they return.
void TableView::reconfigureVisibleCells()
{
    for (auto& [path, cell] : m_visible)
        configureCell(*cell, path);
}

void TableView::setBackgroundView(const std::shared_ptr<View>& view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = view;
    if (view) {
        // The background takes no touches and sits at index 0, behind everything else. tileCells
        // relies on that place when it inserts cells at index 1.
        view->setUserInteractionEnabled(false);
        insertSubview(view, 0);
    }
    setNeedsLayout();
}

void TableView::setTableHeaderView(const std::shared_ptr<View>& view)
{
    replaceTableEndView(m_tableHeaderView, view);
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view)
{
    replaceTableEndView(m_tableFooterView, view);
}

// The slot is a reference to the header or footer member, so both setters share this code. Either
// view adds its height to the content, which is why the geometry becomes stale.
void TableView::replaceTableEndView(std::shared_ptr<View>& slot, const std::shared_ptr<View>& view)
{
    if (slot)
        slot->removeFromSuperview();
    slot = view;
    if (view)
        addSubview(view);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setEditing(bool editing, bool)
{
    m_editing = editing;
    if (!editing)
        hideDeleteConfirmation();
    setNeedsLayout();
}

double TableView::groupedMargin() const
{
    if (m_style != TableViewStyle::Grouped)
        return 0;
    // A 320-point table leaves 300 points for its rows, a 480-point one 390.
    return bounds().size.width > 400 ? 45 : 10;
}

// Row tops are stored relative to the first row of their section, and section tops relative to the
// content. With a 50-point table header, a section with a 22-point header, three 44-point rows and
// no footer has its top at 50, row tops 0, 44 and 88, and a rows height of 132, so the next
// section starts at 204.
void TableView::computeGeometry()
{
    m_sections.clear();
    // The flag is set before the data source and delegate are called. If one of them calls
    // scrollToRowAtIndexPath, ensureGeometry then doesn't start a second computation inside this
    // one.
    m_geometryValid = true;
    auto source = m_dataSource.lock();
    auto delegate = m_delegate.lock();
    double y = m_tableHeaderView ? m_tableHeaderView->frame().size.height : 0;
    int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
    bool grouped = m_style == TableViewStyle::Grouped;
    for (int s = 0; s < count; ++s) {
        SectionGeometry g;
        g.top = y;
        g.headerTitle = source->titleForHeaderInSection(*this, s);
        g.footerTitle = source->titleForFooterInSection(*this, s);
        // The view returned here only shows that one exists. makeHeaderView asks again when the
        // section comes on screen, so the delegate must expect more than one call for a section.
        bool headerView = delegate && (delegate->viewForHeaderInSection(*this, s) != nullptr);
        std::optional<double> headerHeight = delegate ? delegate->heightForHeaderInSection(*this, s) : std::nullopt;
        std::optional<double> footerHeight = delegate ? delegate->heightForFooterInSection(*this, s) : std::nullopt;
        // A height from the delegate wins, even 0. Without one, a grouped section gets spacing
        // even when it has no title, and a header view alone doesn't enlarge it; a plain section
        // takes no space unless it has a title or a view.
        if (headerHeight)
            g.headerHeight = *headerHeight;
        else if (grouped)
            g.headerHeight = g.headerTitle ? kGroupedHeaderWithTitle : kGroupedSpacing;
        else
            g.headerHeight = (g.headerTitle || headerView) ? m_sectionHeaderHeight : 0;
        bool footerView = delegate && (delegate->viewForFooterInSection(*this, s) != nullptr);
        if (footerHeight)
            g.footerHeight = *footerHeight;
        else if (grouped)
            g.footerHeight = g.footerTitle ? kGroupedFooterWithTitle : kGroupedSpacing;
        else
            g.footerHeight = (g.footerTitle || footerView) ? m_sectionFooterHeight : 0;
        // A negative count is treated as an empty section, which also keeps the conversion to
        // size_t below from turning into a huge reservation.
        int rows = std::max(0, source->numberOfRowsInSection(*this, s));
        g.rowTops.reserve(size_t(rows));
        g.rowHeights.reserve(size_t(rows));
        double rowY = 0;
        for (int r = 0; r < rows; ++r) {
            std::optional<double> h = delegate ? delegate->heightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
            double height = h ? *h : m_rowHeight;
            g.rowTops.push_back(rowY);
            g.rowHeights.push_back(height);
            rowY += height;
        }
        g.rowsHeight = rowY;
        y = g.bottom();
        m_sections.push_back(std::move(g));
    }
    if (m_tableFooterView)
        y += m_tableFooterView->frame().size.height;
    setContentSize({bounds().size.width, y});
    // The index must be settled before cells are tiled, since its presence narrows the rows of a
    // plain table.
    updateSectionIndex();
}

void TableView::ensureGeometry()
{
    if (!m_geometryValid)
        computeGeometry();
}

// The answer comes from the computed geometry, not from the data source, so it can lag behind the
// data until the next reload or layout.
int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[size_t(section)].rowTops.size());
}

gfx::Rect TableView::rectForSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const auto& g = m_sections[size_t(section)];
    return {0, g.top, bounds().size.width, g.bottom() - g.top};
}

gfx::Rect TableView::rectForRowAtIndexPath(IndexPath indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(m_sections.size()))
        return {};
    const auto& g = m_sections[size_t(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= int(g.rowTops.size()))
        return {};
    double margin = groupedMargin();
    // Rows leave the right edge to the section index.
    double index = m_sectionIndex && m_style == TableViewStyle::Plain ? kIndexWidth : 0;
    // On a 320-point table a plain row beside an index is 290 points wide, and a grouped row is
    // 300 wide, starting at x 10.
    return {margin, g.top + g.headerHeight + g.rowTops[size_t(indexPath.row)], bounds().size.width - 2 * margin - index,
            g.rowHeights[size_t(indexPath.row)]};
}

// This is the header's resting place; in a plain table tileSectionViews may show it lower while it
// is pinned.
gfx::Rect TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const auto& g = m_sections[size_t(section)];
    return {0, g.top, bounds().size.width, g.headerHeight};
}

gfx::Rect TableView::rectForFooterInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const auto& g = m_sections[size_t(section)];
    return {0, g.top + g.headerHeight + g.rowsHeight, bounds().size.width, g.footerHeight};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point) const
{
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const auto& g = m_sections[s];
        double rowsTop = g.top + g.headerHeight;
        // Points over a header or footer belong to no row, so they match no section here and the
        // result is empty.
        if (point.y < rowsTop || point.y >= rowsTop + g.rowsHeight)
            continue;
        double local = point.y - rowsTop;
        // The search finds the first row that starts below the point; the row before it holds the
        // point. With tops 0, 44 and 88, a local y of 50 finds 88 at index 2 and gives row 1. A
        // collapsed row shares its top with the next one and is passed over.
        auto it = std::upper_bound(g.rowTops.begin(), g.rowTops.end(), local);
        if (it == g.rowTops.begin())
            return std::nullopt;
        return IndexPath{int(s), int(it - g.rowTops.begin()) - 1};
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    for (const auto& [path, visible] : m_visible) {
        if (visible.get() == &cell)
            return path;
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath indexPath) const
{
    auto it = m_visible.find(indexPath);
    return it == m_visible.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const
{
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [path, cell] : m_visible)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : m_visible)
        paths.push_back(path);
    return paths;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const
{
    auto it = m_headerViews.find(section);
    return it == m_headerViews.end() ? nullptr : it->second;
}

size_t TableView::cellCount() const
{
    size_t count = m_visible.size();
    for (const auto& [id, cells] : m_pool)
        count += cells.size();
    return count;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    auto it = m_pool.find(identifier);
    if (it == m_pool.end() || it->second.empty())
        return nullptr;
    // The row being tiled gets back the cell that showed it before, when that one is free: a
    // reload that leaves a row as it was then finds its texts laid out and its images in place.
    auto& cells = it->second;
    auto taken = cells.end() - 1;
    // m_tiling is set only while tileCells waits for the data source to supply a cell. A request
    // at another time gets the cell that was pooled last.
    if (m_tiling) {
        auto shown = std::find_if(cells.begin(), cells.end(), [&](const auto& cell) {
            auto at = m_pooledAt.find(cell.get());
            return at != m_pooledAt.end() && at->second == *m_tiling;
        });
        if (shown != cells.end())
            taken = shown;
    }
    // The pointer is copied first, because the erase invalidates the iterator.
    auto cell = *taken;
    cells.erase(taken);
    // The entry is keyed by the cell's address and describes a pooled cell only, so it goes when
    // the cell leaves the pool.
    m_pooledAt.erase(cell.get());
    cell->prepareForReuse();
    return cell;
}

// Call this while the cell is still in m_visible: the loop at the end looks up its row there to
// fill m_pooledAt. Selection, highlight and delete button are cleared so that the next row doesn't
// inherit them. A cell without a reuse identifier is not pooled.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell)
{
    cell->removeFromSuperview();
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->hideDeleteButton();
    if (cell->reuseIdentifier().empty())
        return;
    m_pool[cell->reuseIdentifier()].push_back(cell);
    for (const auto& [path, shown] : m_visible) {
        if (shown == cell) {
            m_pooledAt[cell.get()] = path;
            break;
        }
    }
}

void TableView::configureCell(TableViewCell& cell, IndexPath indexPath)
{
    bool grouped = m_style == TableViewStyle::Grouped;
    int rows = numberOfRowsInSection(indexPath.section);
    bool last = indexPath.row == rows - 1;
    if (m_separatorStyle == TableViewCellSeparatorStyle::None)
        cell.setSeparator(std::nullopt);
    else if (grouped && last)
        cell.setSeparator(std::nullopt);
    else
        cell.setSeparator(m_separatorColor);
    if (grouped) {
        using P = TableViewCell::GroupPosition;
        // The single-row case is tested first because that row is both first and last. With three
        // rows the results are Top, Middle and Bottom.
        P position = rows == 1 ? P::Single : indexPath.row == 0 ? P::Top : last ? P::Bottom : P::Middle;
        cell.setGroupPosition(position);
    }
    // enqueue clears the cell's selected look, so it is restored here from m_selected; this is how
    // a selection survives scrolling away and back.
    cell.setSelected(m_selected && *m_selected == indexPath);
}

void TableView::layoutSubviews()
{
    ensureGeometry();
    gfx::Rect b = bounds();
    if (m_backgroundView) {
        // The origin of the bounds is the scroll position, so a frame equal to the bounds keeps
        // the background still while rows move over it.
        m_backgroundView->setFrame(b);
        sendSubviewToBack(m_backgroundView);
    }
    if (m_tableHeaderView) {
        gfx::Rect f = m_tableHeaderView->frame();
        m_tableHeaderView->setFrame({0, 0, b.size.width, f.size.height});
    }
    if (m_tableFooterView) {
        gfx::Rect f = m_tableFooterView->frame();
        // The footer follows the last section, or the table header when there are no sections.
        double y = m_sections.empty() ? (m_tableHeaderView ? m_tableHeaderView->frame().size.height : 0)
                                      : m_sections.back().bottom();
        m_tableFooterView->setFrame({0, y, b.size.width, f.size.height});
    }
    // The order sets the layers: cells are tiled first, section views are then brought in front of
    // them, and the index ends up in front of both.
    tileCells();
    tileSectionViews();
    if (m_sectionIndex) {
        m_sectionIndex->setFrame({b.origin.x + b.size.width - kIndexWidth, b.origin.y, kIndexWidth, b.size.height});
        bringSubviewToFront(m_sectionIndex);
    }
}

// Lists the rows that meet the bounds, releases the cells of all others, then fills the gaps.
// Releasing comes before asking for new cells, so the data source can reuse at once what has just
// scrolled away.
void TableView::tileCells()
{
    gfx::Rect visible = bounds();
    double top = visible.origin.y, bottom = visible.origin.y + visible.size.height;
    std::vector<IndexPath> needed;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const auto& g = m_sections[s];
        double rowsTop = g.top + g.headerHeight;
        if (rowsTop + g.rowsHeight <= top || rowsTop >= bottom || g.rowTops.empty())
            continue;
        // This finds the row cut by the top edge. With the rows starting at 22 and the edge at
        // 100, the local position is 78; among tops 0, 44 and 88 the search stops at 88, so tiling
        // starts with row 1. If the section starts below the edge, the position is negative and
        // tiling starts with row 0.
        auto first = std::upper_bound(g.rowTops.begin(), g.rowTops.end(), top - rowsTop);
        size_t r = first == g.rowTops.begin() ? 0 : size_t(first - g.rowTops.begin()) - 1;
        for (; r < g.rowTops.size() && rowsTop + g.rowTops[r] < bottom; ++r) {
            if (g.rowHeights[r] <= 0 && rowsTop + g.rowTops[r] < top)
                continue;
            needed.push_back(IndexPath{int(s), int(r)});
        }
    }
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // The binary search needs a sorted list, which holds because the loops above add paths by
        // ascending section and row.
        if (!std::binary_search(needed.begin(), needed.end(), it->first)) {
            enqueue(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    auto source = m_dataSource.lock();
    auto delegate = m_delegate.lock();
    for (const auto& path : needed) {
        auto it = m_visible.find(path);
        std::shared_ptr<TableViewCell> cell = it == m_visible.end() ? nullptr : it->second;
        bool fresh = false;
        if (!cell) {
            if (!source)
                continue;
            m_tiling = path;
            cell = source->cellForRowAtIndexPath(*this, path);
            m_tiling.reset();
            // A row without a cell stays out of m_visible, so the next layout asks for it again.
            if (!cell)
                continue;
            fresh = true;
            m_visible[path] = cell;
        }
        // Cells that stayed on screen get a frame too, since the geometry may have changed beneath
        // them; the rest of the setup is for new arrivals only.
        cell->setFrame(rectForRowAtIndexPath(path));
        if (fresh) {
            configureCell(*cell, path);
            // The cell stores this callback, so a strong pointer to the cell would keep it alive
            // for good. The row is looked up at the time of the tap, and a cell no longer on show
            // finds none.
            std::weak_ptr<TableViewDelegate> weakDelegate = m_delegate;
            std::weak_ptr<TableViewCell> weakCell = cell;
            std::weak_ptr<View> weakTable = sharedFromThis();
            cell->onAccessoryButtonTapped = [weakTable, weakDelegate, weakCell] {
                auto table = std::static_pointer_cast<TableView>(weakTable.lock());
                auto d = weakDelegate.lock();
                auto c = weakCell.lock();
                if (!table || !d || !c)
                    return;
                if (auto ip = table->indexPathForCell(*c))
                    d->accessoryButtonTappedForRowWithIndexPath(*table, *ip);
            };
            // Cells go in low, just above the background view if there is one, so that headers and
            // the index stay on top.
            size_t index = m_backgroundView ? 1 : 0;
            insertSubview(cell, index);
            // enqueue took the button off when the row scrolled away, so it is put back when the
            // row returns while its confirmation is still open.
            if (m_confirming && *m_confirming == path && m_deleteButton)
                cell->showDeleteButton(m_deleteButton);
            // The delegate comes last, so what it changes on the cell is not overwritten by
            // configureCell.
            if (delegate)
                delegate->willDisplayCell(*this, *cell, path);
        }
    }
}

// A view from the delegate is preferred to a title, and with neither the result is null. The
// section must exist in m_sections, as the index is not checked here.
std::shared_ptr<View> TableView::makeHeaderView(int section, bool footer)
{
    auto delegate = m_delegate.lock();
    if (delegate) {
        auto view = footer ? delegate->viewForFooterInSection(*this, section) : delegate->viewForHeaderInSection(*this, section);
        if (view)
            return view;
    }
    const auto& g = m_sections[size_t(section)];
    const auto& title = footer ? g.footerTitle : g.headerTitle;
    if (!title)
        return nullptr;
    auto label = std::make_shared<Label>();
    label->setText(*title);
    if (m_style == TableViewStyle::Grouped) {
        label->setBackgroundColor(std::nullopt);
        label->setFont(footer ? gfx::Font::systemFont(15) : gfx::Font::boldSystemFont(17));
        label->setTextColor(gfx::Color::rgb255(76, 86, 108));
        label->setShadowColor(gfx::Color{1, 1, 1, 1});
        label->setShadowOffset({0, 1});
        label->setTextAlignment(footer ? TextAlignment::Center : TextAlignment::Left);
        label->setInsets({footer ? 4.0 : 12.0, groupedMargin() + 10, 0, groupedMargin() + 10});
    } else {
        label->setBackgroundColor(gfx::Color::rgb255(160, 171, 184, 0.92));
        label->layer()->setGradient({gfx::Color::rgb255(144, 159, 170, 0.95), gfx::Color::rgb255(184, 193, 200, 0.95)});
        label->setFont(gfx::Font::boldSystemFont(18));
        label->setTextColor(gfx::Color{1, 1, 1, 1});
        label->setShadowColor(gfx::Color{0, 0, 0, 0.45});
        label->setShadowOffset({0, 1});
        label->setInsets({0, 12, 0, 12});
    }
    return label;
}

void TableView::tileSectionViews()
{
    gfx::Rect visible = bounds();
    // The top edge includes the content inset, so a pinned header stops below the inset area
    // instead of at the very top.
    double top = visible.origin.y + contentInset().top, bottom = visible.origin.y + visible.size.height;
    bool pin = m_style == TableViewStyle::Plain;
    for (int footer = 0; footer < 2; ++footer) {
        auto& views = footer ? m_footerViews : m_headerViews;
        for (int s = 0; s < int(m_sections.size()); ++s) {
            const auto& g = m_sections[size_t(s)];
            gfx::Rect r = footer ? rectForFooterInSection(s) : rectForHeaderInSection(s);
            // The test covers the whole section, not just the header's own rectangle, because a
            // pinned header must stay while some of its section is still in view.
            bool onScreen = r.size.height > 0 && g.bottom() > visible.origin.y && g.top < bottom;
            auto it = views.find(s);
            if (!onScreen) {
                if (it != views.end()) {
                    it->second->removeFromSuperview();
                    views.erase(it);
                }
                continue;
            }
            std::shared_ptr<View> view = it == views.end() ? nullptr : it->second;
            if (!view) {
                view = makeHeaderView(s, footer);
                if (!view)
                    continue;
                views[s] = view;
                addSubview(view);
            }
            if (pin && !footer) {
                // The header follows the top edge but stops where the section's rows end. For a
                // section from 0 to 154 with a 22-point header and no footer, an edge at 100 puts
                // the header at 100; an edge at 140 leaves it at 132, so the next header seems to
                // push it away.
                double y = std::max(r.origin.y, top);
                y = std::min(y, g.bottom() - g.footerHeight - r.size.height);
                r.origin.y = std::max(r.origin.y, y);
            }
            view->setFrame(r);
            bringSubviewToFront(view);
        }
    }
}

void TableView::discardVisibleViews()
{
    // The confirmation is closed first because it finds its cell through m_visible. For the same
    // reason the cells are pooled before the map is cleared.
    hideDeleteConfirmation();
    for (auto& [path, cell] : m_visible)
        enqueue(cell);
    m_visible.clear();
    for (auto& [s, view] : m_headerViews)
        view->removeFromSuperview();
    for (auto& [s, view] : m_footerViews)
        view->removeFromSuperview();
    m_headerViews.clear();
    m_footerViews.clear();
}

void TableView::reloadData()
{
    discardVisibleViews();
    computeGeometry();
    // The check needs the new geometry. A selection is kept by position, so it stays if its row
    // number still exists, even if the row now shows something else.
    if (m_selected && (m_selected->section >= numberOfSections() ||
                       m_selected->row >= numberOfRowsInSection(m_selected->section)))
        m_selected.reset();
    gfx::Point offset = contentOffset();
    gfx::Point max = maximumContentOffset();
    // During a drag the offset is left alone, even if the content has become shorter.
    if (offset.y > max.y && !isDragging())
        setContentOffset({offset.x, max.y});
    setNeedsLayout();
    // Laying out now means that the new cells can be looked up as soon as this returns.
    layoutIfNeeded();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation)
{
    // The whole table is reloaded whatever paths are given, and without animation. Rows still on
    // show tend to get their former cells back through m_pooledAt.
    reloadData();
}

void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation)
{
    reloadData();
}

void TableView::fadeOut(const std::shared_ptr<View>& view, TableViewRowAnimation animation)
{
    if (animation == TableViewRowAnimation::None) {
        view->removeFromSuperview();
        return;
    }
    // The completion holds the view weakly, so a pending fade doesn't keep it alive. The alpha is
    // put back to 1 after removal so that a view shown again is not invisible.
    std::weak_ptr<View> weak = view;
    Animation::animate(kFadeDuration, [&] { view->setAlpha(0); }, [weak](bool) {
        if (auto v = weak.lock()) {
            v->removeFromSuperview();
            v->setAlpha(1);
        }
    });
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    for (const auto& path : paths) {
        auto it = m_visible.find(path);
        if (it != m_visible.end()) {
            // The cell leaves m_visible without passing through enqueue. It therefore can't be
            // reused while it is fading, and the relayout below doesn't remove it early.
            auto cell = it->second;
            m_visible.erase(it);
            fadeOut(cell, animation);
        }
        if (m_selected) {
            if (*m_selected == path)
                m_selected.reset();
            else if (m_selected->section == path.section && m_selected->row > path.row)
                --m_selected->row;
        }
    }
    relayoutAfterUpdate({}, {}, animation);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    for (const auto& path : paths) {
        if (m_selected && m_selected->section == path.section && m_selected->row >= path.row)
            ++m_selected->row;
    }
    relayoutAfterUpdate(paths, {}, animation);
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation)
{
    for (int s : sections) {
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (it->first.section == s) {
                fadeOut(it->second, animation);
                it = m_visible.erase(it);
            } else {
                ++it;
            }
        }
        for (auto* views : {&m_headerViews, &m_footerViews}) {
            auto it = views->find(s);
            if (it != views->end()) {
                fadeOut(it->second, animation);
                views->erase(it);
            }
        }
        if (m_selected && m_selected->section == s)
            m_selected.reset();
    }
    relayoutAfterUpdate({}, {}, animation);
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation animation)
{
    relayoutAfterUpdate({}, sections, animation);
}

void TableView::beginUpdates()
{
    ++m_updateDepth;
}

void TableView::endUpdates()
{
    // Batches can nest, and only the outermost call applies the changes. A call without a matching
    // beginUpdates does nothing.
    if (m_updateDepth > 0 && --m_updateDepth == 0) {
        // The pending lists are emptied before the relayout, so a batch started from one of its
        // callbacks begins with empty lists.
        auto inserts = std::move(m_pendingInserts);
        auto sections = std::move(m_pendingInsertedSections);
        m_pendingInserts.clear();
        m_pendingInsertedSections.clear();
        relayoutAfterUpdate(inserts, sections, m_pendingAnimation);
    }
}

void TableView::relayoutAfterUpdate(const std::vector<IndexPath>& inserted, const std::vector<int>& insertedSections,
                                    TableViewRowAnimation animation)
{
    // Within a batch the changes are only collected, so the data source is questioned once, when
    // its data is complete. The animation given last applies to the insertions of the whole batch.
    if (m_updateDepth > 0) {
        m_pendingInserts.insert(m_pendingInserts.end(), inserted.begin(), inserted.end());
        m_pendingInsertedSections.insert(m_pendingInsertedSections.end(), insertedSections.begin(),
                                         insertedSections.end());
        m_pendingAnimation = animation;
        return;
    }
    discardVisibleViews();
    computeGeometry();
    gfx::Point offset = contentOffset();
    gfx::Point max = maximumContentOffset();
    if (offset.y > max.y)
        setContentOffset({offset.x, std::max(max.y, minimumContentOffset().y)});
    setNeedsLayout();
    // The layout fills m_visible, which the search for inserted rows depends on. Inserted rows
    // that are off screen have no cell there and are not animated.
    layoutIfNeeded();
    if (animation == TableViewRowAnimation::None)
        return;
    std::vector<std::shared_ptr<View>> appearing;
    for (auto& [path, cell] : m_visible) {
        bool isNew = std::find(inserted.begin(), inserted.end(), path) != inserted.end() ||
                     std::find(insertedSections.begin(), insertedSections.end(), path.section) != insertedSections.end();
        if (isNew)
            appearing.push_back(cell);
    }
    for (int s : insertedSections) {
        if (auto header = headerViewForSection(s))
            appearing.push_back(header);
    }
    // The alpha is set to 0 outside the animation, so that the fade starts from there.
    for (auto& view : appearing)
        view->setAlpha(0);
    if (!appearing.empty())
        Animation::animate(kFadeDuration, [&] {
            for (auto& view : appearing)
                view->setAlpha(1);
        });
}

// A selection made in code doesn't call the delegate, unlike selectByUser. An empty path just
// clears the selection.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position)
{
    if (m_selected) {
        if (auto cell = cellForRowAtIndexPath(*m_selected))
            cell->setSelected(false, animated);
    }
    m_selected = indexPath;
    if (!indexPath)
        return;
    if (auto cell = cellForRowAtIndexPath(*indexPath))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated)
{
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
    if (m_selected && *m_selected == indexPath)
        m_selected.reset();
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated)
{
    ensureGeometry();
    gfx::Rect row = rectForRowAtIndexPath(indexPath);
    // An unknown row yields an empty rectangle at 0, which must not cause a jump to the top. The
    // first row is exempt because it can really lie at 0.
    if (row.size.height <= 0 && row.origin.y == 0 && !(indexPath.section == 0 && indexPath.row == 0))
        return;
    gfx::Size size = bounds().size;
    double y = contentOffset().y;
    // A plain section's header is pinned over the top of the view, so the row has to stop below
    // it: a row at 500 under a 22-point header scrolls to 478.
    double pinned = 0;
    if (m_style == TableViewStyle::Plain && indexPath.section < int(m_sections.size()))
        pinned = m_sections[size_t(indexPath.section)].headerHeight;
    switch (position) {
    case TableViewScrollPosition::Top:
        y = row.origin.y - pinned;
        break;
    case TableViewScrollPosition::Middle:
        y = row.origin.y + row.size.height / 2 - size.height / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = row.origin.y + row.size.height - size.height;
        break;
    case TableViewScrollPosition::None:
        // This moves the least distance that shows the row, and not at all if it is in view. With
        // the offset at 300 and a height of 400, a row from 690 to 734 moves the offset to 334.
        if (row.origin.y - pinned < y)
            y = row.origin.y - pinned;
        else if (row.origin.y + row.size.height > y + size.height)
            y = row.origin.y + row.size.height - size.height;
        break;
    }
    gfx::Point min = minimumContentOffset(), max = maximumContentOffset();
    y = std::clamp(y, min.y, max.y);
    setContentOffset({contentOffset().x, y}, animated);
    // After a jump the layout runs at once, so the row's cell is available to the caller.
    if (!animated)
        layoutIfNeeded();
}

void TableView::selectByUser(IndexPath indexPath)
{
    auto delegate = m_delegate.lock();
    std::optional<IndexPath> target = indexPath;
    // The delegate can refuse by returning nothing, or send the selection to another row.
    if (delegate)
        target = delegate->willSelectRowAtIndexPath(*this, indexPath);
    if (!target)
        return;
    if (m_selected && *m_selected != *target) {
        auto old = *m_selected;
        deselectRowAtIndexPath(old, false);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(*this, old);
    }
    // The new selection is recorded before the delegate hears of it, so didSelectRowAtIndexPath
    // may deselect the row again straight away.
    m_selected = target;
    if (auto cell = cellForRowAtIndexPath(*target))
        cell->setSelected(true);
    if (delegate)
        delegate->didSelectRowAtIndexPath(*this, *target);
}

std::shared_ptr<View> TableView::hitTest(gfx::Point point)
{
    return ScrollView::hitTest(point);
}

void TableView::touchesBegan(const TouchList& touches, const Event&)
{
    auto self = sharedFromThis();
    gfx::Point p = touches.front()->locationInView(self);
    auto path = indexPathForRowAtPoint(p);
    // While a delete button is open, a touch on the table only closes it and selects nothing.
    if (m_confirming) {
        hideDeleteConfirmation();
        m_touchedRow.reset();
        return;
    }
    m_touchedRow.reset();
    // A touch during deceleration doesn't pick a row.
    if (!path || !m_allowsSelection || isDecelerating())
        return;
    auto cell = cellForRowAtIndexPath(*path);
    if (!cell)
        return;
    m_touchedRow = path;
    if (cell->selectionStyle() != TableViewCellSelectionStyle::None)
        cell->setHighlighted(true);
}

// Moves change nothing: the highlight stays until the touch ends or is cancelled, and touchesEnded
// then compares the rows.
void TableView::touchesMoved(const TouchList&, const Event&) {}

void TableView::touchesEnded(const TouchList& touches, const Event&)
{
    if (!m_touchedRow)
        return;
    auto path = *m_touchedRow;
    // The touch is forgotten before the delegate is reached through selectByUser. The row is
    // selected only if the finger lifts over the row where it came down.
    m_touchedRow.reset();
    if (auto cell = cellForRowAtIndexPath(path))
        cell->setHighlighted(false);
    auto self = sharedFromThis();
    auto here = indexPathForRowAtPoint(touches.front()->locationInView(self));
    if (here && *here == path)
        selectByUser(path);
}

void TableView::touchesCancelled(const TouchList&, const Event&)
{
    if (!m_touchedRow)
        return;
    if (auto cell = cellForRowAtIndexPath(*m_touchedRow))
        cell->setHighlighted(false);
    m_touchedRow.reset();
}

void TableView::handleSwipe(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureState::Ended)
        return;
    auto source = m_dataSource.lock();
    if (!source)
        return;
    auto path = indexPathForRowAtPoint(recognizer.locationInView(sharedFromThis()));
    if (!path || !source->canEditRowAtIndexPath(*this, *path))
        return;
    auto delegate = m_delegate.lock();
    // Without a delegate, a row that the data source lets the user edit can be deleted.
    auto style = delegate ? delegate->editingStyleForRowAtIndexPath(*this, *path) : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete)
        return;
    if (m_confirming && *m_confirming == *path) {
        hideDeleteConfirmation();
        return;
    }
    showDeleteConfirmation(*path);
}

void TableView::showDeleteConfirmation(IndexPath indexPath)
{
    // Only one row can be in confirmation. Closing the old one first also tells the delegate that
    // its editing has ended before the new one begins.
    hideDeleteConfirmation();
    auto delegate = m_delegate.lock();
    std::string title = delegate ? delegate->titleForDeleteConfirmationButton(*this, indexPath) : "Delete";
    auto button = std::make_shared<Button>();
    button->setTitle(title, StateNormal);
    button->setTitleColor(gfx::Color{1, 1, 1, 1}, StateNormal);
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(15));
    button->setBackgroundColor(gfx::Color::rgb255(204, 31, 36));
    button->layer()->setCornerRadius(5);
    button->layer()->setGradient({gfx::Color::rgb255(230, 80, 80), gfx::Color::rgb255(190, 20, 25)});
    button->addAction(TouchUpInside, [this](Control&) { commitDelete(); });
    m_deleteButton = button;
    m_confirming = indexPath;
    // If the row has no cell on show, the button is kept and tileCells attaches it when the row
    // appears.
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->showDeleteButton(button);
    if (delegate)
        delegate->willBeginEditingRowAtIndexPath(*this, indexPath);
}

void TableView::hideDeleteConfirmation()
{
    // The path is copied because the members are reset before the delegate is called, which then
    // finds the confirmation already closed. With nothing open, the delegate isn't called.
    auto ended = m_confirming;
    if (m_confirming) {
        if (auto cell = cellForRowAtIndexPath(*m_confirming))
            cell->hideDeleteButton();
    }
    if (m_deleteButton)
        m_deleteButton->removeFromSuperview();
    m_deleteButton.reset();
    m_confirming.reset();
    if (auto delegate = m_delegate.lock(); delegate && ended)
        delegate->didEndEditingRowAtIndexPath(*this, *ended);
}

void TableView::commitDelete()
{
    if (!m_confirming)
        return;
    // The path is copied because closing the confirmation resets it. The table does not remove the
    // row itself: the data source has to change its data and then ask for the deletion or a
    // reload.
    auto path = *m_confirming;
    hideDeleteConfirmation();
    if (auto source = m_dataSource.lock())
        source->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
}

void TableView::updateSectionIndex()
{
    auto source = m_dataSource.lock();
    std::vector<std::string> titles = source ? source->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    if (titles.empty()) {
        if (m_sectionIndex)
            m_sectionIndex->removeFromSuperview();
        m_sectionIndex.reset();
        return;
    }
    // An index already on show is kept and only gets new titles, so its callback is set once.
    auto index = std::dynamic_pointer_cast<SectionIndexView>(m_sectionIndex);
    if (!index) {
        index = std::make_shared<SectionIndexView>();
        index->onSelect = [this](int i, const std::string& title) {
            auto source = m_dataSource.lock();
            if (!source)
                return;
            int section = source->sectionForSectionIndexTitle(*this, title, i);
            // The data source can answer with a section out of range, such as -1, to leave the
            // table where it is.
            if (section < 0 || section >= numberOfSections())
                return;
            gfx::Rect r = rectForSection(section);
            gfx::Point min = minimumContentOffset(), max = maximumContentOffset();
            // Clamping stops the jump at the end of the content, so a short last section may not
            // reach the top of the view.
            setContentOffset({contentOffset().x, std::clamp(r.origin.y, min.y, max.y)});
            layoutIfNeeded();
        };
        m_sectionIndex = index;
        addSubview(index);
    }
    index->setTitles(titles);
}

// The table draws nothing here; its rows, headers and index are subviews.
void TableView::drawRect(gfx::Context&, gfx::Rect) {}

}
