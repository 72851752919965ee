/*
 * Turns a list of tag records into a sorted table of names with product counts and reports the
 * chosen one. sortDataWithTags builds a map from name to record and a flat list of its keys; a row
 * number indexes the list, and the name found there leads to the record. The two must change
 * together, since the lookups use at(), which throws for a name the map lacks. Taps and
 * notifications both end in report, after dropping a repeat of the row already selected.
 */
#include "Classes/Catalogue/TagsLeftView.h"

#include "Classes/Catalogue/ProductBigCatalog.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

#include <algorithm>

// Links the table to the view's data. It holds a plain reference to the view, so it must not be
// called once the view is gone.
struct TagsLeftView::Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    explicit Rows(TagsLeftView& owner) : view(owner) { }

    int numberOfRowsInSection(ui::TableView&, int) override { return int(view.m_sortTags.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override
    {
        // The cast gives null both when no cell is waiting and when the waiting one has another
        // type; a new cell is made either way.
        auto cell = std::dynamic_pointer_cast<ProductBigCatalog>(table.dequeueReusableCellWithIdentifier("TagsCell"));
        if (!cell)
            cell = std::make_shared<ProductBigCatalog>(ui::TableViewCellStyle::Default, "TagsCell");
        const auto& name = view.m_sortTags[size_t(path.row)];
        const auto& tag = view.m_sortDict.at(name);
        // Trimmed for display only; the map key and the reported name keep their whitespace.
        cell->lbTitle()->setText(core::trimmedWhitespaceAndNewlines(name));
        // The product list is optional: three ids show "(3)", a missing list "(0)".
        cell->lbcount()->setText("(" + std::to_string(tag->products ? tag->products->size() : 0) + ")");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override { view.selectTagRow(path.row); }

    TagsLeftView& view;
};

std::shared_ptr<TagsLeftView> TagsLeftView::create(gfx::Rect frame)
{
    auto view = std::make_shared<TagsLeftView>(frame);
    // Registered here rather than in the constructor because the call takes the shared pointer,
    // which exists only once make_shared has returned. A view made directly through the
    // constructor is not registered.
    core::NotificationCenter::defaultCenter().addObserver(view, "didSelectToFromNotification",
                                                          &TagsLeftView::didSelectToFromNotification);
    return view;
}

TagsLeftView::TagsLeftView(gfx::Rect frame)
    : ui::View(frame)
    , m_rows(std::make_shared<Rows>(*this))
{
    setBackgroundColor(gfx::Color::clear());
    m_tableView = std::make_shared<ui::TableView>(gfx::Rect{0, 0, frame.size.width, frame.size.height});
    m_tableView->setBackgroundColor(gfx::Color::clear());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setDataSource(m_rows);
    m_tableView->setDelegate(m_rows);
    addSubview(m_tableView);
}

TagsLeftView::~TagsLeftView()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

void TagsLeftView::setDataArray(RecordList<kalvoria_tag_entity> tags)
{
    // Row numbers belong to the old order; a kept one would make a tap on the same number in the
    // new list look like a repeat.
    m_selectRow = -1;
    m_dataArray = std::move(tags);
    sortDataWithTags();
}

void TagsLeftView::sortDataWithTags()
{
    m_sortDict.clear();
    for (const auto& tag : m_dataArray) {
        // Null records are skipped, and a record without a name is filed under the empty name.
        // Tags read as B, A, B give the rows A and B, with the second B behind the latter.
        if (tag)
            m_sortDict[tag->tag_name.value_or("")] = tag;
    }
    m_sortTags.clear();
    for (const auto& [name, tag] : m_sortDict)
        m_sortTags.push_back(name);
    m_tableView->reloadData();
}

void TagsLeftView::report(int row)
{
    auto delegate = m_delegate.lock();
    // The start value -1 ends here, so resetData does nothing before a row is selected. The upper
    // bound also covers numbers set through setSelectRow.
    if (!delegate || row < 0 || size_t(row) >= m_sortTags.size())
        return;
    const auto& tag = m_sortDict.at(m_sortTags[size_t(row)]);
    delegate->didSelectDelegate(tag->products.value_or(std::vector<int>{}), tag->tag_name.value_or(""));
}

void TagsLeftView::selectTagRow(int row)
{
    // With no live delegate the row is not recorded either, so the same row can still be reported
    // once a delegate is set.
    if (m_delegate.expired() || row == m_selectRow)
        return;
    m_selectRow = row;
    report(row);
}

void TagsLeftView::resetData()
{
    report(m_selectRow);
}

void TagsLeftView::didSelectToFromNotification(const core::Notification& notification)
{
    // The pointer form of any_cast gives null for a payload of another type instead of throwing.
    const auto* name = std::any_cast<std::string>(&notification.object);
    if (!name)
        return;
    auto found = std::find(m_sortTags.begin(), m_sortTags.end(), *name);
    if (found == m_sortTags.end() || m_delegate.expired())
        return;
    int row = int(found - m_sortTags.begin());
    if (row == m_selectRow)
        return;
    // Recorded before the table is told, so if the selection below leads back to selectTagRow, it
    // is dropped as a repeat and the tag is reported once.
    m_selectRow = row;
    m_tableView->selectRowAtIndexPath(ui::IndexPath{0, row}, false, ui::TableViewScrollPosition::Top);
    report(row);
}
