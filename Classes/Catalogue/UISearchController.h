#pragma once

#include "Classes/Catalogue/UISearchControllerDelegate.h"
#include "Database/Records/RecordList.h"

#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/TableViewController.h"

#include <map>
#include <memory>
#include <vector>

class ProductSearch;

// The search result list in the catalogue's pop-over: one row per product, or a single
// "NORESULT" row that cannot be chosen once the search has found nothing. Its search reads the
// first screenful of ids when it is handed over (a bounded read, which may find fewer) and the
// rest on later passes of the run loop, one bounded step a pass, after the first frame; the
// table learns of the new rows when all are read, or sooner once the rows on screen come near the
// last one read or none show yet. The records of a screenful of rows are read as they come into
// view.
class UISearchController : public ui::TableViewController {
public:
    static constexpr double kRowHeight = 82;

    explicit UISearchController(std::string nibName = "UISearchController");

    void viewDidLoad() override;

    static constexpr int kScreenful = 8;

    // The ids read so far.
    const std::vector<int>& searchProductIDs() const;
    const std::shared_ptr<ProductSearch>& search() const { return m_search; }
    void setSearch(std::shared_ptr<ProductSearch> search);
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
    void readRest();

    std::shared_ptr<ProductSearch> m_search;
    core::TimerHandle m_readRest;
    std::map<int, std::shared_ptr<kalvoria_product_Entity>> m_loaded;
    std::weak_ptr<UISearchControllerDelegate> m_delegate;
    bool m_bViewHasLoad = false;
};
