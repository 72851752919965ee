#include "Database/DataManager/ProductSearch.h"

#include "Database/DataManager/DataAccessManager.h"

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
    auto part = DataAccessManager::sharedDataModel()->readProductSearchPart(m_text, m_next, wanted, m_limits);
    m_productIDs.insert(m_productIDs.end(), part.productIDs.begin(), part.productIDs.end());
    m_next = std::move(part.next);
    m_started = true;
}
