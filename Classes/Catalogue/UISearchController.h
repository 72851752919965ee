#pragma once

#include "Classes/Catalogue/UISearchControllerDelegate.h"
#include "Database/Records/RecordList.h"

#include "Platform/UI/TableViewController.h"

#include <map>
#include <memory>
#include <vector>

// The search result list in the catalogue's pop-over: one row per product, or a single
// "NORESULT" row that cannot be chosen. It holds the result's product ids and reads the records
// of a screenful of rows at a time, as they come into view.
class UISearchController : public ui::TableViewController {
public:
    static constexpr double kRowHeight = 82;

    explicit UISearchController(std::string nibName = "UISearchController");

    void viewDidLoad() override;

    static constexpr int kScreenful = 8;

    const std::vector<int>& searchProductIDs() const { return m_searchProductIDs; }
    void setSearchProductIDs(std::vector<int> ids);
    // The record of a row, read with its screenful when it is not read yet; none past the end or
    // for a product that can no longer be read.
    std::shared_ptr<kalvoria_product_Entity> productAtRow(int row);
    void setDelegate(std::weak_ptr<UISearchControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<UISearchControllerDelegate> delegate() const { return m_delegate.lock(); }
    bool bViewHasLoad() const { return m_bViewHasLoad; }

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    std::vector<int> m_searchProductIDs;
    std::map<int, std::shared_ptr<kalvoria_product_Entity>> m_loaded;
    std::weak_ptr<UISearchControllerDelegate> m_delegate;
    bool m_bViewHasLoad = false;
};
