/*
 * Sorts customers into list groups in two steps: each entry first gets a text key, then each
 * grouping stores its distinct keys once and refers to them by number. The per-customer numbers
 * are then turned round into per-key lists of places. A subset reuses the numbers instead of
 * working out the keys again, so it has groupings only if its source had them when it was taken.
 */
#include "Classes/Customers/CustomerDictionary.h"

#include "Platform/Foundation/TextCase.h"

#include <map>

// Only an empty name leaves a customer out; an empty city or state goes under "#". Any grouping
// other than 1 or 2 is treated as the name.
std::optional<std::string> customerGroupKey(const CustomerSummary& customer, int grouping)
{
    std::string key;
    if (grouping == 1) {
        key = customer.city.empty() ? "#" : core::firstCharacterUpperCased(customer.city);
    } else if (grouping == 2) {
        key = customer.state.empty() ? "#" : customer.state;
    } else {
        if (customer.customer_name.empty())
            return std::nullopt;
        key = core::firstCharacterUpperCased(customer.customer_name);
    }
    // Applies to all three groupings, so a state that starts with a digit also lands in "#" rather
    // than under its own text.
    if (key[0] >= '0' && key[0] <= '9')
        return "#";
    return key;
}

std::shared_ptr<PersonInfo> customerPerson(const CustomerSummary& customer)
{
    auto person = std::make_shared<PersonInfo>();
    person->pid = customer.customer_id;
    person->name = customer.customer_name;
    person->customer_info_id = customer.customer_info_id;
    person->discount = customer.discount;
    person->hidden = customer.hidden;
    return person;
}

// Names "Bob", "", "7up", "Bea" in id order give keys {"#", "B"}, keyOf {1, -1, 0, 1} and members
// {{2}, {0, 3}}. Copies taken before this call keep the groupings they had.
void CustomerDictionary::groupAll()
{
    auto groupings = std::make_shared<Groupings>();
    for (int g = 0; g < int(groupings->size()); ++g) {
        auto& grouping = (*groupings)[size_t(g)];
        std::vector<std::optional<std::string>> keys;
        keys.reserve(size());
        // The numbers stay 0 until every key is known, since a later customer may bring a key that
        // sorts earlier.
        std::map<std::string, std::int32_t> order;
        for (const auto& entry : *this) {
            keys.push_back(customerGroupKey(*entry, g));
            if (keys.back())
                order.emplace(*keys.back(), 0);
        }
        // Keys in the order of their code points: UTF-8 bytes compare the same way.
        for (auto& [key, index] : order) {
            index = std::int32_t(grouping.keys.size());
            grouping.keys.push_back(key);
        }
        grouping.keyOf.reserve(keys.size());
        for (const auto& key : keys)
            grouping.keyOf.push_back(key ? order.at(*key) : -1);
        gatherMembers(grouping);
    }
    m_groupings = std::move(groupings);
}

void CustomerDictionary::gatherMembers(Grouping& grouping)
{
    std::vector<std::uint32_t> counts(grouping.keys.size(), 0);
    for (std::int32_t key : grouping.keyOf) {
        if (key >= 0)
            ++counts[size_t(key)];
    }
    grouping.members.assign(grouping.keys.size(), {});
    for (size_t key = 0; key < counts.size(); ++key)
        grouping.members[key].reserve(counts[key]);
    // Walking the places upwards keeps each group in the entries' id order.
    for (size_t place = 0; place < grouping.keyOf.size(); ++place) {
        if (std::int32_t key = grouping.keyOf[place]; key >= 0)
            grouping.members[size_t(key)].push_back(std::uint32_t(place));
    }
}

namespace {

std::uint64_t g_hiddenChanges = 0;

}

std::uint64_t CustomerDictionary::hiddenChanges()
{
    return g_hiddenChanges;
}

void CustomerDictionary::noteHiddenChange()
{
    ++g_hiddenChanges;
}

// Each index must be below size(), as nothing checks it. The entries stay shared with the source,
// hidden flags included.
CustomerDictionary CustomerDictionary::subset(const std::vector<std::size_t>& indices) const
{
    std::vector<Entry> entries;
    entries.reserve(indices.size());
    for (std::size_t index : indices)
        entries.push_back((*this)[index]);
    CustomerDictionary picked(std::move(entries), m_withPlaces);
    if (m_groupings) {
        auto groupings = std::make_shared<Groupings>();
        for (std::size_t g = 0; g < groupings->size(); ++g) {
            const auto& from = (*m_groupings)[g];
            auto& to = (*groupings)[g];
            // Keys without a customer here make no group: the list skips them.
            to.keys = from.keys;
            to.keyOf.reserve(indices.size());
            for (std::size_t index : indices)
                to.keyOf.push_back(from.keyOf[index]);
            // Members are gathered anew because places now count within the subset: taking {0, 3}
            // from keyOf {1, -1, 0, 1} gives keyOf {1, 1} and members {{}, {0, 1}}.
            gatherMembers(to);
        }
        picked.m_groupings = std::move(groupings);
    }
    return picked;
}
