#pragma once

class DetailCell;

// The owner of product tiles: a tap on the image opens the product, the cart button adds it.
class DetailCellDelegate {
public:
    virtual ~DetailCellDelegate() = default;
    virtual void didSelectedImage(DetailCell& cell) = 0;
    virtual void addToOrder(DetailCell& cell) = 0;
};
