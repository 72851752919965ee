/*
 * Lays out a scrolling table from a data source and keeps views only for the rows on screen.
 * reloadData() marks the geometry stale; the next layout measures all columns, sections and rows
 * once and builds the headers, and every layout then tiles. Tiling moves rows that left the
 * visible area into a pool and fills rows from that pool, or new ones, for those that came in. Row
 * positions, drawing and lookups all rest on the geometry and the visible rows left by the last
 * layout.
 */
#include "Platform/UI/GridView.h"

#include "Platform/Graphics/Context.h"

#include <algorithm>

namespace ui {

GridView::GridView(gfx::Rect frame) : ScrollView(frame)
{
    setAlwaysBounceVertical(true);
    setBackgroundColor(gfx::Color{1, 1, 1, 1});
}

void GridView::setDataSource(const std::weak_ptr<GridViewDataSource>& dataSource)
{
    // Held weakly, so the caller must keep the source alive; once it is gone, the next measuring
    // yields an empty grid.
    m_dataSource = dataSource;
    reloadData();
}

void GridView::reloadData()
{
    for (auto& [path, row] : m_visible)
        row.view->removeFromSuperview();
    m_visible.clear();
    // Pooled rows have one cell per column of the old data, so they cannot be carried over to a
    // source with another column count.
    m_pool.clear();
    m_valid = false;
    setNeedsLayout();
}

void GridView::computeGeometry()
{
    // Set before the source is called, so a reloadData() made from one of its callbacks still
    // leaves the geometry marked stale.
    m_valid = true;
    m_sections.clear();
    m_columnX.clear();
    m_columnWidths.clear();
    auto source = m_dataSource.lock();
    if (!source) {
        m_columns = 0;
        setContentSize({0, 0});
        return;
    }
    m_columns = std::max(0, source->numberOfColumns(*this));
    m_headerColumnWidth = m_headerColumn ? source->widthForHeaderColumn(*this) : 0;
    m_headerRowHeight = m_headerRow ? source->heightForHeaderRow(*this) : 0;
    // Columns start to the right of the header column. With a header column of 50 and widths 100
    // and 80, the column positions are 50 and 150 and the content is 230 wide.
    double x = m_headerColumnWidth;
    for (int c = 0; c < m_columns; ++c) {
        double w = source->widthForColumn(*this, c);
        m_columnX.push_back(x);
        m_columnWidths.push_back(w);
        x += w;
    }
    double y = m_headerRowHeight;
    int sections = std::max(0, source->numberOfSections(*this));
    for (int s = 0; s < sections; ++s) {
        Geometry g;
        g.top = y;
        g.headerHeight = m_sectionHeaders ? source->heightForSectionHeader(*this, s) : 0;
        int rows = std::max(0, source->numberOfRows(*this, s));
        // A list of hundreds of thousands of rows would otherwise copy these several times over.
        g.rowTops.reserve(size_t(rows));
        g.rowHeights.reserve(size_t(rows));
        // Row tops are relative to the end of the section header. With a section top of 30, a
        // header of 40 and rows of 20 and 25, the tops are 0 and 20, and the next section starts
        // at 30 + 40 + 45 = 115.
        double ry = 0;
        for (int r = 0; r < rows; ++r) {
            double h = source->heightForCell(*this, {s, r});
            g.rowTops.push_back(ry);
            g.rowHeights.push_back(h);
            ry += h;
        }
        y += g.headerHeight + ry;
        m_sections.push_back(std::move(g));
    }
    setContentSize({x, y});
    // Comes last because the headers take their frames from the content width, the column
    // positions and the section tops.
    buildHeaders();
}

void GridView::buildHeaders()
{
    // Old header views are detached before new ones are made, so repeated reloads do not stack
    // them up. Unlike rows, section headers are built for all sections at once, on screen or not.
    auto source = m_dataSource.lock();
    if (m_headerRowView)
        m_headerRowView->removeFromSuperview();
    m_headerRowView.reset();
    for (auto& v : m_sectionHeaderViews)
        v->removeFromSuperview();
    m_sectionHeaderViews.clear();
    if (!source)
        return;
    if (m_headerRow && m_headerRowHeight > 0) {
        m_headerRowView = std::make_shared<View>(gfx::Rect{0, 0, contentSize().width, m_headerRowHeight});
        if (m_headerColumn && m_headerColumnWidth > 0) {
            if (auto corner = source->topLeftHeaderCell(*this)) {
                corner->setFrame({0, 0, m_headerColumnWidth, m_headerRowHeight});
                m_headerRowView->addSubview(corner);
            }
        }
        for (int c = 0; c < m_columns; ++c) {
            if (auto cell = source->headerCellForColumn(*this, c)) {
                cell->setFrame({m_columnX[size_t(c)], 0, m_columnWidths[size_t(c)], m_headerRowHeight});
                m_headerRowView->addSubview(cell);
            }
        }
        addSubview(m_headerRowView);
    }
    if (m_sectionHeaders) {
        for (int s = 0; s < int(m_sections.size()); ++s) {
            const auto& g = m_sections[size_t(s)];
            auto header = std::make_shared<View>(gfx::Rect{0, g.top, contentSize().width, g.headerHeight});
            for (int c = 0; c < m_columns; ++c) {
                if (auto cell = source->sectionHeaderCell(*this, s, c)) {
                    cell->setFrame({m_columnX[size_t(c)], 0, m_columnWidths[size_t(c)], g.headerHeight});
                    header->addSubview(cell);
                }
            }
            addSubview(header);
            m_sectionHeaderViews.push_back(header);
        }
    }
}

gfx::Rect GridView::rectForRow(IndexPath indexPath) const
{
    // An index outside the measured data gives an empty rect, and so does any index before the
    // first layout. In the example of computeGeometry(), row 1 starts at 30 + 40 + 20 = 90.
    if (indexPath.section < 0 || indexPath.section >= int(m_sections.size()))
        return {};
    const auto& g = m_sections[size_t(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= int(g.rowTops.size()))
        return {};
    return {0, g.top + g.headerHeight + g.rowTops[size_t(indexPath.row)], contentSize().width,
            g.rowHeights[size_t(indexPath.row)]};
}

GridView::RowView GridView::takeRow(IndexPath indexPath)
{
    // Any pooled row will do, whatever index it showed before, because tile() sets its frame,
    // colour and cell contents again.
    if (!m_pool.empty()) {
        RowView row = std::move(m_pool.back());
        m_pool.pop_back();
        return row;
    }
    RowView row;
    row.view = std::make_shared<View>();
    auto source = m_dataSource.lock();
    for (int c = 0; c < m_columns; ++c) {
        auto cell = source ? source->newCellView(*this, indexPath, c) : nullptr;
        // A plain view stands in for a missing cell, so that positions in the cell list keep
        // matching column numbers.
        if (!cell)
            cell = std::make_shared<View>();
        row.view->addSubview(cell);
        row.cells.push_back(cell);
    }
    return row;
}

void GridView::tile()
{
    auto source = m_dataSource.lock();
    gfx::Rect visible = bounds();
    double top = visible.origin.y, bottom = visible.maxY();
    std::vector<IndexPath> needed;
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const auto& g = m_sections[size_t(s)];
        double rowsTop = g.top + g.headerHeight;
        for (size_t r = 0; r < g.rowTops.size(); ++r) {
            double y0 = rowsTop + g.rowTops[r], y1 = y0 + g.rowHeights[r];
            // Rows that only touch an edge are left out. With 100 to 300 visible, a row from 80 to
            // 100 is skipped, and one starting at 300 ends the scan of its section.
            if (y1 > top && y0 < bottom)
                needed.push_back({s, int(r)});
            if (y0 >= bottom)
                break;
        }
    }
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // The binary search needs the list in ascending order, which the loops above give by going
        // through sections and then rows.
        if (!std::binary_search(needed.begin(), needed.end(), it->first)) {
            it->second.view->removeFromSuperview();
            if (it->second.header)
                it->second.header->removeFromSuperview();
            // Row headers are not pooled: the source is asked for one each time a row comes into
            // view.
            it->second.header.reset();
            m_pool.push_back(std::move(it->second));
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& path : needed) {
        // A row that stays on screen is left as it is, so the source fills it again only after it
        // has scrolled away or the data is reloaded.
        if (m_visible.count(path))
            continue;
        RowView row = takeRow(path);
        gfx::Rect r = rectForRow(path);
        row.view->setFrame(r);
        if (source)
            row.view->setBackgroundColor(source->backgroundColorForRow(*this, path));
        for (int c = 0; c < int(row.cells.size()) && c < m_columns; ++c) {
            row.cells[size_t(c)]->setFrame({m_columnX[size_t(c)], 0, m_columnWidths[size_t(c)], r.size.height});
            if (source)
                source->fillCell(*this, *row.cells[size_t(c)], path, c);
        }
        if (m_headerColumn && m_headerColumnWidth > 0 && source) {
            row.header = source->headerCellForRow(*this, path);
            if (row.header) {
                row.header->setFrame({0, 0, m_headerColumnWidth, r.size.height});
                row.view->addSubview(row.header);
            }
        }
        // Inserted at the back, so rows slide beneath the section headers.
        insertSubview(row.view, 0);
        m_visible[path] = std::move(row);
    }
    if (m_headerRowView) {
        // Keeps the header row at the top of the visible area while scrolling: at offset 120 it
        // sits at y 120. When the content is pulled down to offset -30, it stays at 0.
        m_headerRowView->setFrame({0, std::max(0.0, visible.origin.y), contentSize().width, m_headerRowHeight});
        bringSubviewToFront(m_headerRowView);
    }
}

void GridView::layoutSubviews()
{
    // Measuring waits until layout, so several changes in a row cost one pass over the data.
    if (!m_valid)
        computeGeometry();
    tile();
}

std::shared_ptr<View> GridView::cellViewAt(IndexPath indexPath, int column) const
{
    auto it = m_visible.find(indexPath);
    if (it == m_visible.end() || column < 0 || column >= int(it->second.cells.size()))
        return nullptr;
    return it->second.cells[size_t(column)];
}

std::vector<IndexPath> GridView::visibleRows() const
{
    std::vector<IndexPath> rows;
    for (const auto& [path, row] : m_visible)
        rows.push_back(path);
    return rows;
}

void GridView::drawOverlay(gfx::Context& context)
{
    gfx::Rect b = bounds();
    context.save();
    context.setStrokeColor(m_lineColor);
    if (m_normalLine > 0) {
        context.setLineWidth(m_normalLine);
        for (const auto& [path, row] : m_visible) {
            gfx::Rect r = row.view->frame();
            // Moved up by half the line width so the stroke stays inside its row: for a row ending
            // at 90 and a line of 1, it covers 89 to 90.
            context.strokeLine({r.minX(), r.maxY() - m_normalLine / 2}, {r.maxX(), r.maxY() - m_normalLine / 2});
        }
        // Starts at 1 because a line at the first column's left edge would fall on the border of
        // the header column.
        for (size_t c = 1; c < m_columnX.size(); ++c)
            context.strokeLine({m_columnX[c], b.minY()}, {m_columnX[c], b.maxY()});
    }
    if (m_boldLine > 0) {
        context.setLineWidth(m_boldLine);
        if (m_headerRowView)
            context.strokeLine({b.minX(), b.minY() + m_headerRowHeight}, {b.maxX(), b.minY() + m_headerRowHeight});
        if (m_headerColumn && m_headerColumnWidth > 0)
            context.strokeLine({m_headerColumnWidth, b.minY()}, {m_headerColumnWidth, b.maxY()});
    }
    context.restore();
    // The scroll indicators above the lines: over a long list they are all that tells where it is.
    ScrollView::drawOverlay(context);
}

}
