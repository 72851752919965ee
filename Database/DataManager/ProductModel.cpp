#include "Database/DataManager/ProductModel.h"

#include "Core/CurrentSession.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/ProductSearchTexts.h"
#include "Database/Records/CommaList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/TextCase.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr const char* kPublishedProducts = "select * from kalvoria_product where product_publish = 1";

// The search indexes of the searched columns are kept in step in bulk: the product table's
// triggers only note the ids they touch, and every save of products then indexes those rows
// again with one statement per index (row by row, each statement would flush the index's pending
// terms as a segment of its own). A noted id is a candidate of every indexed search until then,
// so an index never misses a row, whoever wrote it.
constexpr const char* kCreatePending = "CREATE TABLE IF NOT EXISTS kalvoria_product_search_pending (product_id INTEGER PRIMARY KEY)";
constexpr const char* kNoteTriggerNames[] = {
    "kalvoria_product_search_insert", "kalvoria_product_search_update", "kalvoria_product_search_delete"};
constexpr const char* kCreateNoteTriggers[] = {
    "CREATE TRIGGER kalvoria_product_search_insert AFTER INSERT ON kalvoria_product BEGIN "
    "INSERT OR IGNORE INTO kalvoria_product_search_pending (product_id) VALUES (new.product_id); END",
    "CREATE TRIGGER kalvoria_product_search_update AFTER UPDATE ON kalvoria_product BEGIN "
    "INSERT OR IGNORE INTO kalvoria_product_search_pending (product_id) VALUES (old.product_id); "
    "INSERT OR IGNORE INTO kalvoria_product_search_pending (product_id) VALUES (new.product_id); END",
    "CREATE TRIGGER kalvoria_product_search_delete AFTER DELETE ON kalvoria_product BEGIN "
    "INSERT OR IGNORE INTO kalvoria_product_search_pending (product_id) VALUES (old.product_id); END",
};

// The substring index of the searched columns, a trigram table.
constexpr const char* kSearchTable = "kalvoria_product_search";
constexpr int kSearchIndexVersion = 2;
constexpr const char* kCreateSearchTable =
    "CREATE VIRTUAL TABLE kalvoria_product_search USING fts5(product_sku, product_name, product_tags, tokenize = 'trigram')";

// The index of texts of one or two characters, which the trigram index cannot narrow: each pair
// of neighbouring characters, and a column's last character, is a token (ShortTextTokenizer);
// only which rows hold a token is kept.
constexpr const char* kShortTable = "kalvoria_product_short";
constexpr int kShortIndexVersion = 3;
constexpr const char* kCreateShortTable = "CREATE VIRTUAL TABLE kalvoria_product_short USING fts5(product_sku, product_name, product_tags, "
                                          "tokenize = 'kalvoria_short', detail = none, columnsize = 0)";
// Triggers that earlier versions kept this index in step with.
constexpr const char* kShortTriggerNames[] = {
    "kalvoria_product_short_insert", "kalvoria_product_short_update", "kalvoria_product_short_delete"};

constexpr const char* kIndexTables[] = {kSearchTable, kShortTable};

// Which search indexes were built whole: a row is written in the unit of work that creates and
// fills its index, so an index without its row is one whose building never finished.
constexpr const char* kCreateIndexRecord =
    "CREATE TABLE IF NOT EXISTS kalvoria_search_index (index_name TEXT PRIMARY KEY NOT NULL, index_version INTEGER NOT NULL)";
constexpr const char* kIndexRecorded = "select count(*) as value from kalvoria_search_index where index_name = ? and index_version = ?";

// A phrase longer than this costs memory by the square of its length; rows that hold the whole
// text hold its beginning too, and the test decides.
constexpr size_t kLongestIndexPhrase = 64;

// Published products whose SKU, name or tag text holds the text (SearchPattern: "like" without
// its limits, ASCII case ignored), by name. The index may only narrow the rows that the test then
// checks.
#define KV_SEARCH_TEST "kalvoria_search_match(?, product_sku, product_name, product_tags)"
constexpr const char* kSearchPlain = "from kalvoria_product where product_publish = 1 and " KV_SEARCH_TEST " order by product_name, product_id";
constexpr const char* kSearchIndexed = "from kalvoria_product where product_publish = 1 "
                                       "and product_id in (select rowid from kalvoria_product_search where kalvoria_product_search match ? "
                                       "union all select product_id from kalvoria_product_search_pending) "
                                       "and " KV_SEARCH_TEST " order by product_name, product_id";
constexpr const char* kCountCandidates = "select count(*) as value from (select rowid from kalvoria_product_search where kalvoria_product_search match ? "
                                         "union all select product_id from kalvoria_product_search_pending limit ?)";
constexpr const char* kSearchShortIndexed = "from kalvoria_product where product_publish = 1 "
                                            "and product_id in (select rowid from kalvoria_product_short where kalvoria_product_short match ? "
                                            "union all select product_id from kalvoria_product_search_pending) "
                                            "and " KV_SEARCH_TEST " order by product_name, product_id";
