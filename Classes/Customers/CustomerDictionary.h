#pragma once

#include "Classes/Customers/PersonInfo.h"
#include "Database/Records/CustomerSummary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The key of a customer's group under a list's grouping (0 by the name's initial, 1 by the city's,
// 2 by the whole state); none when the customer is left out.
std::optional<std::string> customerGroupKey(const CustomerSummary& customer, int grouping);
// A person made from a customer's entry, with its hidden flag of now and without lists.
std::shared_ptr<PersonInfo> customerPerson(const CustomerSummary& customer);

// Customers by id, in id order, as a list shows them. Copies share the entries and their storage,
// so handing a hundred thousand customers to a panel costs nothing; an entry changed through one
// copy (its hidden flag) is seen through every other. A dictionary made on a worker may carry
// each grouping's keys ready, so that regrouping only sorts the customers into them.
class CustomerDictionary {
public:
    struct Grouping {
        // The keys in code point order, each entry's key in them (-1: left out), and each key's
        // entries by their places, ascending.
        std::vector<std::string> keys;
        std::vector<std::int32_t> keyOf;
        std::vector<std::vector<std::uint32_t>> members;
    };
    using Groupings = std::array<Grouping, 3>;

    using Entry = std::shared_ptr<CustomerSummary>;
    using const_iterator = std::vector<Entry>::const_iterator;

    CustomerDictionary() = default;
    // The entries must be in ascending id order, without repeats or nulls. Without places their
    // city and state are not read yet (the first screenful of a first load).
    explicit CustomerDictionary(std::vector<Entry> entries, bool withPlaces = true)
        : m_entries(std::make_shared<const std::vector<Entry>>(std::move(entries)))
        , m_withPlaces(withPlaces)
    {
    }

    std::size_t size() const { return m_entries ? m_entries->size() : 0; }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return entries().begin(); }
    const_iterator end() const { return entries().end(); }
    const Entry& operator[](std::size_t index) const { return entries()[index]; }

    // The entry of the id; none when there is none.
    Entry find(int customerId) const
    {
        auto found = std::lower_bound(begin(), end(), customerId, [](const Entry& entry, int id) { return entry->customer_id < id; });
        return found != end() && (*found)->customer_id == customerId ? *found : nullptr;
    }
    bool contains(int customerId) const { return find(customerId) != nullptr; }
    // The place of the id's entry; none when there is none.
    std::optional<std::size_t> placeOf(int customerId) const
    {
        auto found = std::lower_bound(begin(), end(), customerId, [](const Entry& entry, int id) { return entry->customer_id < id; });
        if (found == end() || (*found)->customer_id != customerId)
            return std::nullopt;
        return std::size_t(found - begin());
    }
    bool hasPlaces() const { return m_withPlaces; }
    // The entries at those places, in that order (ascending), with their grouping keys.
    CustomerDictionary subset(const std::vector<std::size_t>& indices) const;
    // Works out every grouping's keys: for a worker, before the dictionary is handed over.
    void groupAll();
    // The grouping's keys when groupAll() ran; none otherwise.
    const Grouping* grouping(int grouping) const
    {
        return m_groupings && grouping >= 0 && grouping < int(m_groupings->size()) ? &(*m_groupings)[size_t(grouping)] : nullptr;
    }
    // Counts the changes of entries' hidden flags made since the process began (by
    // noteHiddenChange(), from the one place that changes them): persons that took their flags
    // at a count (a search's results) show them as they are while it stays. Main thread only.
    static std::uint64_t hiddenChanges();
    static void noteHiddenChange();

    // Whether both are copies of one dictionary.
    bool isSameAs(const CustomerDictionary& other) const { return m_entries == other.m_entries; }

private:
    static void gatherMembers(Grouping& grouping);
    const std::vector<Entry>& entries() const
    {
        static const std::vector<Entry> none;
        return m_entries ? *m_entries : none;
    }

    std::shared_ptr<const std::vector<Entry>> m_entries;
    std::shared_ptr<const Groupings> m_groupings;
    bool m_withPlaces = true;
};
