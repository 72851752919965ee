#pragma once

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/ScrollView.h"

#include <map>
#include <memory>
#include <vector>

namespace ui {

class GridView;

// What a multi-column grid shows. The grid asks for a new cell view only when it has no row to
// reuse, and asks to fill the cell view of every row and column it shows, each time it shows it.
class GridViewDataSource {
public:
    virtual ~GridViewDataSource() = default;
    virtual int numberOfSections(GridView&) { return 1; }
    virtual int numberOfColumns(GridView&) = 0;
    virtual int numberOfRows(GridView&, int section) = 0;
    virtual double widthForColumn(GridView&, int column) = 0;
    virtual double heightForCell(GridView&, IndexPath indexPath) = 0;
    virtual double heightForHeaderRow(GridView&) { return 0; }
    virtual double widthForHeaderColumn(GridView&) { return 0; }
    virtual double heightForSectionHeader(GridView&, int section) { (void)section; return 40; }
    virtual std::shared_ptr<View> topLeftHeaderCell(GridView&) { return nullptr; }
    virtual std::shared_ptr<View> headerCellForColumn(GridView&, int column) { (void)column; return nullptr; }
    virtual std::shared_ptr<View> headerCellForRow(GridView&, IndexPath indexPath) { (void)indexPath; return nullptr; }
    virtual std::shared_ptr<View> sectionHeaderCell(GridView&, int section, int column)
    {
        (void)section;
        (void)column;
        return nullptr;
    }
    virtual std::shared_ptr<View> newCellView(GridView&, IndexPath indexPath, int column) = 0;
    virtual void fillCell(GridView&, View& cell, IndexPath indexPath, int column) = 0;
    virtual gfx::Color backgroundColorForRow(GridView&, IndexPath) { return gfx::Color{1, 1, 1, 1}; }
};

// A vertically scrolling table of rows and columns: an optional header row, an optional left
// header column, optional section headers, and separator lines (bold around the headers, normal
// between cells) of given widths, 0 for none. Rows are made only while visible; a row that scrolls
// away keeps its cell views for the next row that needs them.
class GridView : public ScrollView {
public:
    explicit GridView(gfx::Rect frame = {});

    void setDataSource(const std::weak_ptr<GridViewDataSource>& dataSource);
    bool showsHeaderRow() const { return m_headerRow; }
    void setShowsHeaderRow(bool on) { m_headerRow = on; reloadData(); }
    bool showsHeaderColumn() const { return m_headerColumn; }
    void setShowsHeaderColumn(bool on) { m_headerColumn = on; reloadData(); }
    bool showsSectionHeaders() const { return m_sectionHeaders; }
    void setShowsSectionHeaders(bool on) { m_sectionHeaders = on; reloadData(); }
    double boldSeparatorLineWidth() const { return m_boldLine; }
    void setBoldSeparatorLineWidth(double width) { m_boldLine = width; setNeedsDisplay(); }
    double normalSeparatorLineWidth() const { return m_normalLine; }
    void setNormalSeparatorLineWidth(double width) { m_normalLine = width; setNeedsDisplay(); }
    void setSeparatorColor(gfx::Color color) { m_lineColor = color; setNeedsDisplay(); }

    void reloadData();
    // The cell view shown for a row and column, if that row is on screen.
    std::shared_ptr<View> cellViewAt(IndexPath indexPath, int column) const;
    std::vector<IndexPath> visibleRows() const;
    gfx::Rect rectForRow(IndexPath indexPath) const;

    void layoutSubviews() override;
    void drawOverlay(gfx::Context& context) override;

private:
    struct RowView {
        std::shared_ptr<View> view;
        std::vector<std::shared_ptr<View>> cells;
        std::shared_ptr<View> header;
    };
    struct Geometry {
        double top;
        double headerHeight;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
    };

    void computeGeometry();
    void tile();
    void buildHeaders();
    RowView takeRow(IndexPath indexPath);

    std::weak_ptr<GridViewDataSource> m_dataSource;
    bool m_headerRow = true;
    bool m_headerColumn = true;
    bool m_sectionHeaders = true;
    double m_boldLine = 2;
    double m_normalLine = 1;
    gfx::Color m_lineColor = gfx::Color::white(0.75);
    bool m_valid = false;
    int m_columns = 0;
    std::vector<double> m_columnX;
    std::vector<double> m_columnWidths;
    double m_headerColumnWidth = 0;
    double m_headerRowHeight = 0;
    std::vector<Geometry> m_sections;
    std::map<IndexPath, RowView> m_visible;
    std::vector<RowView> m_pool;
    std::shared_ptr<View> m_headerRowView;
    std::vector<std::shared_ptr<View>> m_sectionHeaderViews;
};

}
