#include "Database/DataManager/ProductSearch.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Platform/Foundation/TextCase.h"

#include <algorithm>
#include <limits>

ProductSearch::ProductSearch(std::optional<std::string> text, ProductSearchLimits limits)
    : m_text(std::move(text))
    , m_limits(limits)
{
}

void ProductSearch::readAtLeast(size_t count)
{
    // The whole result is read to its end, however much is read already.
    constexpr size_t kWhole = std::numeric_limits<size_t>::max();
    if (!isComplete() && (!m_started || m_productIDs.size() < count))
        read(count == kWhole ? kWhole : count - std::min(count, m_productIDs.size()));
}

void ProductSearch::readPart()
{
    if (!isComplete())
        read(0);
}

void ProductSearch::readAll()
{
    readAtLeast(std::numeric_limits<size_t>::max());
}

void ProductSearch::read(size_t wanted)
{
    // The texts in memory serve every text that is UTF-8, as typed texts are; a search begun on
    // the store goes on with them once they have landed.
    if (!m_texts && core::isValidUtf8(m_text.value_or("")))
        takeTexts(DataAccessManager::sharedDataModel()->productSearchTexts());
    if (m_texts) {
        // A read for a number of products looks on until it has them; a step of the rest looks at
        // a bounded part of the products.
        bool step = wanted == 0;
        size_t limit = step ? size_t(std::max(1, m_limits.textsPerRead)) : m_texts->size();
        size_t next = m_texts->find(*m_pattern, *m_scanFrom, step ? std::numeric_limits<size_t>::max() : wanted, limit, m_productIDs);
        if (next < m_texts->size())
            m_scanFrom = next;
        else
            m_scanFrom.reset();
        m_started = true;
        return;
    }
    auto part = DataAccessManager::sharedDataModel()->readProductSearchPart(m_text, m_next, wanted, m_limits);
    m_productIDs.insert(m_productIDs.end(), part.productIDs.begin(), part.productIDs.end());
    m_next = std::move(part.next);
    m_started = true;
}

void ProductSearch::takeTexts(std::shared_ptr<const ProductSearchTexts> texts)
{
    if (!texts || isComplete())
        return;
    SearchPattern pattern(m_text.value_or(""));
    size_t from = 0;
    if (!m_productIDs.empty()) {
        // The texts show the store as the parts read so far did: the same matches come first,
        // and the scan goes on after the last of them.
        std::vector<int> again;
        from = texts->find(pattern, 0, m_productIDs.size(), texts->size(), again);
        if (again != m_productIDs)
            return;
    }
    m_texts = std::move(texts);
    m_pattern.emplace(std::move(pattern));
    m_scanFrom = from;
    m_next.reset();
}
