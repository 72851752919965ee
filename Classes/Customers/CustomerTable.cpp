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

// Whether the persons made from the old customers show the new ones as they are: a reload that
// changed nothing keeps its rows.
bool CustomerTable::sameRows(const CustomerDataModel::CustomerDictionary& now, const CustomerDataModel::CustomerDictionary& before,
    const Persons& persons)
{
    if (now.size() != before.size() || persons.size() != now.size())
        return false;
    for (size_t i = 0; i < now.size(); ++i) {
        const auto& entry = *now[i];
        auto& person = *persons[i];
        if (person.pid != entry.customer_id || person.name != entry.customer_name || person.customer_info_id != entry.customer_info_id
            || person.discount != double(entry.discount))
            return false;
        // In this pass rather than another over a hundred thousand scattered entries.
        person.hidden = entry.hidden;
    }
    return true;
}

size_t CustomerTable::personCount(const std::shared_ptr<const Persons>& persons)
{
    return persons ? persons->size() : 0;
}

void CustomerTable::RefrashByType(int grouping)
{
    m_section = m_row = -1;
    m_customerdic.clear();
    m_customerlist.clear();
    bool kept = m_allcustomerdic.isSameAs(m_personsMadeFrom) && personCount(m_arraypersons) == m_allcustomerdic.size();
    if (!kept && m_allcustomerdic.isSameAs(m_sparedFrom) && personCount(m_spared) == m_allcustomerdic.size()) {
        // Back from a full search's result to the list before it.
        std::swap(m_arraypersons, m_spared);
        std::swap(m_personsMadeFrom, m_sparedFrom);
        std::swap(m_flagsTaken, m_sparedFlagsTaken);
        kept = true;
    }
    // Persons a worker made beside the customers are taken as they are; only a dictionary
    // without them is compared with the rows before.
    auto made = kept ? std::nullopt : m_allcustomerdic.takePersons();
    if (made && made->size() != m_allcustomerdic.size())
        made.reset();
    if (!kept && !made && m_arraypersons && sameRows(m_allcustomerdic, m_personsMadeFrom, *m_arraypersons)) {
        m_personsMadeFrom = m_allcustomerdic;
        m_flagsTaken = CustomerDictionary::hiddenChanges();
        kept = true;
    }
    if (!kept) {
        // The persons before are kept for a way back; those before them, and their customers,
        // take longer than a frame to free when they are many: a worker does it.
        core::WorkQueue::shared()->submit(
            [persons = std::move(m_spared), customers = std::move(m_sparedFrom)]() mutable {
                persons.reset();
                customers = {};
            },
            [] { });
        m_spared = std::move(m_arraypersons);
        m_sparedFrom = std::move(m_personsMadeFrom);
        m_sparedFlagsTaken = m_flagsTaken;
        m_personsMadeFrom = m_allcustomerdic;
        bool withFlags = !made || m_allcustomerdic.personsHaveFlags();
        m_arraypersons = std::make_shared<const Persons>(made ? std::move(*made) : CustomerDataModel::personsOf(m_personsMadeFrom));
        m_flagsTaken = withFlags ? std::optional(CustomerDictionary::hiddenChanges()) : std::nullopt;
    } else if (auto unused = m_allcustomerdic.takePersons()) {
        // Persons made for rows kept as they were: a worker frees them.
        core::WorkQueue::shared()->submit([old = std::move(*unused)]() mutable { old.clear(); }, [] { });
    }
    // The same customers as the persons last made: they are the rows again, with the flags of
    // now, read only when a flag changed since they took theirs.
    if (m_arraypersons && m_flagsTaken != CustomerDictionary::hiddenChanges()) {
        const auto& persons = *m_arraypersons;
        for (size_t i = 0; i < persons.size(); ++i)
            persons[i]->hidden = m_personsMadeFrom[i]->hidden;
        m_flagsTaken = CustomerDictionary::hiddenChanges();
    }
    groupPersonsBy(grouping);
}

