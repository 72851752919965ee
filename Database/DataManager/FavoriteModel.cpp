/*
 * Keeps the favourites in kalvoria_favorite, one statement per call, with nothing cached between
 * calls. The list is filtered against kalvoria_product as it is read, while the look-up by id, the
 * insert and the deletes touch the favourites table alone. A failed write or an absent connection
 * comes back as false.
 */
#include "Database/DataManager/FavoriteModel.h"

#include "Core/CurrentSession.h"
#include "Database/DataManager/ProductModel.h"

RecordList<kalvoria_favorite_Entity> FavoriteModel::getFavorites()
{
    std::string clientID = CurrentSession::snapshot()->clientID;
    // A favourite whose product is gone or has product_publish -1 is left out here but keeps its
    // row. A NULL product_publish hides it too, because NULL <> -1 is not true in SQL.
    return readRecords<kalvoria_favorite_Entity>(
        query("select f.product_id as product_id, f.product_sku as product_sku, f.product_name as product_name from kalvoria_favorite f "
              "where exists (select 1 from kalvoria_product p where p.product_id = f.product_id and p.product_publish <> -1)"),
        [&](const DataBaseResultSet& row, kalvoria_favorite_Entity& favorite) {
            favorite.product_id = row.intForColumn("product_id");
            // The SKU goes through shownSku with the client id, whereas getFavoriteByFavoriteId
            // gives the stored one.
            favorite.product_sku = ProductModel::shownSku(row.stringForColumn("product_sku"), favorite.product_id, clientID);
            favorite.product_name = row.stringForColumn("product_name");
        });
}

std::shared_ptr<kalvoria_favorite_Entity> FavoriteModel::getFavoriteByFavoriteId(int productId)
{
    auto db = database();
    if (!db)
        return nullptr;
    auto rows = db->executeQuery("select * from kalvoria_favorite where product_id = ?", {productId});
    if (!rows || !rows->next())
        return nullptr;
    auto favorite = std::make_shared<kalvoria_favorite_Entity>();
    favorite->product_id = rows->intForColumn("product_id");
    favorite->product_sku = rows->stringForColumn("product_sku");
    favorite->product_name = rows->stringForColumn("product_name");
    return favorite;
}

bool FavoriteModel::saveToDatabaseFavorite(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name)
{
    auto db = database();
    // A plain insert, so a repeated product is refused by the table's own constraint instead of
    // overwriting the row.
    return db && db->executeUpdate("insert into kalvoria_favorite (product_id, product_sku, product_name) values (?, ?, ?)", {productId, sku, name});
}

bool FavoriteModel::deleteSingleFavoriteByFavoriteId(int productId)
{
    auto db = database();
    return db && db->executeUpdate("delete from kalvoria_favorite where product_id = ?", {productId});
}

bool FavoriteModel::deleteAllFavorites()
{
    auto db = database();
    return db && db->executeUpdate("delete from kalvoria_favorite");
}
