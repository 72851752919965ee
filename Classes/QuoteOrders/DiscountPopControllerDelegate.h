#pragma once

// The order screen, told the whole-order rate (percent of the total to pay) that was typed.
class DiscountPopControllerDelegate {
public:
    virtual ~DiscountPopControllerDelegate() = default;
    virtual void discountRatChanged(double rate) = 0;
};
