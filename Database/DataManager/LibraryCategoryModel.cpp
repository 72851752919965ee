/*
 * Stores the library categories and reads back the published ones by name, and separately keeps a
 * list of file ids in kalvoria_update. The ids are added, listed and deleted one statement at a
 * time and are not tied to the category rows by any query here.
 */
#include "Database/DataManager/LibraryCategoryModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

RecordList<kalvoria_library_category_Entity> LibraryCategoryModel::getLibraryCategorys()
{
    // Rows are sorted by name; the ordering column is read into the record but does not affect the
    // sequence.
    return readRecords<kalvoria_library_category_Entity>(query("select * from kalvoria_library_category where published = 1 order by name"),
        [](const DataBaseResultSet& row, kalvoria_library_category_Entity& category) {
            category.id = row.intForColumn("id");
            category.name = row.stringForColumn("name");
            category.ordering = row.intForColumn("ordering");
            category.published = row.intForColumn("published");
        });
}

bool LibraryCategoryModel::saveToDatabaseLibraryCategory(const std::optional<RecordList<kalvoria_library_category_Entity>>& categories)
{
    return saveBatch(categories, [](DataBaseConnection& db, const kalvoria_library_category_Entity& c) {
        return db.executeUpdate("insert or replace into kalvoria_library_category (id, name, ordering, published) values (?, ?, ?, ?)", {c.id, c.name, c.ordering, c.published});
    });
}

bool LibraryCategoryModel::saveToDatabaseLibraryFileId(int fileId)
{
    auto db = database();
    return db && db->executeUpdate("insert or replace into kalvoria_update (fileId) values (?)", {fileId});
}

std::vector<int> LibraryCategoryModel::getAllLibFilesIDS()
{
    std::vector<int> ids;
    auto db = database();
    if (!db)
        return ids;
    // Ids from an interrupted read are discarded, so an empty list does not prove that the table
    // is empty.
    if (!forEachRow(db->executeQuery("select fileId from kalvoria_update"), [&](DataBaseResultSet& row) { ids.push_back(row.intForColumn("fileId")); }))
        ids.clear();
    return ids;
}

bool LibraryCategoryModel::deleteFileId(int fileId)
{
    auto db = database();
    // Deleting an id that has no row is not an error in SQL.
    return db && db->executeUpdate("delete from kalvoria_update where fileId = ?", {fileId});
}
