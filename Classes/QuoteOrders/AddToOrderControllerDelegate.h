#pragma once

#include "Database/Records/kalvoria_product_Entity.h"

#include <memory>

// Told by the add-to-order panel which product to add, with its count and attributes set.
class AddToOrderControllerDelegate {
public:
    virtual ~AddToOrderControllerDelegate() = default;
    virtual void addProductToOrderWithProduct(const std::shared_ptr<kalvoria_product_Entity>& product) = 0;
};
