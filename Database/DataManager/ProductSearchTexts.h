#pragma once

#include "Database/DataManager/SearchPattern.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DataBaseConnection;

// The searched texts (SKU, name and tag text) of the published products in the search's order
// (by product_name, NULL first, then by product_id), read from the store in one go, so that a
// search scans memory rather than the store: a screenful of matches that all sort late in a
// large catalogue is found within a frame, where the store would read and order every match.
//
// Rules:
// - Immutable once read; any thread may scan it.
// - A product matches when its SKU, name or tag text does (SearchPattern), as in the store.
class ProductSearchTexts {
public:
    // The published products as the store holds them; none when the read failed or the texts
    // would not fit the offsets.
    static std::shared_ptr<const ProductSearchTexts> read(DataBaseConnection& db);
    // The same texts from rows already read: (id, SKU, name, tags) in the search's order.
    struct Row {
        int productId = 0;
        std::optional<std::string> sku, name, tags;
    };
    static std::shared_ptr<const ProductSearchTexts> fromRows(const std::vector<Row>& rows);

    size_t size() const { return m_ids.size(); }
    std::size_t bytes() const;

    // Appends the ids of the products that match, from the product at `from` on, in order,
    // until `wanted` are found (at least one product is looked at) or `limit` products have been
    // looked at; answers the place of the next product to look at (size() at the end).
    size_t find(const SearchPattern& pattern, size_t from, size_t wanted, size_t limit, std::vector<int>& into) const;

private:
    void finish();
    void add(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name, const std::optional<std::string>& tags);
    bool matches(const SearchPattern& pattern, size_t product) const;
    // The single run of the pattern, without "_", found by scanning every product's texts at
    // once for its rarest byte.
    size_t findRun(const std::string& run, size_t from, size_t wanted, size_t limit, std::vector<int>& into) const;

    std::vector<int> m_ids;
    // Where each product's texts begin in m_text, and the end of the last; each field that is
    // not NULL is there followed by kFieldEnd.
    std::vector<std::uint32_t> m_starts;
    // Per product, a bit for each hashed pair of neighbouring bytes in its fields.
    std::vector<std::uint64_t> m_pairs;
    std::string m_text;
    // How often each byte value occurs in m_text.
    std::vector<std::uint32_t> m_byteCounts;
    std::size_t m_longestField = 0;
};
