#include "Classes/Customers/CustomerTable.h"

#include "Classes/Customers/CustomerListCell.h"
#include "Classes/Customers/CustomerStyle.h"
#include "Classes/Customers/SectionHeaderView.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

constexpr const char* kCellIdentifier = "Cell";

}

CustomerTable::CustomerTable()
    : TableViewController(ui::TableViewStyle::Plain)
{
}

std::optional<std::string> CustomerTable::groupKey(const CustomerSummary& customer, int grouping)
{
    return customerGroupKey(customer, grouping);
}

void CustomerTable::RefrashByType(int grouping)
{
    // The customers listed before may be a large full search's result, which takes longer than a
    // frame to free: once the groups have let go of them, a worker holds the last copy.
    m_customerdic.clear();
    m_customerlist.clear();
    core::WorkQueue::shared()->submit([before = std::exchange(m_listed, m_allcustomerdic)]() mutable { before = {}; }, [] { });
    groupPersonsBy(grouping);
}

void CustomerTable::groupPersonsBy(int grouping)
{
    m_section = m_row = -1;
    m_customerdic.clear();
    m_customerlist.clear();
    // Customers whose places are not read yet are listed by name only, until they are.
    size_t listed = grouping == ByCity || grouping == ByState ? (m_listed.hasPlaces() ? m_listed.size() : 0) : m_listed.size();
    auto group = [&](const std::string& key, std::vector<std::uint32_t> places) {
        auto made = std::make_shared<CustomerInfoList>();
        made->prefex = key;
        made->arrayPersons = PersonRows(m_listed, std::move(places));
        return made;
    };
    // Groups hold the places of their customers in the dictionary: a regrouping of many
    // customers stays within a frame.
    if (const auto* ready = m_listed.grouping(grouping == ByCity || grouping == ByState ? grouping : ByName)) {
        for (size_t key = 0; key < ready->keys.size() && listed > 0; ++key) {
            const auto& members = ready->members[key];
            if (members.empty())
                continue;
            std::vector<std::uint32_t> places;
            if (listed == m_listed.size()) {
                places = members;
            } else {
                for (std::uint32_t place : members) {
                    if (place < listed)
                        places.push_back(place);
                }
            }
            if (!places.empty())
                m_customerdic.emplace_hint(m_customerdic.end(), ready->keys[key], group(ready->keys[key], std::move(places)));
        }
    } else {
        // A hash by key while grouping, then the keys in order.
        std::unordered_map<std::string, std::vector<std::uint32_t>> groups;
        for (size_t i = 0; i < listed; ++i) {
            if (auto key = groupKey(*m_listed[i], grouping))
                groups[*key].push_back(std::uint32_t(i));
        }
        // Keys in the order of their code points: UTF-8 bytes compare the same way.
        for (auto& [key, places] : groups)
            m_customerdic.emplace(key, group(key, std::move(places)));
    }
    for (const auto& [key, made] : m_customerdic)
        m_customerlist.push_back(made);
    // The row highlighted before may hold another customer now: only refreshFocus highlights.
    tableView()->selectRowAtIndexPath(std::nullopt, false, ui::TableViewScrollPosition::None);
    tableView()->reloadData();
    refreshFocus();
}

void CustomerTable::refreshFocus()
{
    focuseCustomerName(m_selectedPID);
}

