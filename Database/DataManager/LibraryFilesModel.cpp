/*
 * Reads and stores the rows of kalvoria_library_files. List reads pass a query's rows through
 * readFiles() into shared records, then through byTitle(); look-ups by name share
 * firstByFileName() and read one column from the row it returns. The reads filter on published = 1
 * but the save does not, so a row saved with another value is stored and stays out of these
 * answers.
 */
#include "Database/DataManager/LibraryFilesModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

#include <algorithm>

bool LibraryFilesModel::updateVersion()
{
    auto db = checkedDatabase();
    // IF NOT EXISTS lets this run on every update: an index already there counts as success. The
    // index is not unique, so files may share a name.
    return db && db->executeUpdate("CREATE INDEX IF NOT EXISTS kalvoria_library_files_file_name ON kalvoria_library_files (file_name)");
}

RecordList<kalvoria_library_files_Entity> LibraryFilesModel::readFiles(const std::shared_ptr<DataBaseResultSet>& rows)
{
    // Columns are read by name, so their order in the table or the query does not matter.
    return readRecords<kalvoria_library_files_Entity>(rows, [](const DataBaseResultSet& row, kalvoria_library_files_Entity& file) {
        file.id = row.intForColumn("id");
        file.title = row.stringForColumn("title");
        file.file_name = row.stringForColumn("file_name");
        file.category = row.intForColumn("category");
        file.type = row.stringForColumn("type");
        file.date = row.stringForColumn("date");
        file.description = row.stringForColumn("description");
        file.ordering = row.intForColumn("ordering");
        file.published = row.intForColumn("published");
        file.cover_image = row.stringForColumn("cover_image");
        file.info = row.stringForColumn("info");
    });
}

namespace {

// Ordered here rather than by SQLite, whose sorter copies every column of every row in and out of
// the sort: that took most of the read. The rows come in id order, and a stable sort by the
// title's bytes, no title first, gives what "order by title" gives.
RecordList<kalvoria_library_files_Entity> byTitle(RecordList<kalvoria_library_files_Entity> files)
{
    // Only the shared pointers move, not the records. Bytes decide, so capitals precede small
    // letters: ids 1 "b", 2 "A", 3 without title and 4 "A" come out as 3, 2, 4, 1.
    std::ranges::stable_sort(files, [](const auto& a, const auto& b) { return a->title < b->title; });
    return files;
}

}

RecordList<kalvoria_library_files_Entity> LibraryFilesModel::getLibFilesBycatalogId(int categoryId)
{
    return byTitle(readFiles(query("select * from kalvoria_library_files where published = 1 and category = ?", {categoryId})));
}

RecordList<kalvoria_library_files_Entity> LibraryFilesModel::getAllLibFiles()
{
    return byTitle(readFiles(query("select * from kalvoria_library_files where published = 1")));
}

std::map<int, int> LibraryFilesModel::countLibFilesByCategory()
{
    std::map<int, int> counts;
    // A category whose files are all hidden gets no entry, not a 0. A read that fails midway may
    // have filled some counts already, so they are dropped rather than passed off as complete.
    if (!forEachRow(query("select category, count(*) as files from kalvoria_library_files where published = 1 group by category"),
            [&](DataBaseResultSet& row) { counts[row.intForColumn("category")] = row.intForColumn("files"); }))
        counts.clear();
    return counts;
}

std::optional<std::vector<LibraryFilesModel::Place>> LibraryFilesModel::getLibFilePlaces()
{
    std::vector<Place> places;
    // None keeps a failed read apart from a library without shown files, which gives an empty
    // list.
    if (!forEachRow(query("select id, category, file_name, type from kalvoria_library_files where published = 1"), [&](DataBaseResultSet& row) {
            // The values follow the order of Place's fields; id and category are both int, so
            // swapping them would still compile.
            places.push_back({row.intForColumn("id"), row.intForColumn("category"), row.stringForColumn("file_name").value_or(""), row.stringForColumn("type")});
        }))
        return std::nullopt;
    return places;
}

std::shared_ptr<kalvoria_library_files_Entity> LibraryFilesModel::getFilesByFileId(int fileId)
{
    // A hidden file gives null just as an unknown id does.
    auto files = readFiles(query("select * from kalvoria_library_files where published = 1 and id = ? limit 1", {fileId}));
    return files.empty() ? nullptr : files.front();
}

std::shared_ptr<DataBaseResultSet> LibraryFilesModel::firstByFileName(const std::optional<std::string>& fileName)
{
    auto db = database();
    if (!db || !fileName)
        return nullptr;
    // Without an "order by", SQL does not promise which of several files sharing a name is found.
    auto rows = db->executeQuery("select * from kalvoria_library_files where published = 1 and file_name = ? limit 1", {*fileName});
    // next() has already moved on to the row, so callers read its columns at once and must not
    // step again.
    return rows && rows->next() ? rows : nullptr;
}

std::optional<std::string> LibraryFilesModel::getTitleByFileName(const std::optional<std::string>& fileName)
{
    auto row = firstByFileName(fileName);
    // None means either no such file or a file whose title is NULL.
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
    // 0 stands for no match.
    return row ? row->intForColumn("id") : 0;
}

std::vector<std::string> LibraryFilesModel::getAllFilesImg()
{
    std::vector<std::string> covers;
    auto db = database();
    if (!db)
        return covers;
    // "distinct" treats NULL and an empty text as different values, so "" can appear twice in the
    // result.
    if (!forEachRow(db->executeQuery("select distinct cover_image from kalvoria_library_files where published = 1"),
            [&](DataBaseResultSet& row) { covers.push_back(row.stringForColumn("cover_image").value_or("")); }))
        covers.clear();
    return covers;
}

bool LibraryFilesModel::saveToDatabaseLibraryFiles(const std::optional<RecordList<kalvoria_library_files_Entity>>& files)
{
    return saveInTransaction(files.value_or(RecordList<kalvoria_library_files_Entity> {}), [](DataBaseConnection& db, const kalvoria_library_files_Entity& f) {
        // Values bind by position, so the column list, the placeholders and the bound fields must
        // keep one order. Rows missing from the given list are not deleted here.
        return db.executeUpdate("insert or replace into kalvoria_library_files (id, title, file_name, category, type, date, description, ordering, published, cover_image, info) "
                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {f.id, f.title, f.file_name, f.category, f.type, f.date, f.description, f.ordering, f.published, f.cover_image, f.info});
    });
}
