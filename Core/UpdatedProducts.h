#pragma once

#include <memory>
#include <set>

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
    bool contains(int productId) const { return m_ids.count(productId) > 0; }
    // Empties the set; a full synchronisation's is freed on a worker, as its many nodes take
    // longer than a frame to free.
    void clear();

private:
    std::set<int> m_ids;
};
