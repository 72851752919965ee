#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_library_category_Entity.h"

#include "Platform/Foundation/CancelToken.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UI/TableViewDataSource.h"
#include "Platform/UI/TableViewDelegate.h"

#include <map>
#include <memory>
#include <optional>

namespace ui {
class ImageView;
class Label;
class TableView;
}

// The library's category panel: "ALL" and the published categories by name, each with the
// number of its documents (in my materials only those on the device). Choosing a row tells the
// grid which category to show. Counts are worked out once per appearance, list reload and mode
// change, on a worker: in all files by counting in the store, in my materials by checking every
// document's copy. The counts show when they land (a newer count or the panel's end cancels
// it). Main thread otherwise.
class LibraryCatalogController : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 60;

    LibraryCatalogController();
    ~LibraryCatalogController() override;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;
    void hightVersionViewDidUnload() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    void selectTopCell(ui::TableView& table);
    void removeSelectFlag();
    void reloadlibrarycatalog(const core::Notification& notification);
    void deselectlibrarycatalog(const core::Notification& notification);
    // The documents a category counts in the current mode, as last counted.
    int countOf(int categoryId) const;

    const std::shared_ptr<ui::TableView>& catatable() const { return m_catatable; }
    const std::shared_ptr<ui::Label>& catatitlelb() const { return m_catatitlelb; }
    const RecordList<kalvoria_library_category_Entity>& cataArr() const { return m_cataArr; }
    int clickIndex() const { return m_clickIndex; }
    bool showStatus() const { return m_showStatus; }
    int selectRow() const { return m_selectRow; }
    bool isCounting() const { return m_countRead.has_value(); }

private:
    std::shared_ptr<LibraryCatalogController> self();
    // Reloads the list and highlights the row highlighted before (row 0 when none).
    void reloadKeepingSelection();
    void recount();
    void cancelCount();

    std::shared_ptr<ui::TableView> m_catatable;
    std::shared_ptr<ui::ImageView> m_tableimgbg;
    std::shared_ptr<ui::ImageView> m_catatitlebg;
    std::shared_ptr<ui::Label> m_catatitlelb;
    RecordList<kalvoria_library_category_Entity> m_cataArr;
    int m_clickIndex = -1;
    bool m_showStatus = false;
    int m_selectRow = 0;
    std::map<int, int> m_counts;
    std::optional<core::CancelToken> m_countRead;
};
