#pragma once

#include "Classes/Customers/CustomerDictionary.h"
#include "Classes/Customers/PersonInfo.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The rows of a group: customers of the list's one dictionary, held by their places in it, so
// that grouping a hundred thousand customers copies numbers rather than customers. A row's person
// is made when it is asked for, with its entry's hidden flag of that moment; the rows hold no
// persons. The places ascend.
class PersonRows {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::shared_ptr<PersonInfo>;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;

        const_iterator() = default;
        const_iterator(const PersonRows* rows, std::size_t row) : m_rows(rows), m_row(row) { }
        value_type operator*() const { return (*m_rows)[m_row]; }
        const_iterator& operator++() { ++m_row; return *this; }
        const_iterator operator++(int) { auto before = *this; ++m_row; return before; }
        const_iterator operator+(difference_type n) const { return {m_rows, std::size_t(difference_type(m_row) + n)}; }
        bool operator==(const const_iterator& other) const { return m_row == other.m_row; }
        std::size_t row() const { return m_row; }

    private:
        const PersonRows* m_rows = nullptr;
        std::size_t m_row = 0;
    };

    PersonRows() = default;
    PersonRows(CustomerDictionary customers, std::vector<std::uint32_t> places)
        : m_customers(std::move(customers))
        , m_places(std::move(places))
    {
    }

    std::size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    // The row's customer as the list shows it.
    const CustomerSummary& entry(std::size_t row) const { return *m_customers[m_places[row]]; }
    std::shared_ptr<PersonInfo> operator[](std::size_t row) const { return customerPerson(entry(row)); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    void erase(const_iterator row) { m_places.erase(m_places.begin() + std::ptrdiff_t(row.row())); }
    // The places in the dictionary, one per row.
    const std::vector<std::uint32_t>& places() const { return m_places; }

private:
    CustomerDictionary m_customers;
    std::vector<std::uint32_t> m_places;
};

// One group of the customer list: its key, shown as the header title, and its rows.
struct GroupList {
    std::string prefex;
    PersonRows arrayPersons;
};
