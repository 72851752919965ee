#include "Database/DataManager/LibraryFilesModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

RecordList<kalvoria_library_files_Entity> LibraryFilesModel::readFiles(const std::shared_ptr<DataBaseResultSet>& rows)
{
    RecordList<kalvoria_library_files_Entity> files;
    while (rows && rows->next()) {
        auto file = std::make_shared<kalvoria_library_files_Entity>();
        file->id = rows->intForColumn("id");
        file->title = rows->stringForColumn("title");
        file->file_name = rows->stringForColumn("file_name");
        file->category = rows->intForColumn("category");
        file->type = rows->stringForColumn("type");
        file->date = rows->stringForColumn("date");
        file->description = rows->stringForColumn("description");
        file->ordering = rows->intForColumn("ordering");
        file->published = rows->intForColumn("published");
        file->cover_image = rows->stringForColumn("cover_image");
        file->info = rows->stringForColumn("info");
        files.push_back(file);
    }
    return files;
}

RecordList<kalvoria_library_files_Entity> LibraryFilesModel::getLibFilesBycatalogId(int categoryId)
{
    auto db = database();
    if (!db)
        return {};
    return readFiles(db->executeQuery("select * from kalvoria_library_files where published = 1 and category = ? order by title", {categoryId}));
}

RecordList<kalvoria_library_files_Entity> LibraryFilesModel::getAllLibFiles()
{
    auto db = database();
    if (!db)
        return {};
    return readFiles(db->executeQuery("select * from kalvoria_library_files where published = 1 order by title"));
}

std::shared_ptr<kalvoria_library_files_Entity> LibraryFilesModel::getFilesByFileId(int fileId)
{
    auto db = database();
    if (!db)
        return nullptr;
    auto files = readFiles(db->executeQuery("select * from kalvoria_library_files where published = 1 and id = ? limit 1", {fileId}));
    return files.empty() ? nullptr : files.front();
}

std::shared_ptr<DataBaseResultSet> LibraryFilesModel::firstByFileName(const std::optional<std::string>& fileName)
{
    auto db = database();
    if (!db || !fileName)
        return nullptr;
    auto rows = db->executeQuery("select * from kalvoria_library_files where published = 1 and file_name = ? limit 1", {*fileName});
    return rows && rows->next() ? rows : nullptr;
}

std::optional<std::string> LibraryFilesModel::getTitleByFileName(const std::optional<std::string>& fileName)
{
    auto row = firstByFileName(fileName);
    return row ? row->stringForColumn("title") : std::nullopt;
}

std::optional<std::string> LibraryFilesModel::getCoverImageByFileName(const std::optional<std::string>& fileName)
{
    auto row = firstByFileName(fileName);
    return row ? row->stringForColumn("cover_image") : std::nullopt;
}

std::optional<std::string> LibraryFilesModel::getFileTypeByFileName(const std::optional<std::string>& fileName)
{
    auto row = firstByFileName(fileName);
    return row ? row->stringForColumn("type") : std::nullopt;
}

int LibraryFilesModel::getFileIDbyFileName(const std::optional<std::string>& fileName)
{
    auto row = firstByFileName(fileName);
    return row ? row->intForColumn("id") : 0;
}

std::vector<std::string> LibraryFilesModel::getAllFilesImg()
{
    std::vector<std::string> covers;
    auto db = database();
    if (!db)
        return covers;
    auto rows = db->executeQuery("select distinct cover_image from kalvoria_library_files where published = 1");
    while (rows && rows->next())
        covers.push_back(rows->stringForColumn("cover_image").value_or(""));
    return covers;
}

bool LibraryFilesModel::saveToDatabaseLibraryFiles(const std::optional<RecordList<kalvoria_library_files_Entity>>& files)
{
    return saveInTransaction(files.value_or(RecordList<kalvoria_library_files_Entity> {}), [](DataBaseConnection& db, const kalvoria_library_files_Entity& f) {
        db.executeUpdate("insert or replace into kalvoria_library_files (id, title, file_name, category, type, date, description, ordering, published, cover_image, info) "
                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {f.id, f.title, f.file_name, f.category, f.type, f.date, f.description, f.ordering, f.published, f.cover_image, f.info});
    });
}
