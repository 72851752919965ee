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
    if (!isComplete() && (!m_started || m_productIDs.size() < count))
        read(count - std::min(count, m_productIDs.size()));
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
    if (!m_started) {
        // The texts in memory serve every text that is UTF-8, as typed texts are.
        if (core::isValidUtf8(m_text.value_or("")))
            m_texts = DataAccessManager::sharedDataModel()->productSearchTexts();
        if (m_texts) {
            m_pattern.emplace(m_text.value_or(""));
            m_scanFrom = 0;
        }
    }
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