void CustomerTable::focuseCustomerName(int customerId)
{
    // Through the customer's place in the dictionary: a hundred thousand rows are not walked.
    auto place = m_listed.placeOf(customerId);
    if (!place)
        return;
    for (int section = 0; section < int(m_customerlist.size()); ++section) {
        const auto& places = m_customerlist[size_t(section)]->arrayPersons.places();
        auto found = std::lower_bound(places.begin(), places.end(), std::uint32_t(*place));
        if (found == places.end() || *found != *place)
            continue;
        int row = int(found - places.begin());
        auto table = tableView();
        if (!m_customerlist[size_t(section)]->opened)
            openGroup(section, dynamic_cast<SectionHeaderView*>(table->headerViewForSection(section).get()));
        // The group's first row at the top, unless that leaves the customer's row below the
        // view (a long group): then the customer's own row goes to the top.
        gfx::Rect first = table->rectForRowAtIndexPath({section, 0});
        gfx::Rect chosen = table->rectForRowAtIndexPath({section, row});
        bool fits = chosen.origin.y + chosen.size.height - (first.origin.y - SectionHeaderView::kHeight) <= table->bounds().size.height;
        table->scrollToRowAtIndexPath({section, fits ? 0 : row}, ui::TableViewScrollPosition::Top, false);
        table->selectRowAtIndexPath(ui::IndexPath {section, row}, false, ui::TableViewScrollPosition::None);
        if (m_section != -1)
            if (const auto* before = entryAt({m_section, m_row}))
                colourRow({m_section, m_row}, restingColor(*before));
        selectRow({section, row});
        return;
    }
}

void CustomerTable::desSelected()
{
    if (m_section == -1)
        return;
    tableView()->deselectRowAtIndexPath({m_section, m_row}, false);
    if (const auto* customer = entryAt({m_section, m_row}))
        colourRow({m_section, m_row}, restingColor(*customer));
}

const CustomerSummary* CustomerTable::entryAt(ui::IndexPath indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(m_customerlist.size()))
        return nullptr;
    const auto& rows = m_customerlist[size_t(indexPath.section)]->arrayPersons;
    if (indexPath.row < 0 || indexPath.row >= int(rows.size()))
        return nullptr;
    return &rows.entry(size_t(indexPath.row));
}

gfx::Color CustomerTable::restingColor(const CustomerSummary& customer)
{
    return customer.hidden ? customer_style::kHidden : customer_style::kAccent;
}

void CustomerTable::colourRow(ui::IndexPath indexPath, gfx::Color color)
{
    if (auto cell = std::dynamic_pointer_cast<CustomerListCell>(tableView()->cellForRowAtIndexPath(indexPath)))
        cell->lbcustomer_name()->setTextColor(color);
}

void CustomerTable::selectRow(ui::IndexPath indexPath)
{
    const auto* customer = entryAt(indexPath);
    if (!customer)
        return;
    m_selectedPID = customer->customer_id;
    if (auto delegate = m_delegate.lock())
        delegate->changedCustomer(customerPerson(*customer));
    colourRow(indexPath, gfx::Color::white());
    m_section = indexPath.section;
    m_row = indexPath.row;
}

int CustomerTable::numberOfSectionsInTableView(ui::TableView&)
{
    return int(m_customerlist.size());
}

int CustomerTable::numberOfRowsInSection(ui::TableView&, int section)
{
    if (section < 0 || section >= int(m_customerlist.size()))
        return 0;
    const auto& group = *m_customerlist[size_t(section)];
    return group.opened ? int(group.arrayPersons.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> CustomerTable::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<CustomerListCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<CustomerListCell>(kCellIdentifier);
    const auto* customer = entryAt(indexPath);
    if (!customer)
        return cell;
    cell->lbcustomer_name()->setText(customer->customer_name);
    bool highlighted = table.indexPathForSelectedRow() == indexPath;
    cell->lbcustomer_name()->setTextColor(highlighted ? gfx::Color::white() : restingColor(*customer));
    cell->updateLocalTitle();
    cell->tagLocal()->setFrame(CustomerListCell::kTagFrame);
    cell->tagLocal()->setHidden(customer->customer_id >= 0);
    return cell;
}

bool CustomerTable::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    const auto* customer = entryAt(indexPath);
    return customer && customer->customer_id < 0;
}

void CustomerTable::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath)
{
    const auto* customer = entryAt(indexPath);
    if (style != ui::TableViewCellEditingStyle::Delete || !customer)
        return;
    int customerId = customer->customer_id;
    auto& rows = m_customerlist[size_t(indexPath.section)]->arrayPersons;
    rows.erase(rows.begin() + indexPath.row);
    table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    if (auto delegate = m_delegate.lock())
        delegate->deleteLocalCustomer(customerId);
}

