/*
 * Reads and stores the rows of kalvoria_image, and looks up an icon's file name in kalvoria_icon.
 * The two look-ups by key share one row reader, and the index made in updateVersion serves their
 * key_id condition. Reads that fail partway give an empty result, not a partial one, where the
 * rows are walked here.
 */
#include "Database/DataManager/ImageModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

namespace {

// Columns are fetched by name, so the "select *" queries that use this don't depend on the table's
// column order.
void readImage(const DataBaseResultSet& row, kalvoria_image_Entity& image)
{
    image.image_id = row.intForColumn("image_id");
    image.key_id = row.intForColumn("key_id");
    image.key_type = row.stringForColumn("key_type");
    image.image_thumb_address = row.stringForColumn("image_thumb_address");
    image.image_full_address = row.stringForColumn("image_full_address");
    image.image_isdault = row.intForColumn("image_isdault");
    image.image_s_desc = row.stringForColumn("image_s_desc");
    image.image_l_desc = row.stringForColumn("image_l_desc");
    image.image_publis = row.intForColumn("image_publis");
    image.image_ordering = row.intForColumn("image_ordering");
}

}

bool ImageModel::updateVersion()
{
    auto db = checkedDatabase();
    // IF NOT EXISTS lets this run again on a file that has the index already.
    return db && db->executeUpdate("CREATE INDEX IF NOT EXISTS kalvoria_image_key ON kalvoria_image (key_id)");
}

RecordList<kalvoria_image_Entity> ImageModel::getManyImageByKeyId(int productId)
{
    // Descending order puts flag 1 before flag 0. Images with the same flag come in no set order,
    // since image_ordering is not part of the sort.
    return readRecords<kalvoria_image_Entity>(query("select * from kalvoria_image where key_id = ? and image_publis = 1 order by image_isdault desc", {productId}), readImage);
}

std::shared_ptr<kalvoria_image_Entity> ImageModel::getImageByKeyId(int productId)
{
    // Without an "order by", which row is taken is left to SQLite if a product has several default
    // images.
    auto images = readRecords<kalvoria_image_Entity>(query("select * from kalvoria_image where image_isdault = 1 and image_publis = 1 and key_id = ? limit 1", {productId}), readImage);
    return images.empty() ? nullptr : images.front();
}

std::vector<std::map<std::string, std::string>> ImageModel::getPublishImages(bool published)
{
    std::vector<std::map<std::string, std::string>> images;
    auto db = database();
    if (!db)
        return images;
    // The flag is matched exactly: true finds 1 and false finds 0, so a row with -1 is in neither
    // list.
    bool readAll = forEachRow(db->executeQuery("select image_full_address, image_thumb_address from kalvoria_image where image_publis = ?", {published ? 1 : 0}),
        [&](DataBaseResultSet& row) {
            std::map<std::string, std::string> image;
            if (auto full = row.stringForColumn("image_full_address"))
                image["imageFull"] = *full;
            if (auto thumb = row.stringForColumn("image_thumb_address"))
                image["imageThumb"] = *thumb;
            // An image with both addresses NULL still adds an empty map, so callers must check for
            // each key.
            images.push_back(std::move(image));
        });
    if (!readAll)
        images.clear();
    return images;
}

std::optional<std::string> ImageModel::getFullImagePathByName(const std::optional<std::string>& title)
{
    auto db = database();
    if (!db || !title || title->empty())
        return std::nullopt;
    std::optional<std::string> name;
    // Each row overwrites the name, so the last one counts even when it is NULL: "a.png" followed
    // by NULL gives none.
    if (!forEachRow(db->executeQuery("select name from kalvoria_icon where publish = 1 and title = ?", {*title}),
            [&](DataBaseResultSet& row) { name = row.stringForColumn("name"); }))
        return std::nullopt;
    return name;
}

bool ImageModel::saveToDatabaseImage(const std::optional<RecordList<kalvoria_image_Entity>>& images)
{
    return saveBatch(images, [](DataBaseConnection& db, const kalvoria_image_Entity& i) {
        // A replaced row is deleted and inserted anew, so a table column left out of this list
        // would fall back to its default.
        return db.executeUpdate("insert or replace into kalvoria_image (image_id, key_id, key_type, image_thumb_address, image_full_address, image_isdault, "
                         "image_s_desc, image_l_desc, image_publis, image_ordering) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {i.image_id, i.key_id, i.key_type, i.image_thumb_address, i.image_full_address, i.image_isdault, i.image_s_desc, i.image_l_desc,
                i.image_publis, i.image_ordering});
    });
}
