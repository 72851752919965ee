#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Database/Records/kalvoria_product_related_tag_Entity.h"

#include <string>

class DataBaseResultSet;

// Products, their attributes and attribute fields, tags and tag links. Lists show published
// products (product_publish 1) only, except getAllProductByProductId.
class ProductModel : public BaseDataModel {
public:
    static constexpr const char* kCreateTagTable = "CREATE TABLE IF NOT EXISTS kalvoria_product_tag (tag_id INTEGER PRIMARY KEY AUTOINCREMENT, tag_name VARCHAR(64) NOT NULL UNIQUE)";
    static constexpr const char* kCreateTagLinkTable = "CREATE TABLE IF NOT EXISTS kalvoria_product_related_tag (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, product_id INTEGER NOT NULL, tag_id INTEGER NOT NULL)";

    bool updateVersion() override;

    RecordList<kalvoria_product_Entity> getAllProducts();
    bool saveToDatabaseProductRelatedTag(const std::optional<RecordList<kalvoria_product_related_tag_Entity>>& links);

    // Fills the tag tables from the products' tag texts.
    void moveDataForUpdate();

    // Reads a product row; an SKU that is the client id, "_" and the product id reads as empty.
    template <class Product = kalvoria_product_Entity>
    static std::shared_ptr<Product> readProduct(const DataBaseResultSet& row, const std::string& clientID);
    static std::optional<std::string> shownSku(std::optional<std::string> sku, int productId, const std::string& clientID);
};
