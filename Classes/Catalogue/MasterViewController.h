#pragma once

#include "Classes/Catalogue/SwitchButtonDelegate.h"
#include "Classes/Catalogue/TagsLeftDelegate.h"
#include "Classes/Common/BaseViewController.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_category_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include "Platform/Foundation/CancelToken.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UI/TableViewDataSource.h"
#include "Platform/UI/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

class CategoryModel;
class ProductModel;
class SwitchButton;
class TagsLeftView;
namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}

// The catalogue's left pane: the published category tree one level at a time ("ALL" first, the
// level's categories with their counts, "UNCATEGORIZED" at the top level when category 0 has
// products), or every tag by name. It never fills the grid itself: it posts "displayFourColumn"
// (a category id) and "refushRightData" (a tag's products) and keeps the class-wide browsing mode
// (getCurrentState: 0 category, 1 tag) that the search, grid and product screen read.
//
// Rules:
// - Counts are recomputed from the store whenever a level is built; nothing is cached. In a large
//   catalogue they are counted on a worker: the rows show at once with empty counts, which fill
//   in when the count lands; a newer level, or the pane going, drops a count in flight. The tag
//   list and a large tag's products are read there too, and posted when they land; another tag,
//   the category mode, a refresh or the pane going drops such a read.
// - A memory warning changes nothing: the pane keeps its views, level and selections.
// - Main thread only, apart from that count; notifications are delivered before the posting call
//   goes on.
class MasterViewController : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public TagsLeftDelegate,
                             public SwitchButtonDelegate {
public:
    static constexpr double kSlideDuration = 0.15;
    static constexpr double kSlideDistance = 243;
    static constexpr double kRowHeight = 62;

    explicit MasterViewController(std::string nibName = "MasterViewController");
    ~MasterViewController() override;

    static int getCurrentState();

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;
    void didReceiveMemoryWarning() override { }

    void refreshData();
    void addUncategorized();
    void calculateProductNumber();
    unsigned getTotalNumberOfProductsUnderCategory() const { return m_totalProductsNumber; }
    int getProductCountUnderCategory(int categoryId);
    void getProductCount(int categoryId, int start);
    // Whether the shown level's counts are still being counted on a worker.
    bool isCountingProducts() const { return m_counting.has_value(); }
    // Whether the tags, or a tag's products, are still being read on a worker.
    bool isReadingTags() const { return m_readingTags.has_value(); }
    void tagTableSelectRow(int row);
    void btnbackClicked();
    void selectTopCell(ui::TableView& table);
    void selectFirstTag();
    void setCellToHighLight(ui::TableView& table, int row);
    void switchTagButton(const core::Notification& notification);
    void clickToAppearOrHiddenCategory();
    void showAllCells();

    void didSelectDelegate(const std::vector<int>& productIds, const std::string& tagName) override;
    void selectSwitchButton(SwitchButton& sender, int index) override;

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    int currentStte() const { return m_currentStte; }
    int cid() const { return m_cid; }
    const std::string& cname() const { return m_cname; }
    int clickIndex() const { return m_clickIndex; }
    int selectRow() const { return m_selectRow; }
    const RecordList<kalvoria_category_Entity>& dataArray() const { return m_dataArray; }
    const std::shared_ptr<ui::TableView>& myTable() const { return m_myTable; }
    const std::shared_ptr<ui::Label>& lbcategory() const { return m_lbcategory; }
    const std::shared_ptr<ui::Button>& btnback() const { return m_btnback; }
    const std::shared_ptr<SwitchButton>& btnCatalogSwitch() const { return m_btnCatalogSwitch; }
    const std::shared_ptr<TagsLeftView>& tagsLeftView() const { return m_TagsLeftView; }
    void setLblTitle(std::shared_ptr<ui::Label> title) { m_lblTitle = std::move(title); }

private:
    std::shared_ptr<MasterViewController> self();
    void postDisplay(int categoryId);
    void setCatalogTitle(const std::string& text);
    void showHeader(const std::string& text, bool backVisible);
    void buildTopLevel();
    // The count of a row: the products linked to the leaves below a category with children, else
    // the category's own.
    static int countUnder(ProductModel& products, CategoryModel& categories, int categoryId);
    static int countLeaves(ProductModel& products, CategoryModel& categories, int categoryId);
    void countAside();
    void cancelCount();
    void showCounts();
    static bool isLargeCatalogue();
    void cancelTagRead();
    void postTagProducts(RecordList<kalvoria_product_Entity> products, const std::string& tagName);
    void showTags();
    // Slides the visible rows other than "ALL" out by dx, runs between(), then slides the new
    // rows in from the other side.
    void slideRows(double dx, std::function<void()> between);

    int m_currentStte = 0;
    int m_cid = 0;
    std::string m_cname;
    int m_clickIndex = 0;
    int m_selectRow = 0;
    RecordList<kalvoria_category_Entity> m_dataArray;
    unsigned m_totalProductsNumber = 0;
    int m_number = 0;
    std::shared_ptr<ui::TableView> m_myTable;
    std::shared_ptr<ui::ImageView> m_imgBackground;
    std::shared_ptr<ui::View> m_edge;
    std::shared_ptr<ui::ImageView> m_titlebg;
    std::shared_ptr<ui::Label> m_lbcategory;
    std::shared_ptr<ui::Button> m_btnback;
    std::shared_ptr<ui::Label> m_lbbtn;
    std::shared_ptr<SwitchButton> m_btnCatalogSwitch;
    std::shared_ptr<TagsLeftView> m_TagsLeftView;
    std::shared_ptr<ui::Label> m_lblTitle;
    std::optional<core::CancelToken> m_counting;
    std::optional<core::CancelToken> m_readingTags;
};
