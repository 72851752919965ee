#include "Database/DataManager/LibraryCategoryModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

RecordList<kalvoria_library_category_Entity> LibraryCategoryModel::getLibraryCategorys()
{
    RecordList<kalvoria_library_category_Entity> categories;
    auto db = database();
    if (!db)
        return categories;
    auto rows = db->executeQuery("select * from kalvoria_library_category where published = 1 order by name");
    while (rows && rows->next()) {
        auto category = std::make_shared<kalvoria_library_category_Entity>();
        category->id = rows->intForColumn("id");
        category->name = rows->stringForColumn("name");
        category->ordering = rows->intForColumn("ordering");
        category->published = rows->intForColumn("published");
        categories.push_back(category);
    }
    return categories;
}

bool LibraryCategoryModel::saveToDatabaseLibraryCategory(const std::optional<RecordList<kalvoria_library_category_Entity>>& categories)
{
    return saveBatch(categories, [](DataBaseConnection& db, const kalvoria_library_category_Entity& c) {
        db.executeUpdate("insert or replace into kalvoria_library_category (id, name, ordering, published) values (?, ?, ?, ?)", {c.id, c.name, c.ordering, c.published});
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
    auto rows = db->executeQuery("select fileId from kalvoria_update");
    while (rows && rows->next())
        ids.push_back(rows->intForColumn("fileId"));
    return ids;
}

void LibraryCategoryModel::deleteFileId(int fileId)
{
    if (auto db = database())
        db->executeUpdate("delete from kalvoria_update where fileId = ?", {fileId});
}
