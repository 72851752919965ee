#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/DataManager/ProductSearchPart.h"
#include "Database/Records/kalvoria_fields_product_attribute_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Database/Records/kalvoria_product_attribute_Entity.h"
#include "Database/Records/kalvoria_product_related_tag_Entity.h"
#include "Database/Records/kalvoria_tag_entity.h"
#include "Database/Records/product_attribute_cell_Entity.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class DataBaseConnection;
class DataBaseResultSet;
class ProductSearchTexts;

// Products, their attributes and attribute fields, tags and tag links. Lists show published
// products (product_publish 1) only, except getAllProductByProductId.
class ProductModel : public BaseDataModel {
public:
    static constexpr const char* kCreateTagTable = "CREATE TABLE IF NOT EXISTS kalvoria_product_tag (tag_id INTEGER PRIMARY KEY AUTOINCREMENT, tag_name VARCHAR(64) NOT NULL UNIQUE)";
    static constexpr const char* kCreateTagLinkTable = "CREATE TABLE IF NOT EXISTS kalvoria_product_related_tag (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, product_id INTEGER NOT NULL, tag_id INTEGER NOT NULL)";

    bool updateVersion() override;

    RecordList<kalvoria_product_Entity> getAllProducts();
    // The ids of getAllProducts' list, in its order.
    std::vector<int> getPublishedProductIds();
    // -1 lists the products filed under no category (links to category 0); 0 lists nothing.
    RecordList<kalvoria_product_Entity> getProductsByCategory_id(int categoryId);
    // The size of getProductsByCategory_id's list, and whether it has any, counted by SQLite.
    int getProductCountByCategory_id(int categoryId);
    bool hasProductsByCategory_id(int categoryId);
    // The first `limit` published products linked to any of the categories (-1 for those filed
    // under none), by name with ties by id: a read that walks the name order and stops there.
    RecordList<kalvoria_product_Entity> getFirstProductsByName(const std::vector<int>& categoryIds, int limit);
    // The published products counted up to the limit: a large table is not read to its end.
    int getPublishedProductCount(int limit);
    std::shared_ptr<kalvoria_product_Entity> getProductByProductId(int productId);
    std::shared_ptr<kalvoria_product_Entity> getAllProductByProductId(int productId);
    // SKU, name or tag text containing the text (SearchPattern: "like" with "%" and "_" as
    // wildcards, without its limits on NUL and length), by name (ties by id). Texts without
    // wildcards are narrowed first, by the trigram index when they have three characters or more
    // and by the short-text index when they have one or two; the rows are the same.
    RecordList<kalvoria_product_Entity> getProductsBySearchString(const std::optional<std::string>& text);
    // The ids of the same search, in the same order, so a list can read one screenful at a time.
    std::vector<int> getProductIDsBySearchString(const std::optional<std::string>& text);
    // The same ids a part at a time: those from the cursor on (from the start when none), read
    // until at least `wanted` are found, the end is reached or limits.firstWalkRows products of
    // the name order have been looked at, with at least one read of up to limits.rowsPerRead;
    // so every part, the first too, costs a bounded read. Only the whole result (`wanted` the
    // largest size) is read on to the end, through the trigram index once the walk has looked
    // that far without finding it.
    ProductSearchPart readProductSearchPart(const std::optional<std::string>& text, const std::optional<ProductSearchCursor>& from,
        size_t wanted, ProductSearchLimits limits = {});
    // The searched texts of the published products, read on the model's connection (a worker's);
    // none when the read failed.
    static std::shared_ptr<const ProductSearchTexts> readSearchTexts();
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
    // The same in parts, for a list too long for one main-loop pass: the links are written a part
    // at a time into a stage table of the file (begun empty), which then takes the stored
    // links' place in one unit of work, so that a store that stops on the way leaves the stored
    // links as they were. The ids are those one save of the list gives.
    [[nodiscard]] bool beginRelatedTagStage();
    [[nodiscard]] bool stageRelatedTags(const RecordList<kalvoria_product_related_tag_Entity>& links);
    // The stored links are set aside under a name of their own rather than dropped in that unit
    // (a drop of every link of a large catalogue takes longer than a frame): clearRetiredRelatedTags
    // removes them later, a bounded number a call.
    [[nodiscard]] bool replaceRelatedTagsWithStage();
    // Drops what a store stopped on the way staged.
    void dropRelatedTagStage();
    // Removes up to `rows` of the links set aside, and their table once it is empty; YES while
    // some are left.
    bool clearRetiredRelatedTags(std::size_t rows);

