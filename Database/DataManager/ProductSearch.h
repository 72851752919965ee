#pragma once

#include "Database/DataManager/ProductSearchPart.h"
#include "Database/DataManager/ProductSearchTexts.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The rows of one product search (getProductsBySearchString's rule and order), read a part at a
// time, so that a list shows its first screenful at once and reads the rest in later steps.
//
// Rules:
// - productIDs() only grows and is always the beginning of the whole result; once isComplete()
//   it is the whole result.
// - A search reads its parts from the searched texts of the published products while they are
//   up to date (DataAccessManager::productSearchTexts), the result of the moment it took them.
//   Before they are, each read is a bounded query of its own on the shared connection (a part
//   read after a save sees it), and the search goes on with the texts from where it was once
//   they have landed, when they begin with what it has read.
// - A failed read completes the search with what it has.
// - Main thread only.
class ProductSearch {
public:
    explicit ProductSearch(std::optional<std::string> text, ProductSearchLimits limits = {});

    const std::optional<std::string>& text() const { return m_text; }
    const std::vector<int>& productIDs() const { return m_productIDs; }
    bool isComplete() const { return m_started && !m_next && !m_scanFrom; }
    // Whether it reads the searched texts in memory rather than the store.
    bool readsTexts() const { return m_texts != nullptr; }

    // Reads on until at least count products are known or the search is complete; from the
    // store, a bounded read that may find fewer unless count is the largest size (readAll).
    void readAtLeast(size_t count);
    // One step of the rest, of bounded cost (past the first part).
    void readPart();
    void readAll();

private:
    void read(size_t wanted);
    // Goes on with the texts, when they begin with the matches read so far.
    void takeTexts(std::shared_ptr<const ProductSearchTexts> texts);

    std::optional<std::string> m_text;
    ProductSearchLimits m_limits;
    std::vector<int> m_productIDs;
    std::optional<ProductSearchCursor> m_next;
    bool m_started = false;
    std::shared_ptr<const ProductSearchTexts> m_texts;
    std::optional<SearchPattern> m_pattern;
    // The next product of the texts to look at, while some are left.
    std::optional<size_t> m_scanFrom;
};
