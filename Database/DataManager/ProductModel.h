#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/DataManager/ProductSearchPart.h"
#include "Database/Records/kalvoria_fields_product_attribute_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Database/Records/kalvoria_product_attribute_Entity.h"
#include "Database/Records/kalvoria_product_related_tag_Entity.h"
#include "Database/Records/kalvoria_tag_entity.h"
#include "Database/Records/product_attribute_cell_Entity.h"

#include <optional>
#include <string>
#include <vector>

class DataBaseConnection;
class DataBaseResultSet;

// Products, their attributes and attribute fields, tags and tag links. Lists show published
// products (product_publish 1) only, except getAllProductByProductId.
class ProductModel : public BaseDataModel {
public:
    static constexpr const char* kCreateTagTable = "CREATE TABLE IF NOT EXISTS kalvoria_product_tag (tag_id INTEGER PRIMARY KEY AUTOINCREMENT, tag_name VARCHAR(64) NOT NULL UNIQUE)";
    static constexpr const char* kCreateTagLinkTable = "CREATE TABLE IF NOT EXISTS kalvoria_product_related_tag (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, product_id INTEGER NOT NULL, tag_id INTEGER NOT NULL)";

    bool updateVersion() override;

    RecordList<kalvoria_product_Entity> getAllProducts();
    // -1 lists the products filed under no category (links to category 0); 0 lists nothing.
    RecordList<kalvoria_product_Entity> getProductsByCategory_id(int categoryId);
    // The size of getProductsByCategory_id's list, and whether it has any, counted by SQLite.
    int getProductCountByCategory_id(int categoryId);
    bool hasProductsByCategory_id(int categoryId);
    // The published products counted up to the limit: a large table is not read to its end.
    int getPublishedProductCount(int limit);
    std::shared_ptr<kalvoria_product_Entity> getProductByProductId(int productId);
    std::shared_ptr<kalvoria_product_Entity> getAllProductByProductId(int productId);
    // SKU, name or tag text containing the text (LIKE: "%" and "_" are wildcards), by name (ties
    // by id). Texts of three characters or more without wildcards are narrowed by the trigram
    // index first; the rows are the same.
    RecordList<kalvoria_product_Entity> getProductsBySearchString(const std::optional<std::string>& text);
    // The ids of the same search, in the same order, so a list can read one screenful at a time.
    std::vector<int> getProductIDsBySearchString(const std::optional<std::string>& text);
    // The same ids a part at a time: those from the cursor on (from the start when none), read
    // until at least `wanted` are found or the end is reached, with at least one read. Past the
    // first part each read looks at up to limits.rowsPerRead products of the name order, so the
    // rest of a search can be read in steps of bounded cost.
    ProductSearchPart readProductSearchPart(const std::optional<std::string>& text, const std::optional<ProductSearchCursor>& from,
        size_t wanted, ProductSearchLimits limits = {});
    // The products of those ids that exist, in the order given.
    RecordList<kalvoria_product_Entity> getProductsByProductIds(const std::vector<int>& ids);
    RecordList<product_attribute_cell_Entity> getProductAttributeByProductId(int productId);
    RecordList<kalvoria_tag_entity> getAllProductTags();
    RecordList<kalvoria_tag_entity> getTagsByProductID(int productId);
    std::vector<std::string> getAllTagsByProduct_id(int productId);

    [[nodiscard]] bool saveToDatabaseProduct(const std::optional<RecordList<kalvoria_product_Entity>>& products);
    [[nodiscard]] bool saveToDatabaseProductAttribute(const std::optional<RecordList<kalvoria_product_attribute_Entity>>& attributes);
    [[nodiscard]] bool saveToDatabaseFieldsProductAttribute(const std::optional<RecordList<kalvoria_fields_product_attribute_Entity>>& fields);
    [[nodiscard]] bool saveToDatabaseProductTag(const std::optional<RecordList<kalvoria_tag_entity>>& tags);
    [[nodiscard]] bool saveToDatabaseProductRelatedTag(const std::optional<RecordList<kalvoria_product_related_tag_Entity>>& links);

    // Fills the tag tables from the products' tag texts; NO, with the links left as they were,
    // when a read or a write fails.
    [[nodiscard]] bool moveDataForUpdate();

    // Reads a product row; an SKU that is the client id, "_" and the product id reads as empty.
    static std::shared_ptr<kalvoria_product_Entity> readProduct(const DataBaseResultSet& row, const std::string& clientID);
    // None when the read failed.
    static std::optional<RecordList<kalvoria_product_Entity>> tryReadProducts(const std::shared_ptr<DataBaseResultSet>& rows);
    // The empty list when the read failed.
    static RecordList<kalvoria_product_Entity> readProducts(const std::shared_ptr<DataBaseResultSet>& rows);
    static std::optional<std::string> shownSku(std::optional<std::string> sku, int productId, const std::string& clientID);

private:
    std::shared_ptr<DataBaseResultSet> searchRows(const std::string& columns, const std::optional<std::string>& text);
    // The trigram query for the text, or none when the index cannot narrow it.
    std::optional<std::string> trigramPhrase(DataBaseConnection& db, const std::string& text);
    bool hasSearchIndex(DataBaseConnection& db);
    bool hasNameOrder(DataBaseConnection& db);
    // The trigram table and its triggers, filled from the products when it is new.
    bool createSearchIndex(DataBaseConnection& db);

    std::optional<bool> m_hasSearchIndex;
    std::optional<bool> m_hasNameOrder;
};
