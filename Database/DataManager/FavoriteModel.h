#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_favorite_Entity.h"

#include <string>

// The representative's favourite products; a product is in the list at most once.
class FavoriteModel : public BaseDataModel {
public:
    // The favourites whose product exists and is not marked removed.
    RecordList<kalvoria_favorite_Entity> getFavorites();
    std::shared_ptr<kalvoria_favorite_Entity> getFavoriteByFavoriteId(int productId);
    // NO when the product is in the list already.
    [[nodiscard]] bool saveToDatabaseFavorite(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name);
    [[nodiscard]] bool deleteSingleFavoriteByFavoriteId(int productId);
    [[nodiscard]] bool deleteAllFavorites();
};
