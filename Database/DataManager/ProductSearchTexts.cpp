#include "Database/DataManager/ProductSearchTexts.h"

#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"

#include <algorithm>
#include <cstring>
#include <string.h>
#include <limits>

namespace {

// Ends each field in the texts. No valid UTF-8 holds it, and a field's own (in a text that is
// not UTF-8) is kept as kFieldEndInField, which matches what it did: both begin one character.
constexpr char kFieldEnd = '\xFF';
constexpr char kFieldEndInField = '\xFE';

constexpr const char* kRead = "select product_id, product_sku, product_name, product_tags from kalvoria_product "
                              "where product_publish = 1 order by product_name, product_id";

}

std::shared_ptr<const ProductSearchTexts> ProductSearchTexts::read(DataBaseConnection& db)
{
    auto texts = std::make_shared<ProductSearchTexts>();
    auto rows = db.executeQuery(kRead);
    if (!rows)
        return nullptr;
    while (rows->next()) {
        texts->add(rows->intForColumn("product_id"), rows->stringForColumn("product_sku"), rows->stringForColumn("product_name"),
            rows->stringForColumn("product_tags"));
        if (texts->m_text.size() > std::numeric_limits<std::uint32_t>::max())
            return nullptr;
    }
    if (rows->failed())
        return nullptr;
    texts->finish();
    return texts;
}

std::shared_ptr<const ProductSearchTexts> ProductSearchTexts::fromRows(const std::vector<Row>& rows)
{
    auto texts = std::make_shared<ProductSearchTexts>();
    for (const auto& row : rows)
        texts->add(row.productId, row.sku, row.name, row.tags);
    if (texts->m_text.size() > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    texts->finish();
    return texts;
}

void ProductSearchTexts::finish()
{
    m_starts.push_back(std::uint32_t(m_text.size()));
    // Kept for as long as the catalogue is not synchronised again: without the room grown into.
    m_text.shrink_to_fit();
    m_ids.shrink_to_fit();
    m_starts.shrink_to_fit();
    m_pairs.shrink_to_fit();
}

void ProductSearchTexts::add(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name,
    const std::optional<std::string>& tags)
{
    if (m_byteCounts.empty())
        m_byteCounts.assign(256, 0);
    m_ids.push_back(productId);
    m_starts.push_back(std::uint32_t(m_text.size()));
    std::uint64_t pairs = 0;
    for (const auto* field : {&sku, &name, &tags}) {
        if (!*field)
            continue;
        m_longestField = std::max(m_longestField, (*field)->size());
        char before = 0;
        bool first = true;
        for (char c : **field) {
            c = c == kFieldEnd ? kFieldEndInField : SearchPattern::folded(c);
            if (!first)
                pairs |= SearchPattern::pairBit(static_cast<unsigned char>(before), static_cast<unsigned char>(c));
            before = c;
            first = false;
            m_text += c;
            ++m_byteCounts[static_cast<unsigned char>(c)];
        }
        m_text += kFieldEnd;
    }
    m_pairs.push_back(pairs);
}

std::size_t ProductSearchTexts::bytes() const
{
    return m_text.capacity() + m_ids.capacity() * sizeof(int) + m_starts.capacity() * sizeof(std::uint32_t)
        + m_pairs.capacity() * sizeof(std::uint64_t) + m_byteCounts.capacity() * sizeof(std::uint32_t);
}

bool ProductSearchTexts::matches(const SearchPattern& pattern, size_t product) const
{
    std::string_view texts(m_text.data() + m_starts[product], m_starts[product + 1] - m_starts[product]);
    // A product whose three fields are NULL has no texts at all.
    if (pattern.matchesEveryField())
        return !texts.empty();
    if ((m_pairs[product] & pattern.pairs()) != pattern.pairs())
        return false;
    while (!texts.empty()) {
        size_t end = texts.find(kFieldEnd);
        if (pattern.matchesFolded(texts.substr(0, end)))
            return true;
        texts.remove_prefix(end + 1);
    }
    return false;
}

size_t ProductSearchTexts::find(const SearchPattern& pattern, size_t from, size_t wanted, size_t limit, std::vector<int>& into) const
{
    from = std::min(from, size());
    limit = std::max<size_t>(1, limit);
    wanted = std::max<size_t>(1, wanted);
    // No field is long enough to hold it: nothing to look at.
    if (pattern.leastBytes() > m_longestField)
        return size();
    if (pattern.runs().size() == 1 && !pattern.hasOneCharacterWildcard())
        return findRun(pattern.runs().front(), from, wanted, limit, into);
    size_t end = size() - from > limit ? from + limit : size();
    size_t found = 0;
    size_t product = from;
    while (product < end && found < wanted) {
        if (matches(pattern, product)) {
            into.push_back(m_ids[product]);
            ++found;
        }
        ++product;
    }
    return product;
}

size_t ProductSearchTexts::findRun(const std::string& run, size_t from, size_t wanted, size_t limit, std::vector<int>& into) const
{
    size_t end = size() - from > limit ? from + limit : size();
    // The run's rarest byte, looked for through all the texts at once: where the run sorts late
    // the memory before it is passed over at the speed of memchr.
    size_t key = 0;
    for (size_t i = 1; i < run.size(); ++i) {
        if (m_byteCounts[static_cast<unsigned char>(run[i])] < m_byteCounts[static_cast<unsigned char>(run[key])])
            key = i;
    }
    // Common bytes would stop memchr at every few bytes: the pair bits pass over most products
    // instead.
    bool scanBytes = run.size() == 1 || m_byteCounts[static_cast<unsigned char>(run[key])] < m_ids.size() / 2;
    size_t found = 0;
    if (!scanBytes) {
        std::uint64_t pairs = SearchPattern(run).pairs();
        size_t product = from;
        for (; product < end && found < wanted; ++product) {
            if ((m_pairs[product] & pairs) != pairs)
                continue;
            std::string_view texts(m_text.data() + m_starts[product], m_starts[product + 1] - m_starts[product]);
            if (memmem(texts.data(), texts.size(), run.data(), run.size())) {
                into.push_back(m_ids[product]);
                ++found;
            }
        }
        return product;
    }
    const char* text = m_text.data();
    const char* stop = text + m_starts[end];
    const char* at = text + m_starts[from] + key;
    size_t product = from;
    while (found < wanted && at < stop) {
        const auto* hit = static_cast<const char*>(std::memchr(at, run[key], size_t(stop - at)));
        if (!hit)
            break;
        at = hit + 1;
        const char* begin = hit - key;
        if (size_t(text + m_text.size() - begin) < run.size() || std::memcmp(begin, run.data(), run.size()) != 0)
            continue;
        // No field end is in the run, so the match lies inside one product's field.
        size_t offset = size_t(begin - text);
        product = size_t(std::upper_bound(m_starts.begin() + long(product), m_starts.begin() + long(end), std::uint32_t(offset)) - m_starts.begin()) - 1;
        into.push_back(m_ids[product]);
        ++found;
        ++product;
        at = text + m_starts[product] + key;
    }
    // Stopped on a find: the product after it; otherwise at the end of the range.
    return found >= wanted ? product : end;
}
