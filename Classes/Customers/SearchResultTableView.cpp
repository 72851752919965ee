/*
 * Fills a one-section table straight from the stored results and reports a chosen row through a
 * weakly held delegate, so a host already gone is simply not called.
 */
#include "Classes/Customers/SearchResultTableView.h"

#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <utility>

void SearchResultTableView::setArrResult(std::vector<std::shared_ptr<PersonInfo>> results)
{
    // The new results are in place before the old ones are handed to the worker, and an empty old
    // list queues no job.
    auto before = std::exchange(m_arrResult, std::move(results));
    if (!before.empty())
        core::WorkQueue::shared()->submit([before = std::move(before)]() mutable { before.clear(); }, [] { });
}

int SearchResultTableView::numberOfRowsInSection(ui::TableView&, int section)
{
    return section == 0 ? int(m_arrResult.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> SearchResultTableView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    // The text is set even for a bad row or a null person, since a reused cell would otherwise
    // keep its earlier name; with 3 results, row 3 comes out blank.
    bool inRange = indexPath.row >= 0 && indexPath.row < int(m_arrResult.size());
    cell->textLabel()->setText(inRange && m_arrResult[size_t(indexPath.row)] ? m_arrResult[size_t(indexPath.row)]->name : std::string());
    cell->textLabel()->setTextColor(gfx::Color::black());
    return cell;
}

void SearchResultTableView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= int(m_arrResult.size()))
        return;
    if (auto delegate = m_delegate.lock())
        delegate->didSelectCell(m_arrResult[size_t(indexPath.row)]);
}