void CustomerTable::groupPersonsBy(int grouping)
{
    m_section = m_row = -1;
    m_customerdic.clear();
    m_customerlist.clear();
    if (!m_arraypersons)
        m_arraypersons = std::make_shared<const Persons>();
    // Customers whose places are not read yet are listed by name only, until they are.
    size_t listed = grouping == ByCity || grouping == ByState ? (m_personsMadeFrom.hasPlaces() ? m_arraypersons->size() : 0) : m_arraypersons->size();
    listed = std::min(listed, m_personsMadeFrom.size());
    auto group = [&](const std::string& key, std::vector<std::uint32_t> places) {
        auto made = std::make_shared<CustomerInfoList>();
        made->prefex = key;
        made->arrayPersons = PersonRows(m_arraypersons, std::move(places));
        return made;
    };
    // Groups hold the places of their persons, which the persons were made from the dictionary
    // one for one, in its order: a regrouping of many customers stays within a frame.
    if (const auto* ready = m_personsMadeFrom.grouping(grouping == ByCity || grouping == ByState ? grouping : ByName)) {
        for (size_t key = 0; key < ready->keys.size() && listed > 0; ++key) {
            const auto& members = ready->members[key];
            if (members.empty())
                continue;
            std::vector<std::uint32_t> places;
            if (listed == m_personsMadeFrom.size()) {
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
            if (auto key = groupKey(*m_personsMadeFrom[i], grouping))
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
    // Through the customer's place in the person list: a hundred thousand rows are not walked.
    auto place = m_personsMadeFrom.placeOf(customerId);
    if (!place || !m_arraypersons || *place >= m_arraypersons->size() || (*m_arraypersons)[*place]->pid != customerId)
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
            if (auto before = personAt({m_section, m_row}))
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
    if (auto person = personAt({m_section, m_row}))
        colourRow({m_section, m_row}, restingColor(*person));
}

std::shared_ptr<PersonInfo> CustomerTable::personAt(ui::IndexPath indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(m_customerlist.size()))
        return nullptr;
    const auto& persons = m_customerlist[size_t(indexPath.section)]->arrayPersons;
    if (indexPath.row < 0 || indexPath.row >= int(persons.size()))
        return nullptr;
    return persons[size_t(indexPath.row)];
}

gfx::Color CustomerTable::restingColor(const PersonInfo& person)
{
    return person.hidden ? customer_style::kHidden : customer_style::kAccent;
}

void CustomerTable::colourRow(ui::IndexPath indexPath, gfx::Color color)
{
    if (auto cell = std::dynamic_pointer_cast<CustomerListCell>(tableView()->cellForRowAtIndexPath(indexPath)))
        cell->lbcustomer_name()->setTextColor(color);
}

void CustomerTable::selectRow(ui::IndexPath indexPath)
{
    auto person = personAt(indexPath);
    if (!person)
        return;
    m_selectedPID = person->pid.value_or(0);
    if (auto delegate = m_delegate.lock())
        delegate->changedCustomer(person);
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
    auto person = personAt(indexPath);
    if (!person)
        return cell;
    cell->lbcustomer_name()->setText(person->name);
    bool highlighted = table.indexPathForSelectedRow() == indexPath;
    cell->lbcustomer_name()->setTextColor(highlighted ? gfx::Color::white() : restingColor(*person));
    cell->updateLocalTitle();
    cell->tagLocal()->setFrame(CustomerListCell::kTagFrame);
    cell->tagLocal()->setHidden(person->pid.value_or(0) >= 0);
    return cell;
}

bool CustomerTable::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    auto person = personAt(indexPath);
    return person && person->pid.value_or(0) < 0;
}

void CustomerTable::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath)
{
    auto person = personAt(indexPath);
    if (style != ui::TableViewCellEditingStyle::Delete || !person)
        return;
    auto& persons = m_customerlist[size_t(indexPath.section)]->arrayPersons;
    persons.erase(persons.begin() + indexPath.row);
    table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    if (auto delegate = m_delegate.lock())
        delegate->deleteLocalCustomer(person->pid.value_or(0));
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
    if (auto person = personAt(indexPath))
        colourRow(indexPath, restingColor(*person));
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
