#pragma once

#include "Classes/Catalogue/UISearchControllerDelegate.h"
#include "Database/Records/RecordList.h"

#include "Platform/UI/TableViewController.h"

#include <memory>

// The search result list in the catalogue's pop-over: one row per product, or a single
// "NORESULT" row that cannot be chosen.
class UISearchController : public ui::TableViewController {
public:
    static constexpr double kRowHeight = 82;

    explicit UISearchController(std::string nibName = "UISearchController");

    void viewDidLoad() override;

    const RecordList<kalvoria_product_Entity>& searchProductArray() const { return m_searchProductArray; }
    void setSearchProductArray(RecordList<kalvoria_product_Entity> products) { m_searchProductArray = std::move(products); }
    void setDelegate(std::weak_ptr<UISearchControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<UISearchControllerDelegate> delegate() const { return m_delegate.lock(); }
    bool bViewHasLoad() const { return m_bViewHasLoad; }

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    RecordList<kalvoria_product_Entity> m_searchProductArray;
    std::weak_ptr<UISearchControllerDelegate> m_delegate;
    bool m_bViewHasLoad = false;
};
