/*
 * Reads and saves category rows with the helpers of BaseDataModel. The look-ups bind their ids as
 * parameters and, where they need whole records, fill them through readCategory(). A failed read
 * gives the same blank answer as a look-up that finds nothing, so callers cannot tell the two
 * apart.
 */
#include "Database/DataManager/CategoryModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

namespace {

// Columns are found by name, so their order in the table does not matter, but a query that uses
// this must select all of them.
void readCategory(const DataBaseResultSet& row, kalvoria_category_Entity& category)
{
    category.category_id = row.intForColumn("category_id");
    category.category_name = row.stringForColumn("category_name");
    category.category_code = row.stringForColumn("category_code");
    category.category_type = row.stringForColumn("category_type");
    category.category_publish = row.intForColumn("category_publish");
    category.category_ordering = row.intForColumn("category_ordering");
    category.category_parent_id = row.intForColumn("category_parent_id");
}

}

RecordList<kalvoria_category_Entity> CategoryModel::getCategoryWithParentCategoryid(int parentId)
{
    return readRecords<kalvoria_category_Entity>(
        query("select * from kalvoria_category where category_publish = 1 and category_parent_id = ? and category_id > 0 order by category_name", {parentId}),
        readCategory);
}

std::shared_ptr<kalvoria_category_Entity> CategoryModel::getCategoryWithCategoryid(int categoryId)
{
    auto category = std::make_shared<kalvoria_category_Entity>();
    auto db = database();
    if (!db)
        return category;
    // Rows go into a second record, because a read can fail after a row was copied; the untouched
    // one is then returned instead of a partial result.
    auto read = std::make_shared<kalvoria_category_Entity>();
    bool readAll = forEachRow(db->executeQuery("select * from kalvoria_category where category_id = ? and category_publish = 1 order by category_name", {categoryId}),
        [&](DataBaseResultSet& row) { readCategory(row, *read); });
    return readAll ? read : category;
}

int CategoryModel::getParentCategoryId(int categoryId)
{
    auto db = database();
    if (!db)
        return 0;
    // 0 answers both for a top category and for an unknown id. Unlike the other look-ups, this one
    // also finds categories that are not published.
    int parent = 0;
    bool readAll = forEachRow(db->executeQuery("select category_parent_id from kalvoria_category where category_id = ?", {categoryId}),
        [&](DataBaseResultSet& row) { parent = row.intForColumn("category_parent_id"); });
    return readAll ? parent : 0;
}

int CategoryModel::getCategoryCountUnderCategoryid(int categoryId)
{
    auto db = database();
    if (!db)
        return 0;
    auto rows = db->executeQuery("select count(*) as n from kalvoria_category where category_publish = 1 and category_parent_id = ?", {categoryId});
    // count(*) yields exactly one row, so one step is enough; a refused query or failed step
    // answers 0, as for a category without children.
    return rows && rows->next() ? rows->intForColumn("n") : 0;
}

bool CategoryModel::saveToDatabaseCategory(const std::optional<RecordList<kalvoria_category_Entity>>& categories)
{
    return saveBatch(categories, [](DataBaseConnection& db, const kalvoria_category_Entity& c) {
        // Replacing deletes the stored row with the same unique key before inserting, so a column
        // left out of this list would lose its stored value.
        return db.executeUpdate("insert or replace into kalvoria_category (category_id, category_name, category_code, category_type, category_publish, category_ordering, category_parent_id) values (?, ?, ?, ?, ?, ?, ?)",
            {c.category_id, c.category_name, c.category_code, c.category_type, c.category_publish, c.category_ordering, c.category_parent_id});
    });
}