    // Fills the tag tables from the products' tag texts; NO, with the links left as they were,
    // when a read or a write fails.
    [[nodiscard]] bool moveDataForUpdate();

    // The statements that index again, in every search index, the products whose ids the
    // product table's triggers noted, and clear the notes: one statement per index, as the index
    // takes them fastest. Run in one unit of work. Bounded, they take only the noted products
    // with the lowest ids, as many as the value bound to ?1 in each.
    static std::vector<std::string> reindexPendingSql(bool bounded = false);

    // A store of many small slices holds the search indexes' own merges, which now and then
    // merge a whole level of segments inside one slice's write, and merges a bounded part at a
    // time instead. Held merges change no search result; a store stopped part-way leaves them
    // held until the next store or the next opening of the file puts them back.
    static bool holdIndexMerges(const std::shared_ptr<DataBaseConnection>& db);
    static bool releaseIndexMerges(const std::shared_ptr<DataBaseConnection>& db);
    // Releases the merges that a stopped store left held; the file's opening calls it.
    static void putBackHeldIndexMerges(const std::shared_ptr<DataBaseConnection>& db);
    // Merges the indexes' segments for about `seconds` of the main loop's work time; YES while
    // merging is left to do.
    static bool mergeIndexes(const std::shared_ptr<DataBaseConnection>& db, double seconds);

    // Reads a product row; an SKU that is the client id, "_" and the product id reads as empty.
    static std::shared_ptr<kalvoria_product_Entity> readProduct(const DataBaseResultSet& row, const std::string& clientID);
    // None when the read failed.
    static std::optional<RecordList<kalvoria_product_Entity>> tryReadProducts(const std::shared_ptr<DataBaseResultSet>& rows);
    // The empty list when the read failed.
    static RecordList<kalvoria_product_Entity> readProducts(const std::shared_ptr<DataBaseResultSet>& rows);
    static std::optional<std::string> shownSku(std::optional<std::string> sku, int productId, const std::string& clientID);

private:
    // Runs each(row) for the rows (of those columns) that the search finds, in its order; NO when
    // the read failed.
    bool forEachSearchRow(const std::string& columns, const std::optional<std::string>& text, const std::function<void(DataBaseResultSet&)>& each);
    // An index query for a text: its phrase, the search that the index narrows and the count of
    // its candidates (each taking the phrase first).
    struct IndexQuery {
        std::string phrase;
        const char* search;
        const char* countCandidates;
        // A prefix query reads every match before its first, so one character walks the name
        // order first (its matches are mostly common) and asks the index only when that falls
        // short.
        bool countFirst;
    };
    // The trigram index's query for texts of three characters or more, the short index's for
    // one or two; none when no built index can narrow the text.
    std::optional<IndexQuery> indexQuery(DataBaseConnection& db, const std::string& text);
    // Whether the trigram index was built whole (its record says so); without it searches read
    // the product table alone.
    bool hasSearchIndex(DataBaseConnection& db);
    bool hasShortIndex(DataBaseConnection& db);
    bool hasNameOrder(DataBaseConnection& db);

    // A search index: a table over the product table's searched columns (filled from it), the
    // triggers it replaces and those it makes.
    struct SearchIndexShape {
        const char* name;
        int version;
        const char* createTable;
        std::span<const char* const> triggerNames;
        std::span<const char* const> createTriggers;
    };
    // Builds the index unless its record names this version: table, triggers, filling and record
    // in one unit of work, so that it is whole or not there at all.
    static bool buildIndex(const std::shared_ptr<DataBaseConnection>& db, const SearchIndexShape& shape);
    static bool isIndexRecorded(DataBaseConnection& db, const char* name, int version);
    bool createSearchIndex(const std::shared_ptr<DataBaseConnection>& db);
    // Runs reindexPendingSql() in one unit of work for at most `most` noted products.
    static bool indexPendingProducts(const std::shared_ptr<DataBaseConnection>& db, std::size_t most);

    std::optional<bool> m_hasSearchIndex;
    std::optional<bool> m_hasShortIndex;
    std::optional<bool> m_hasNameOrder;
};