constexpr const char* kCountShortCandidates = "select count(*) as value from (select rowid from kalvoria_product_short where kalvoria_product_short match ? "
                                              "union all select product_id from kalvoria_product_search_pending limit ?)";

// The products in the search's order, with every column that the search reads, so that a read
// of that order looks at the index alone and stops after a bounded number of products. The
// publish flag is not its first column, so queries of the shown products that read them in the
// table's order keep that order.
constexpr const char* kCreateNameOrder = "CREATE INDEX IF NOT EXISTS kalvoria_product_by_name "
                                         "ON kalvoria_product (product_name, product_id, product_publish, product_sku, product_tags)";
constexpr const char* kNameOrderNullNamesAfter =
    "select product_id, product_name, kalvoria_search_match(?1, product_sku, product_name, product_tags) as found from kalvoria_product "
    "where product_publish = 1 and product_name is null and product_id > ?2 order by product_id limit ?3";
constexpr const char* kNameOrderNamesAfter =
    "select product_id, product_name, kalvoria_search_match(?1, product_sku, product_name, product_tags) as found from kalvoria_product "
    "where product_publish = 1 and (product_name, product_id) > (?2, ?3) order by product_name, product_id limit ?4";

size_t codePoints(std::string_view text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

}

std::optional<ProductModel::IndexQuery> ProductModel::indexQuery(DataBaseConnection& db, const std::string& text)
{
    // The trigram index finds substrings of three characters or more, the short index those of
    // one or two; "%" and "_" mean something else to the test than to an index, and an index's
    // query text ends at a NUL.
    size_t characters = codePoints(text);
    if (characters == 0 || text.find_first_of(std::string_view("%_\0", 3)) != std::string::npos || !core::isValidUtf8(text))
        return std::nullopt;
    bool isShort = characters < 3;
    if (isShort ? !hasShortIndex(db) : !hasSearchIndex(db))
        return std::nullopt;
    std::string phrase = "\"";
    size_t taken = 0;
    for (char c : text) {
        bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (starts && ++taken > kLongestIndexPhrase)
            break;
        phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    phrase += '"';
    // One character is the beginning of the tokens that hold it.
    if (characters == 1)
        phrase += " *";
    return IndexQuery {std::move(phrase), isShort ? kSearchShortIndexed : kSearchIndexed, isShort ? kCountShortCandidates : kCountCandidates,
        characters > 1};
}

bool ProductModel::forEachSearchRow(const std::string& columns, const std::optional<std::string>& text, const std::function<void(DataBaseResultSet&)>& each)
{
    auto db = database();
    if (!db)
        return false;
    std::string value = text.value_or("");
    if (auto index = indexQuery(*db, value))
        return forEachRow(db->executeQuery("select " + columns + " " + index->search, {index->phrase, value}), each);
    return forEachRow(db->executeQuery("select " + columns + " " + kSearchPlain, {value}), each);
}

bool ProductModel::hasSearchIndex(DataBaseConnection& db)
{
    if (!m_hasSearchIndex)
        m_hasSearchIndex = isIndexRecorded(db, kSearchTable, kSearchIndexVersion);
    return *m_hasSearchIndex;
}

bool ProductModel::hasShortIndex(DataBaseConnection& db)
{
    if (!m_hasShortIndex)
        m_hasShortIndex = isIndexRecorded(db, kShortTable, kShortIndexVersion);
    return *m_hasShortIndex;
}

bool ProductModel::isIndexRecorded(DataBaseConnection& db, const char* name, int version)
{
    if (!db.tableExists("kalvoria_search_index"))
        return false;
    auto count = readInteger(db.executeQuery(kIndexRecorded, {name, version}), "value");
    return count && *count > 0;
}

bool ProductModel::hasNameOrder(DataBaseConnection& db)
{
    if (!m_hasNameOrder) {
        auto rows = db.executeQuery("select name from sqlite_master where type = 'index' and name = 'kalvoria_product_by_name'");
        m_hasNameOrder = rows && rows->next();
    }
    return *m_hasNameOrder;
}

bool ProductModel::createSearchIndex(const std::shared_ptr<DataBaseConnection>& db)
{
    m_hasSearchIndex.reset();
    m_hasShortIndex.reset();
    bool trigrams = buildIndex(db, {kSearchTable, kSearchIndexVersion, kCreateSearchTable, kNoteTriggerNames, kCreateNoteTriggers});
    bool shortTexts = buildIndex(db, {kShortTable, kShortIndexVersion, kCreateShortTable, kShortTriggerNames, {}});
    return trigrams && shortTexts;
}

bool ProductModel::buildIndex(const std::shared_ptr<DataBaseConnection>& db, const SearchIndexShape& shape)
{
    if (!db->executeUpdate(kCreateIndexRecord) || !db->executeUpdate(kCreatePending))
        return false;
    if (isIndexRecorded(*db, shape.name, shape.version))
        return true;
    // Whatever stands under the index's names is a part of an index (or of an older one): it is
    // made again whole, in one unit with its record, so that no moment leaves it short.
    DataBaseTransaction unit(db);
    if (!unit.isActive())
        return false;
    for (const char* trigger : shape.triggerNames) {
        if (!db->executeUpdate(std::string("DROP TRIGGER IF EXISTS ") + trigger))
            return false;
    }
    if (!db->executeUpdate(std::string("DROP TABLE IF EXISTS ") + shape.name) || !db->executeUpdate(shape.createTable))
        return false;
    for (const char* trigger : shape.createTriggers) {
        if (!db->executeUpdate(trigger))
            return false;
    }
    std::string fill = std::string("INSERT INTO ") + shape.name + " (rowid, product_sku, product_name, product_tags) "
                                                                  "SELECT product_id, product_sku, product_name, product_tags FROM kalvoria_product";
    if (!db->executeUpdate(fill)
        || !db->executeUpdate("insert or replace into kalvoria_search_index (index_name, index_version) values (?, ?)", {shape.name, shape.version}))
        return false;
    return unit.commit();
}

std::vector<std::string> ProductModel::reindexPendingSql(bool bounded)
{
    // Bounded, the noted ids with the lowest ids up to the limit bound as ?1: the same ones in
    // every statement, as only the last clears notes.
    std::string noted = std::string("SELECT product_id FROM kalvoria_product_search_pending") + (bounded ? " ORDER BY product_id LIMIT ?1" : "");
    std::vector<std::string> statements;
    for (const char* table : kIndexTables) {
        statements.push_back(std::string("DELETE FROM ") + table + " WHERE rowid IN (" + noted + ")");
        statements.push_back(std::string("INSERT INTO ") + table + " (rowid, product_sku, product_name, product_tags) "
                             "SELECT product_id, product_sku, product_name, product_tags FROM kalvoria_product "
                             "WHERE product_id IN (" + noted + ")");
    }
    statements.push_back(bounded ? "DELETE FROM kalvoria_product_search_pending WHERE product_id IN (" + noted + ")"
                                 : std::string("DELETE FROM kalvoria_product_search_pending"));
    return statements;
}

namespace {

// FTS5's own defaults, which a released index runs with again.
constexpr int kAutomerge = 4;
constexpr int kCrisismerge = 16;
// While merges are held, a level merges at once only past this many segments (FTS5 takes
// fewer than 2000), far more than a store's slices add before the bounded merges catch up.
constexpr int kHeldCrisismerge = 1000;
// The leaf pages of one bounded merge call: a millisecond or two of work. (Eight took 10 ms and
// more at 300,000 products, whose segments' pages the call reads from the disk.)
constexpr int kMergePages = 4;

bool setIndexMerges(DataBaseConnection& db, int automerge, int crisismerge)
{
    if (!db.tableExists(kSearchTable) || !db.tableExists(kShortTable))
        return true;
    for (const char* table : kIndexTables) {
        std::string set = std::string("INSERT INTO ") + table + " (" + table + ", rank) VALUES (?, ?)";
        if (!db.executeUpdate(set, {"automerge", automerge}) || !db.executeUpdate(set, {"crisismerge", crisismerge}))
            return false;
    }
    return true;
}

}

bool ProductModel::holdIndexMerges(const std::shared_ptr<DataBaseConnection>& db)
{
    return db && setIndexMerges(*db, 0, kHeldCrisismerge);
}

bool ProductModel::releaseIndexMerges(const std::shared_ptr<DataBaseConnection>& db)
{
    return db && setIndexMerges(*db, kAutomerge, kCrisismerge);
}

void ProductModel::putBackHeldIndexMerges(const std::shared_ptr<DataBaseConnection>& db)
{
    if (!db || !db->tableExists("kalvoria_product_search_config"))
        return;
    auto held = readInteger(db->executeQuery("select v as value from kalvoria_product_search_config where k = 'automerge'"), "value");
    if (held && *held == 0)
        (void)releaseIndexMerges(db);
}

bool ProductModel::mergeIndexes(const std::shared_ptr<DataBaseConnection>& db, double seconds)
{
    if (!db || !db->tableExists(kSearchTable) || !db->tableExists(kShortTable))
        return false;
    // The main loop's work time, as the slices of a store read it.
    auto clock = core::RunLoop::main().clock();
    auto since = [&clock](double from) { return clock->workNow() - from; };
    double start = clock->workNow();
    // The longest call so far: a next call starts only while one as long still fits.
    double longest = 0;
    for (const char* table : kIndexTables) {
        std::string merge = std::string("INSERT INTO ") + table + " (" + table + ", rank) VALUES ('merge', " + std::to_string(kMergePages) + ")";
        for (;;) {
            if (longest > 0 && since(start) + longest > seconds)
                return true;
            auto before = db->totalChanges();
            double callStart = clock->workNow();
            bool merged = db->executeUpdate(merge);
            longest = std::max(longest, since(callStart));
            if (!merged)
                return false;
            // A call that did no useful work changes fewer than two rows.
            if (db->totalChanges() - before < 2)
                break;
        }
    }
    return false;
}

bool ProductModel::indexPendingProducts(const std::shared_ptr<DataBaseConnection>& db, std::size_t most)
{
    // A store whose upgrade has not made its indexes yet notes nothing.
    if (!db->tableExists("kalvoria_product_search_pending"))
        return true;
    DataBaseTransaction unit(db);
    if (!unit.isActive())
        return false;
    auto limit = static_cast<std::int64_t>(std::min<std::size_t>(most, std::numeric_limits<std::int64_t>::max()));
    for (const auto& statement : reindexPendingSql(true)) {
        if (!db->executeUpdate(statement, {limit}))
            return false;
    }
    return unit.commit();
}

std::optional<RecordList<kalvoria_product_Entity>> ProductModel::tryReadProducts(const std::shared_ptr<DataBaseResultSet>& rows)
{
    RecordList<kalvoria_product_Entity> products;
    std::string clientID = CurrentSession::snapshot()->clientID;
    if (!forEachRow(rows, [&](DataBaseResultSet& row) { products.push_back(readProduct(row, clientID)); }))
        return std::nullopt;
    return products;
}

RecordList<kalvoria_product_Entity> ProductModel::readProducts(const std::shared_ptr<DataBaseResultSet>& rows)
{
    return tryReadProducts(rows).value_or(RecordList<kalvoria_product_Entity> {});
}

std::optional<std::string> ProductModel::shownSku(std::optional<std::string> sku, int productId, const std::string& clientID)
{
    if (sku && *sku == clientID + "_" + std::to_string(productId))
        return std::string();
    return sku;
}

std::shared_ptr<kalvoria_product_Entity> ProductModel::readProduct(const DataBaseResultSet& row, const std::string& clientID)
{
    auto product = std::make_shared<kalvoria_product_Entity>();
    product->product_id = row.intForColumn("product_id");
    product->product_sku = shownSku(row.stringForColumn("product_sku"), product->product_id, clientID);
    product->product_name = row.stringForColumn("product_name");
    product->product_s_desc = row.stringForColumn("product_s_desc");
    product->product_l_desc = row.stringForColumn("product_l_desc");
    product->product_publish = row.intForColumn("product_publish");
    product->product_ordering = row.intForColumn("product_ordering");
    product->product_stock = row.intForColumn("product_stock");
    product->product_sale = row.intForColumn("product_sale");
    product->product_buy = row.intForColumn("product_buy");
    product->product_tags = row.stringForColumn("product_tags");
    product->product_c_date = row.dateForColumn("product_c_date");
    product->product_m_date = row.dateForColumn("product_m_date");
    return product;
}

bool ProductModel::updateVersion()
{
    if (auto db = checkedDatabase()) {
        // Each step regardless of the others, and the model answers YES: every failure is logged
        // where it happens.
        (void)addColumnIfMissing(*db, "kalvoria_product_attribute", "selection_list", "TEXT");
        (void)db->executeUpdate("CREATE INDEX IF NOT EXISTS kalvoria_product_attribute_product ON kalvoria_product_attribute (product_id)");
        (void)db->executeUpdate(kCreateTagTable);
        (void)db->executeUpdate(kCreateTagLinkTable);
        (void)createSearchIndex(db);
        (void)db->executeUpdate(kCreateNameOrder);
        m_hasNameOrder.reset();
    }
    (void)moveDataForUpdate();
    return true;
}

RecordList<kalvoria_product_Entity> ProductModel::getAllProducts()
{
    auto db = database();
    if (!db)
        return {};
    return readProducts(db->executeQuery(kPublishedProducts));
}

std::vector<int> ProductModel::getPublishedProductIds()
{
    std::vector<int> ids;
    auto db = database();
    if (!db)
        return ids;
    // The table's own order, that of a plain read of the shown products.
    if (!forEachRow(db->executeQuery("select product_id from kalvoria_product where product_publish = 1 order by rowid"),
            [&](DataBaseResultSet& row) { ids.push_back(row.intForColumn("product_id")); }))
        ids.clear();
    return ids;
}

bool ProductModel::moveDataForUpdate()
{
    auto db = database();
    if (!db)
        return false;
    // A failed read must not be taken for a catalogue without tags: the links are replaced below.
    auto read = tryReadProducts(db->executeQuery(kPublishedProducts));
    if (!read)
        return false;
    const auto& products = *read;
    std::vector<std::vector<std::string>> tagNames;
    tagNames.reserve(products.size());
    for (const auto& product : products)
        tagNames.push_back(product->product_tags ? comma_list::split(*product->product_tags) : std::vector<std::string> {});

    DataBaseTransaction transaction(db);
    if (!transaction.isActive())
        return false;
    for (const auto& names : tagNames) {
        for (const auto& name : names) {
            if (!name.empty() && !db->executeUpdate("insert or replace into kalvoria_product_tag (tag_name) values (?)", {name}))
                return false;
        }
    }
    if (!transaction.commit())
        return false;

    // A product belongs to a tag when one of its tag names is the tag's name, in any letter case.
    std::vector<std::vector<std::string>> lowerNames;
    lowerNames.reserve(tagNames.size());
    for (const auto& names : tagNames) {
        std::vector<std::string> lowered;
        for (const auto& name : names)
            lowered.push_back(core::lowerCased(name));
        lowerNames.push_back(std::move(lowered));
    }
    RecordList<kalvoria_product_related_tag_Entity> links;
    bool readTags = forEachRow(db->executeQuery("select tag_id, tag_name from kalvoria_product_tag"), [&](DataBaseResultSet& tag) {
        std::string tagName = core::lowerCased(tag.stringForColumn("tag_name").value_or(""));
        if (tagName.empty())
            return;
        int tagId = tag.intForColumn("tag_id");
        for (std::size_t i = 0; i < products.size(); ++i) {
            for (const auto& name : lowerNames[i]) {
                if (name == tagName) {
                    auto link = std::make_shared<kalvoria_product_related_tag_Entity>();
                    link->product_id = products[i]->product_id;
                    link->tag_id = tagId;
                    links.push_back(link);
                    break;
                }
            }
        }
    });
    return readTags && saveToDatabaseProductRelatedTag(links);
}

bool ProductModel::saveToDatabaseProductRelatedTag(const std::optional<RecordList<kalvoria_product_related_tag_Entity>>& links)
{
    if (!links)
        return false;
    return replaceAll(*links, "delete from kalvoria_product_related_tag", [](DataBaseConnection& db, const kalvoria_product_related_tag_Entity& link) {
        return db.executeUpdate("insert or replace into kalvoria_product_related_tag (tag_id, product_id) values (?, ?)", {link.tag_id, link.product_id});
    });
}

namespace {

#define KV_TAG_LINK_STAGE "kalvoria_product_related_tag_stage"
constexpr const char* kTagLinkStage = KV_TAG_LINK_STAGE;
#define KV_TAG_LINK_RETIRED "kalvoria_product_related_tag_retired"

}

bool ProductModel::beginRelatedTagStage()
{
    // The stage has the links' own shape in the file, so that it can take their place by name.
    std::string create = kCreateTagLinkTable;
    std::string_view links = "kalvoria_product_related_tag";
    create.replace(create.find(links), links.size(), kTagLinkStage);
    auto db = database();
    if (!db)
        return false;
    DataBaseTransaction unit(db);
    return unit.isActive() && db->executeUpdate(std::string("drop table if exists ") + kTagLinkStage)
        && db->executeUpdate(create)
        // Its ids go on from the links' own, as one save of the list gives them.
        && db->executeUpdate("insert into sqlite_sequence (name, seq) select ?, seq from sqlite_sequence where name = 'kalvoria_product_related_tag'", {kTagLinkStage})
        && unit.commit();
}

bool ProductModel::stageRelatedTags(const RecordList<kalvoria_product_related_tag_Entity>& links)
{
    return writeAll(links, [](DataBaseConnection& db, const kalvoria_product_related_tag_Entity& link) {
        return db.executeUpdate("insert into " KV_TAG_LINK_STAGE " (tag_id, product_id) values (?, ?)", {link.tag_id, link.product_id});
    });
}

bool ProductModel::replaceRelatedTagsWithStage()
{
    auto db = database();
    if (!db)
        return false;
    // The stored links go aside and the stage takes their name, in one unit: renames, not a copy
    // of every row. Links set aside before and not yet cleared are dropped here instead.
    {
        DataBaseTransaction unit(db);
        bool retiring = !db->tableExists(KV_TAG_LINK_RETIRED);
        std::string away = retiring ? "alter table kalvoria_product_related_tag rename to " KV_TAG_LINK_RETIRED
                                    : "drop table kalvoria_product_related_tag";
        if (unit.isActive() && db->executeUpdate(away)
            && db->executeUpdate(std::string("alter table ") + kTagLinkStage + " rename to kalvoria_product_related_tag") && unit.commit())
            return true;
    }
    // Refused (a statement still reading the links, say): the rows are copied over instead.
    bool replaced = replaceAll(RecordList<kalvoria_product_related_tag_Entity> {}, [](DataBaseConnection& db) {
        return db.executeUpdate("delete from kalvoria_product_related_tag")
            && db.executeUpdate("insert into kalvoria_product_related_tag (tag_id, product_id) "
                                "select tag_id, product_id from " KV_TAG_LINK_STAGE " order by id");
    }, [](DataBaseConnection&, const kalvoria_product_related_tag_Entity&) { return true; });
    dropRelatedTagStage();
    return replaced;
}

void ProductModel::dropRelatedTagStage()
{
    if (auto db = database())
        (void)db->executeUpdate(std::string("drop table if exists ") + kTagLinkStage);
}

bool ProductModel::clearRetiredRelatedTags(std::size_t rows)
{
    auto db = database();
    if (!db || !db->tableExists(KV_TAG_LINK_RETIRED))
        return false;
    auto limit = static_cast<std::int64_t>(std::max<std::size_t>(1, rows));
    if (!db->executeUpdate("delete from " KV_TAG_LINK_RETIRED " where id in (select id from " KV_TAG_LINK_RETIRED " order by id limit ?)", {limit}))
        return false;
    auto left = readInteger(db->executeQuery("select exists (select 1 from " KV_TAG_LINK_RETIRED ") as value"), "value");
    if (left && *left)
        return true;
    (void)db->executeUpdate("drop table " KV_TAG_LINK_RETIRED);
    return false;
}

RecordList<kalvoria_product_Entity> ProductModel::getProductsByCategory_id(int categoryId)
{
    auto db = database();
    if (!db || categoryId == 0)
        return {};
    return readProducts(db->executeQuery("select p.* from kalvoria_product p join kalvoria_product_category_xref x on x.product_id = p.product_id "
                                         "where x.category_id = ? and p.product_publish = 1",
        {categoryId == -1 ? 0 : categoryId}));
}

int ProductModel::getProductCountByCategory_id(int categoryId)
{
    if (categoryId == 0)
        return 0;
    return int(readInteger(query("select count(*) as value from kalvoria_product p join kalvoria_product_category_xref x on x.product_id = p.product_id "
                                 "where x.category_id = ? and p.product_publish = 1",
                               {categoryId == -1 ? 0 : categoryId}),
        "value")
            .value_or(0));
}

RecordList<kalvoria_product_Entity> ProductModel::getFirstProductsByName(const std::vector<int>& categoryIds, int limit)
{
    auto db = database();
    if (!db || limit <= 0)
        return {};
    std::string marks;
    std::vector<DataBaseValue> values;
    for (int id : categoryIds) {
        // Category 0's links are those of -1; 0 itself lists nothing.
        if (id == 0)
            continue;
        marks += marks.empty() ? "?" : ",?";
        values.emplace_back(id == -1 ? 0 : id);
    }
    if (values.empty())
        return {};
    values.emplace_back(limit);
    // "+" keeps the link test on the product's own links: through the category's index it
    // would walk every link of the category for each product of the name order.
    return readProducts(db->executeQuery("select * from kalvoria_product p where p.product_publish = 1 and exists (select 1 from "
                                         "kalvoria_product_category_xref x where x.product_id = p.product_id and +x.category_id in ("
            + marks + ")) order by p.product_name, p.product_id limit ?",
        values));
}

int ProductModel::getPublishedProductCount(int limit)
{
    return int(readInteger(query("select count(*) as value from (select 1 from kalvoria_product where product_publish = 1 limit ?)", {limit}), "value")
            .value_or(0));
}

bool ProductModel::hasProductsByCategory_id(int categoryId)
{
    if (categoryId == 0)
        return false;
    return readInteger(query("select exists (select 1 from kalvoria_product p join kalvoria_product_category_xref x on x.product_id = p.product_id "
                             "where x.category_id = ? and p.product_publish = 1) as value",
                           {categoryId == -1 ? 0 : categoryId}),
               "value")
               .value_or(0)
        != 0;
}

std::shared_ptr<kalvoria_product_Entity> ProductModel::getProductByProductId(int productId)
{
    auto db = database();
    if (!db)
        return nullptr;
    auto rows = db->executeQuery("select * from kalvoria_product where product_id = ? and product_publish = 1", {productId});
    return rows && rows->next() ? readProduct(*rows, CurrentSession::snapshot()->clientID) : nullptr;
}

std::shared_ptr<kalvoria_product_Entity> ProductModel::getAllProductByProductId(int productId)
{
    auto db = database();
    if (!db)
        return nullptr;
    auto rows = db->executeQuery("select * from kalvoria_product where product_id = ?", {productId});
    return rows && rows->next() ? readProduct(*rows, CurrentSession::snapshot()->clientID) : nullptr;
}

RecordList<kalvoria_product_Entity> ProductModel::getProductsBySearchString(const std::optional<std::string>& text)
{
    RecordList<kalvoria_product_Entity> products;
    std::string clientID = CurrentSession::snapshot()->clientID;
    if (!forEachSearchRow("*", text, [&](DataBaseResultSet& row) { products.push_back(readProduct(row, clientID)); }))
        products.clear();
    return products;
}

std::vector<int> ProductModel::getProductIDsBySearchString(const std::optional<std::string>& text)
{
    std::vector<int> ids;
    (void)forEachSearchRow("product_id", text, [&](DataBaseResultSet& row) { ids.push_back(row.intForColumn("product_id")); });
    return ids;
}

ProductSearchPart ProductModel::readProductSearchPart(const std::optional<std::string>& text, const std::optional<ProductSearchCursor>& from,
    size_t wanted, ProductSearchLimits limits)
{
    ProductSearchPart part;
    auto db = database();
    if (!db)
        return part;
    std::string value = text.value_or("");
    // The first part chooses the cheaper way to its first screenful. Under the limit of trigram
    // candidates, the trigram index gives the whole result at the cost of those few rows. With
    // more, matches are usually common enough that walking the name order meets a screenful of
    // them soon, where the trigram path would order every match first. When they all sort late
    // instead, the walk stops after its budget and the rest follows in later parts (ordering
    // every match of a million products takes the trigram path far longer than a frame); a read
    // of the whole result gives way to the trigram path there.
    bool whole = wanted == std::numeric_limits<size_t>::max();
    bool probing = false;
    if (!from) {
        if (!hasNameOrder(*db)) {
            part.productIDs = getProductIDsBySearchString(text);
            return part;
        }
        if (auto index = indexQuery(*db, value)) {
            auto candidates = index->countFirst
                ? readInteger(db->executeQuery(index->countCandidates, {index->phrase, limits.trigramCandidates}), "value")
                : std::nullopt;
            if (candidates && *candidates < limits.trigramCandidates) {
                part.productIDs = getProductIDsBySearchString(text);
                return part;
            }
            probing = true;
        }
    }
    int perRead = std::max(1, limits.rowsPerRead);
    int walked = 0;
    ProductSearchCursor cursor = from.value_or(ProductSearchCursor {});
    do {
        if (walked > 0 && walked >= limits.firstWalkRows) {
            if (!whole)
                break;
            if (probing) {
                part.productIDs = getProductIDsBySearchString(text);
                return part;
            }
        }
        bool nullNames = !cursor.productName;
        auto rows = nullNames ? db->executeQuery(kNameOrderNullNamesAfter, {value, cursor.productId, perRead})
                              : db->executeQuery(kNameOrderNamesAfter, {value, *cursor.productName, cursor.productId, perRead});
        int looked = 0;
        // A failed read ends the search with the matches read before it (the connection logs it).
        if (!forEachRow(rows, [&](DataBaseResultSet& row) {
                if (row.intForColumn("found"))
                    part.productIDs.push_back(row.intForColumn("product_id"));
                // The last product of a full read is where the next read starts.
                if (++looked == perRead)
                    cursor = {row.stringForColumn("product_name"), row.longForColumn("product_id")};
            }))
            return part;
        walked += looked;
        if (looked < perRead) {
            if (!nullNames)
                return part;
            cursor = {std::string(), ProductSearchCursor::kBeforeEveryId};
        }
    } while (part.productIDs.size() < wanted);
    part.next = cursor;
    return part;
}

std::shared_ptr<const ProductSearchTexts> ProductModel::readSearchTexts()
{
    auto db = database();
    return db ? ProductSearchTexts::read(*db) : nullptr;
}

RecordList<kalvoria_product_Entity> ProductModel::getProductsByProductIds(const std::vector<int>& ids)
{
    auto db = database();
    if (!db || ids.empty())
        return {};
    // Ids are the application's own integers; the rows come back in the order asked for.
    std::string list;
    for (int id : ids)
        list += (list.empty() ? "" : ",") + std::to_string(id);
    auto found = readProducts(db->executeQuery("select * from kalvoria_product where product_id in (" + list + ")"));
    std::map<int, std::shared_ptr<kalvoria_product_Entity>> byId;
    for (auto& product : found)
        byId.emplace(product->product_id, std::move(product));
    RecordList<kalvoria_product_Entity> products;
    for (int id : ids) {
        if (auto it = byId.find(id); it != byId.end())
            products.push_back(it->second);
    }
    return products;
}

RecordList<product_attribute_cell_Entity> ProductModel::getProductAttributeByProductId(int productId)
{
    auto rows = query("select f.field_name as field_name, a.selection_list as choices from kalvoria_product_attribute a "
                      "join kalvoria_fields_product_attribute f on a.attribute_fields_id = f.field_id "
                      "where a.product_id = ? and f.published = 1 and f.display = 1",
        {productId});
    return readRecords<product_attribute_cell_Entity>(rows, [](const DataBaseResultSet& row, product_attribute_cell_Entity& cell) {
        cell.fieldName = row.stringForColumn("field_name");
        cell.attributeList = row.stringForColumn("choices");
    });
}

RecordList<kalvoria_tag_entity> ProductModel::getAllProductTags()
{
    RecordList<kalvoria_tag_entity> tags;
    auto db = database();
    if (!db)
        return tags;
    std::set<int> shown;
    bool readShown = forEachRow(db->executeQuery("select product_id from kalvoria_product where product_publish = 1"),
        [&](DataBaseResultSet& row) { shown.insert(row.intForColumn("product_id")); });
    bool readTags = readShown
        && forEachRow(db->executeQuery("select t.tag_id as tag_id, t.tag_name as tag_name, l.product_id as product_id from kalvoria_product_tag t "
                                       "left join kalvoria_product_related_tag l on l.tag_id = t.tag_id order by t.tag_id, l.product_id"),
            [&](DataBaseResultSet& row) {
                int tagId = row.intForColumn("tag_id");
                if (tags.empty() || tags.back()->tag_id != tagId) {
                    auto tag = std::make_shared<kalvoria_tag_entity>();
                    tag->tag_id = tagId;
                    tag->tag_name = row.stringForColumn("tag_name").value_or("");
                    tag->products.emplace();
                    tags.push_back(tag);
                }
                int productId = row.intForColumn("product_id");
                if (productId != 0 && shown.count(productId))
                    tags.back()->products->push_back(productId);
            });
    if (!readTags)
        tags.clear();
    return tags;
}

RecordList<kalvoria_tag_entity> ProductModel::getTagsByProductID(int productId)
{
    auto rows = query("select t.tag_id as tag_id, t.tag_name as tag_name from kalvoria_product_related_tag l "
                      "join kalvoria_product_tag t on t.tag_id = l.tag_id where l.product_id = ? order by t.tag_id",
        {productId});
    return readRecords<kalvoria_tag_entity>(rows, [&](const DataBaseResultSet& row, kalvoria_tag_entity& tag) {
        tag.tag_id = row.intForColumn("tag_id");
        tag.tag_name = row.stringForColumn("tag_name");
        tag.products = std::vector<int> {productId};
    });
}

std::vector<std::string> ProductModel::getAllTagsByProduct_id(int productId)
{
    auto db = database();
    if (!db)
        return {};
    auto rows = db->executeQuery("select product_tags from kalvoria_product where product_id = ? and product_publish = 1", {productId});
    if (!rows || !rows->next())
        return comma_list::split("");
    auto text = rows->stringForColumn("product_tags");
    return text ? comma_list::split(*text) : std::vector<std::string> {};
}

bool ProductModel::saveToDatabaseProduct(const std::optional<RecordList<kalvoria_product_Entity>>& products)
{
    bool saved = saveBatch(products, [](DataBaseConnection& db, const kalvoria_product_Entity& p) {
        // The product's attributes go only once its row is written.
        return db.executeUpdate("insert or replace into kalvoria_product (product_id, product_sku, product_name, product_s_desc, product_l_desc, product_publish, "
                                "product_ordering, product_stock, product_sale, product_buy, product_tags) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {p.product_id, p.product_sku, p.product_name, p.product_s_desc, p.product_l_desc, p.product_publish, p.product_ordering,
                       p.product_stock, p.product_sale, p.product_buy, p.product_tags})
            && db.executeUpdate("delete from kalvoria_product_attribute where product_id = ?", {p.product_id});
    });
    // Rows left noted when this fails are still found, and indexed by the next saves. A save
    // indexes twice as many noted rows as it saved (the lowest ids first), so that a store left
    // with many notes (an index step that failed) indexes them over the next saves' slices rather
    // than all in the first.
    constexpr std::size_t kLeastIndexed = 64;
    if (auto db = database(); saved && db)
        (void)indexPendingProducts(db, std::max(kLeastIndexed, 2 * (products ? products->size() : 0)));
    return saved;
}

