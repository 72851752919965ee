#pragma once

#include <memory>
#include <set>
#include <utility>

// The ids of the products that synchronisations changed and whose catalogue tiles have not been
// refreshed yet: the synchronisation adds them, the product grid takes them at its next layout.
//
// Rules: one instance per session (freeInstance at logout); main thread only.
class UpdatedProducts {
    struct Key { };

public:
    static std::shared_ptr<UpdatedProducts> sharedInstance();
    static void freeInstance();

    explicit UpdatedProducts(Key) { }

    const std::set<int>& needUpdateProductIDs() const { return m_ids; }
    void add(int productId) { m_ids.insert(productId); }
    // The ids so far; the set is empty afterwards.
    std::set<int> take() { return std::exchange(m_ids, {}); }

private:
    std::set<int> m_ids;
};
