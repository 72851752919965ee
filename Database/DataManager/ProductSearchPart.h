#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Where the rest of a product search starts: just after this key in the search's order (by
// product_name, NULL first, then by product_id). No name is the NULL names.
struct ProductSearchCursor {
    static constexpr std::int64_t kBeforeEveryId = std::numeric_limits<std::int64_t>::min();

    std::optional<std::string> productName;
    std::int64_t productId = kBeforeEveryId;
};

// The matches of a search from one cursor on, in the search's order, and where the rest starts:
// no cursor once the search has been read to its end.
struct ProductSearchPart {
    std::vector<int> productIDs;
    std::optional<ProductSearchCursor> next;
};

// How a search reads: how many products one read of the name order looks at; below how many
// trigram candidates the first read takes the whole result through the trigram index instead;
// for a text that index can narrow, after how many products of the name order a first read
// still short of its screenful takes that whole result all the same; and how many products of
// the searched texts in memory (ProductSearchTexts) a read past the first part looks at.
struct ProductSearchLimits {
    int rowsPerRead = 2048;
    int trigramCandidates = 2000;
    int firstWalkRows = 2048;
    int textsPerRead = 65536;
};