bool ProductModel::saveToDatabaseProductAttribute(const std::optional<RecordList<kalvoria_product_attribute_Entity>>& attributes)
{
    auto db = database();
    if (attributes && db && !hasColumns(*db, "kalvoria_product_attribute", {"selection_list"}))
        return false;
    return saveBatch(attributes, [](DataBaseConnection& db, const kalvoria_product_attribute_Entity& a) {
        return db.executeUpdate("insert or replace into kalvoria_product_attribute (attribute_id, product_id, attribute_fields_id, attribute_value, selection_list) values (?, ?, ?, ?, ?)",
            {a.attribute_id, a.product_id, a.attribute_fields_id, a.attribute_value, a.default_value});
    });
}

bool ProductModel::saveToDatabaseFieldsProductAttribute(const std::optional<RecordList<kalvoria_fields_product_attribute_Entity>>& fields)
{
    return saveBatch(fields, [](DataBaseConnection& db, const kalvoria_fields_product_attribute_Entity& f) {
        return db.executeUpdate("insert or replace into kalvoria_fields_product_attribute (field_id, field_name, description, selection_list, display, published) values (?, ?, ?, ?, ?, ?)",
            {f.field_id, f.field_name, f.description, f.selection_list, f.display, f.published});
    });
}

bool ProductModel::saveToDatabaseProductTag(const std::optional<RecordList<kalvoria_tag_entity>>& tags)
{
    if (!tags)
        return false;
    return replaceAll(*tags, "delete from kalvoria_product_tag", [](DataBaseConnection& db, const kalvoria_tag_entity& tag) {
        return db.executeUpdate("insert or replace into kalvoria_product_tag (tag_id, tag_name) values (?, ?)", {tag.tag_id, tag.tag_name});
    });
}
