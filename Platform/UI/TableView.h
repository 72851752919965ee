#pragma once

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableViewDataSource.h"
#include "Platform/UI/TableViewDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Button;
class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// A vertical list of rows in sections, fed by a data source and steered by a delegate (both
// weak).
//
// Only the rows that intersect the visible area have cells: layout asks the data source for the
// cells of newly visible rows and puts cells that scrolled away into a reuse pool by identifier,
// where dequeueReusableCellWithIdentifier finds them. Row geometry (heights from the delegate or
// rowHeight) is computed once per reload. In the plain style section headers stay pinned at the
// top while their section is on screen. Selecting by tap tells the delegate; selecting by code
// does not. Swipe-to-delete shows a confirm button on the row; pressing it calls the data
// source's commitEditingStyle for that row.
class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;

    explicit TableView(gfx::Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }
    void setDataSource(const std::weak_ptr<TableViewDataSource>& dataSource);
    void setDelegate(const std::weak_ptr<TableViewDelegate>& delegate);
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    std::shared_ptr<TableViewDelegate> delegate() const { return m_delegate.lock(); }

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height) { m_sectionHeaderHeight = height; }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height) { m_sectionFooterHeight = height; }
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    gfx::Color separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(gfx::Color color);
    std::shared_ptr<View> backgroundView() const { return m_backgroundView; }
    void setBackgroundView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(const std::shared_ptr<View>& view);
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);

    // Data
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    // Geometry and queries
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    gfx::Rect rectForSection(int section) const;
    gfx::Rect rectForRowAtIndexPath(IndexPath indexPath) const;
    gfx::Rect rectForHeaderInSection(int section) const;
    gfx::Rect rectForFooterInSection(int section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<View> headerViewForSection(int section) const;
    // Cells that exist now: on screen plus in the reuse pool.
    size_t cellCount() const;

    // Selection and scrolling
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

    // Swipe-to-delete
    std::optional<IndexPath> deleteConfirmationIndexPath() const { return m_confirming; }
    std::shared_ptr<Button> deleteConfirmationButton() const { return m_deleteButton; }
    void hideDeleteConfirmation();

    void layoutSubviews() override;
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override;
    std::shared_ptr<View> hitTest(gfx::Point point) override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;

    // For cells: the inset of grouped rows from the table's edges.
    double groupedMargin() const;

private:
    struct SectionGeometry {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        double rowsHeight = 0;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        double bottom() const { return top + headerHeight + rowsHeight + footerHeight; }
    };

    void computeGeometry();
    void ensureGeometry();
    void tileCells();
    void tileSectionViews();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    std::shared_ptr<View> makeHeaderView(int section, bool footer);
    void configureCell(TableViewCell& cell, IndexPath indexPath);
    void reconfigureVisibleCells();
    void discardVisibleViews();
    void replaceTableEndView(std::shared_ptr<View>& slot, const std::shared_ptr<View>& view);
    void handleSwipe(GestureRecognizer& recognizer);
    void showDeleteConfirmation(IndexPath indexPath);
    void commitDelete();
    void updateSectionIndex();
    void relayoutAfterUpdate(const std::vector<IndexPath>& inserted, const std::vector<int>& insertedSections,
                             TableViewRowAnimation animation);
    void fadeOut(const std::shared_ptr<View>& view, TableViewRowAnimation animation);
    void selectByUser(IndexPath indexPath);

    TableViewStyle m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    double m_rowHeight = kDefaultRowHeight;
    double m_sectionHeaderHeight = 22;
    double m_sectionFooterHeight = 22;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    gfx::Color m_separatorColor{0.88, 0.88, 0.88, 1};
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    bool m_allowsSelection = true;
    bool m_editing = false;
    bool m_geometryValid = false;
    int m_updateDepth = 0;
    std::vector<SectionGeometry> m_sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visible;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_pool;
    // The row each pooled cell showed last, and the row being tiled while the data source makes
    // its cell.
    std::map<const TableViewCell*, IndexPath> m_pooledAt;
    std::optional<IndexPath> m_tiling;
    std::map<int, std::shared_ptr<View>> m_headerViews;
    std::map<int, std::shared_ptr<View>> m_footerViews;
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_touchedRow;
    std::optional<IndexPath> m_confirming;
    std::shared_ptr<Button> m_deleteButton;
    std::shared_ptr<View> m_sectionIndex;
    std::vector<IndexPath> m_pendingInserts;
    std::vector<int> m_pendingInsertedSections;
    TableViewRowAnimation m_pendingAnimation = TableViewRowAnimation::None;
};

}
