#pragma once

#include "Classes/Customers/PersonInfo.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The rows of a group: persons of the list's one person list, held by their places in it, so that
// grouping a hundred thousand customers copies numbers rather than persons. The places ascend.
class PersonRows {
public:
    using Persons = std::vector<std::shared_ptr<PersonInfo>>;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::shared_ptr<PersonInfo>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        const_iterator(const PersonRows* rows, std::size_t row) : m_rows(rows), m_row(row) { }
        reference operator*() const { return (*m_rows)[m_row]; }
        pointer operator->() const { return &(*m_rows)[m_row]; }
        const_iterator& operator++() { ++m_row; return *this; }
        const_iterator operator++(int) { auto before = *this; ++m_row; return before; }
        const_iterator& operator--() { --m_row; return *this; }
        const_iterator& operator+=(difference_type n) { m_row = std::size_t(difference_type(m_row) + n); return *this; }
        const_iterator operator+(difference_type n) const { auto moved = *this; return moved += n; }
        difference_type operator-(const const_iterator& other) const { return difference_type(m_row) - difference_type(other.m_row); }
        bool operator==(const const_iterator& other) const { return m_row == other.m_row; }
        std::size_t row() const { return m_row; }

    private:
        const PersonRows* m_rows = nullptr;
        std::size_t m_row = 0;
    };

    PersonRows() = default;
    PersonRows(std::shared_ptr<const Persons> persons, std::vector<std::uint32_t> places)
        : m_persons(std::move(persons))
        , m_places(std::move(places))
    {
    }

    std::size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    const std::shared_ptr<PersonInfo>& operator[](std::size_t row) const { return (*m_persons)[m_places[row]]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    void erase(const_iterator row) { m_places.erase(m_places.begin() + std::ptrdiff_t(row.row())); }
    // The places in the person list, one per row.
    const std::vector<std::uint32_t>& places() const { return m_places; }

private:
    std::shared_ptr<const Persons> m_persons;
    std::vector<std::uint32_t> m_places;
};

// One group of the customer list: its key, shown as the header title, and its rows.
struct GroupList {
    std::string prefex;
    PersonRows arrayPersons;
};