std::shared_ptr<ui::View> CustomerTable::viewForHeaderInSection(ui::TableView& table, int section)
{
    if (section < 0 || section >= int(m_customerlist.size()))
        return nullptr;
    const auto& group = *m_customerlist[size_t(section)];
    auto self = std::dynamic_pointer_cast<CustomerTable>(shared_from_this());
    return SectionHeaderView::create({0, 0, table.bounds().size.width, SectionHeaderView::kHeight}, group.prefex, section, group.opened,
        std::weak_ptr<SectionHeaderViewDelegate>(self));
}

void CustomerTable::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    selectRow(indexPath);
}

void CustomerTable::didDeselectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    if (const auto* customer = entryAt(indexPath))
        colourRow(indexPath, restingColor(*customer));
    m_section = m_row = -1;
}

void CustomerTable::willBeginEditingRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    // The chosen row goes back to its accent colour, unless it still shows the blue highlight, on
    // which that colour would not read.
    if (m_section != -1) {
        auto cell = tableView()->cellForRowAtIndexPath({m_section, m_row});
        bool highlighted = cell && (cell->isSelected() || cell->isHighlighted());
        colourRow({m_section, m_row}, highlighted ? gfx::Color::white() : customer_style::kAccent);
    }
    moveLocalTag(indexPath, 180);
}

void CustomerTable::didEndEditingRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    moveLocalTag(indexPath, CustomerListCell::kTagFrame.origin.x);
}

void CustomerTable::moveLocalTag(ui::IndexPath indexPath, double x)
{
    auto cell = std::dynamic_pointer_cast<CustomerListCell>(tableView()->cellForRowAtIndexPath(indexPath));
    if (!cell)
        return;
    auto tag = cell->tagLocal();
    gfx::Rect frame = CustomerListCell::kTagFrame;
    frame.origin.x = x;
    ui::Animation::animate(0.3, 0, ui::AnimationCurve::EaseOut, [&] { tag->setFrame(frame); });
}

void CustomerTable::openGroup(int section, SectionHeaderView* header)
{
    auto& group = *m_customerlist[size_t(section)];
    group.opened = true;
    if (header)
        header->setOpened(true);
    if (group.indexPaths.empty())
        return;
    auto table = tableView();
    table->insertRowsAtIndexPaths(group.indexPaths, ui::TableViewRowAnimation::Fade);
    group.indexPaths.clear();
    if (m_section == section) {
        table->selectRowAtIndexPath(ui::IndexPath {m_section, m_row}, false, ui::TableViewScrollPosition::None);
        colourRow({m_section, m_row}, gfx::Color::white());
    }
}

void CustomerTable::sectionHeaderViewSectionOpened(SectionHeaderView& header, int section)
{
    if (section < 0 || section >= int(m_customerlist.size()))
        return;
    bool hadRows = !m_customerlist[size_t(section)]->indexPaths.empty();
    openGroup(section, &header);
    if (hadRows)
        tableView()->scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, true);
}

void CustomerTable::sectionHeaderViewSectionClosed(SectionHeaderView& header, int section)
{
    if (section < 0 || section >= int(m_customerlist.size()))
        return;
    auto& group = *m_customerlist[size_t(section)];
    int rows = int(group.arrayPersons.size());
    int visible = 0;
    bool firstVisible = false;
    for (const auto& path : tableView()->indexPathsForVisibleRows()) {
        if (path.section != section)
            continue;
        ++visible;
        firstVisible = firstVisible || path.row == 0;
    }
    // A long group scrolled past its first row goes back to that row rather than closing under
    // the user's eyes.
    if (visible < rows && !firstVisible) {
        tableView()->scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, true);
        header.setOpened(true);
        return;
    }
    group.opened = false;
    for (int row = 0; row < rows; ++row)
        group.indexPaths.push_back({section, row});
    if (rows > 0)
        tableView()->deleteRowsAtIndexPaths(group.indexPaths, ui::TableViewRowAnimation::Fade);
}
