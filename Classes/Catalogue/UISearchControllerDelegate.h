#pragma once

#include "Database/Records/kalvoria_product_Entity.h"

#include <memory>

// Told which product of the search result list was chosen, and its row.
class UISearchControllerDelegate {
public:
    virtual ~UISearchControllerDelegate() = default;
    virtual void didselectSearchResult(const std::shared_ptr<kalvoria_product_Entity>& product, int index) = 0;
};
