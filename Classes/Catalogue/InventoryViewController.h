#pragma once

#include "Classes/Catalogue/MultiColumnTableCellInfo.h"
#include "Classes/Catalogue/ProductDetailDelegate.h"
#include "Classes/Common/BaseViewController.h"
#include "Config/ConfigDelegate.h"
#include "Database/Records/RecordList.h"

#include "Platform/Foundation/CancelToken.h"
#include "Platform/UI/GridView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}

// The inventory tab: every published product in one grid of five columns (SKU, image, name,
// short description, stock), 120 points a row, under a title bar and a header strip of its own.
// Tapping a product's image opens its detail screen alone, without browsing.
//
// Rules:
// - The rows are read again each time the tab comes on screen, and only then. A row is a product id; the records of the rows shown are read a
//   page at a time and a few pages are kept, until the rows are read again. In a large catalogue
//   the ids are read on a worker and the grid shows them when they land; a newer read, or the
//   screen going, drops a read in flight.
// - Thumbnails are read on the shared work queue; an image is applied only while its button
//   still shows the read it was made for, so a reused cell never shows another product's.
// - Main thread only, apart from that read.
class InventoryViewController : public BaseViewController, public ConfigDelegate, public ProductDetailDelegate {
public:
    static constexpr int kNumberOfColumns = 5;
    static constexpr double kRowHeight = 120;
    static constexpr int kRowsPerPage = 40;
    static constexpr size_t kPagesKept = 8;

    explicit InventoryViewController(std::string nibName = "InventoryViewController");
    ~InventoryViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;

    void loadByConfig() override { }
    void saveOrderItem(const std::shared_ptr<kalvoria_product_Entity>&, int) override { }
    void back() override { }

    void loadData();
    void loadMultiColumnTableHeaderInfo();
    void loadMultiColumnTableHeaderTitles();
    void loadMultiColumnTableRegularCellInfos();
    void loadMultiColumnTableData();
    void loadNavigationView();
    void loadTableHeaderView();
    void loadTableView();
    std::shared_ptr<ui::View> headerCell(int column);
    std::shared_ptr<ui::View> contentCell(ui::IndexPath indexPath, int column);
    std::shared_ptr<ui::View> multiColumnTableCell(const MultiColumnTableCellInfo& info);
    void fillCell(ui::View& cell, ui::IndexPath indexPath, int column);
    void tapImage(ui::Control& sender);
    void skuTap(ui::Control& sender);
    void back(ui::Control& sender);

    const std::vector<MultiColumnTableCellInfo>& multiColumnTableHeaderInfos() const { return m_headerInfos; }
    const std::vector<std::string>& multiColumnTableHeaderTitles() const { return m_headerTitles; }
    const std::vector<MultiColumnTableCellInfo>& multiColumnTableRegularCellInfos() const { return m_regularInfos; }
    // The rows' product ids, in table order, and the record of a row (none past the end or for a
    // product that can no longer be read).
    const std::vector<int>& multiColumnTableData() const { return m_ids; }
    int rowCount() const { return int(m_ids.size()); }
    std::shared_ptr<kalvoria_product_Entity> productAt(int row);
    bool isReadingProducts() const { return m_reading.has_value(); }
    size_t cachedPageCount() const { return m_pages.size(); }
    const std::shared_ptr<ui::ImageView>& navigationView() const { return m_navigationView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_title; }
    const std::shared_ptr<ui::View>& tableHeaderView() const { return m_tableHeaderView; }
    const std::vector<std::shared_ptr<ui::Label>>& labelArray() const { return m_labelArray; }
    const std::shared_ptr<ui::GridView>& tblView() const { return m_tblView; }

    // For tests: drop the column records, as a memory warning would.
    void releaseColumnRecords();

private:
    struct Source;

    std::shared_ptr<InventoryViewController> self();
    void cancelRead();
    void showRows(std::vector<int> ids);

    std::shared_ptr<Source> m_source;
    std::vector<MultiColumnTableCellInfo> m_headerInfos;
    std::vector<std::string> m_headerTitles;
    std::vector<MultiColumnTableCellInfo> m_regularInfos;
    std::vector<int> m_ids;
    // Read pages of rows by page index, the most recently used last.
    std::vector<std::pair<int, RecordList<kalvoria_product_Entity>>> m_pages;
    std::optional<core::CancelToken> m_reading;
    double m_lastViewVerticalPosition = 0;
    std::shared_ptr<ui::ImageView> m_navigationView;
    std::shared_ptr<ui::Label> m_title;
    std::shared_ptr<ui::View> m_tableHeaderView;
    std::vector<std::shared_ptr<ui::Label>> m_labelArray;
    std::shared_ptr<ui::GridView> m_tblView;
    std::uint64_t m_nextRead = 0;
};
