#pragma once

#include "Database/Records/kalvoria_product_Entity.h"

#include <memory>

// The opener of a detail screen that edits an order line: it gets the edited record (count and
// attributes set) with the line's index, then is asked to leave the screen.
class ProductDetailDelegate {
public:
    virtual ~ProductDetailDelegate() = default;
    virtual void saveOrderItem(const std::shared_ptr<kalvoria_product_Entity>& product, int index) = 0;
    virtual void back() = 0;
};
