#pragma once

#include "Classes/Customers/SearchResultTableDelegate.h"
#include "Platform/UI/TableViewController.h"

#include <memory>
#include <vector>

// The small list of a customer search's results, one name a row, shown by its host in a popover;
// choosing a row hands the host that result itself.
class SearchResultTableView : public ui::TableViewController {
public:
    SearchResultTableView() = default;

    // The results before are freed on a worker: tens of thousands take longer than a frame.
    void setArrResult(std::vector<std::shared_ptr<PersonInfo>> results);
    const std::vector<std::shared_ptr<PersonInfo>>& arrResult() const { return m_arrResult; }
    void setDelegate(std::weak_ptr<SearchResultTableDelegate> delegate) { m_delegate = std::move(delegate); }

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

private:
    std::vector<std::shared_ptr<PersonInfo>> m_arrResult;
    std::weak_ptr<SearchResultTableDelegate> m_delegate;
};
