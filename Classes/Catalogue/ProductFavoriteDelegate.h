#pragma once

// Told by the favourites panel after it removed favourites.
class ProductFavoriteDelegate {
public:
    virtual ~ProductFavoriteDelegate() = default;
    virtual void changeAddFavoriteButtonState() = 0;
};
