#include "Database/DataManager/ImageModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

namespace {

RecordList<kalvoria_image_Entity> readImages(const std::shared_ptr<DataBaseResultSet>& rows)
{
    RecordList<kalvoria_image_Entity> images;
    while (rows && rows->next()) {
        auto image = std::make_shared<kalvoria_image_Entity>();
        image->image_id = rows->intForColumn("image_id");
        image->key_id = rows->intForColumn("key_id");
        image->key_type = rows->stringForColumn("key_type");
        image->image_thumb_address = rows->stringForColumn("image_thumb_address");
        image->image_full_address = rows->stringForColumn("image_full_address");
        image->image_isdault = rows->intForColumn("image_isdault");
        image->image_s_desc = rows->stringForColumn("image_s_desc");
        image->image_l_desc = rows->stringForColumn("image_l_desc");
        image->image_publis = rows->intForColumn("image_publis");
        image->image_ordering = rows->intForColumn("image_ordering");
        images.push_back(image);
    }
    return images;
}

}

RecordList<kalvoria_image_Entity> ImageModel::getManyImageByKeyId(int productId)
{
    auto db = database();
    if (!db)
        return {};
    return readImages(db->executeQuery("select * from kalvoria_image where key_id = ? and image_publis = 1 order by image_isdault desc", {productId}));
}

std::shared_ptr<kalvoria_image_Entity> ImageModel::getImageByKeyId(int productId)
{
    auto db = database();
    if (!db)
        return nullptr;
    auto images = readImages(db->executeQuery("select * from kalvoria_image where image_isdault = 1 and image_publis = 1 and key_id = ? limit 1", {productId}));
    return images.empty() ? nullptr : images.front();
}

std::vector<std::map<std::string, std::string>> ImageModel::getPublishImages(bool published)
{
    std::vector<std::map<std::string, std::string>> images;
    auto db = database();
    if (!db)
        return images;
    auto rows = db->executeQuery("select image_full_address, image_thumb_address from kalvoria_image where image_publis = ?", {published ? 1 : 0});
    while (rows && rows->next()) {
        std::map<std::string, std::string> image;
        if (auto full = rows->stringForColumn("image_full_address"))
            image["imageFull"] = *full;
        if (auto thumb = rows->stringForColumn("image_thumb_address"))
            image["imageThumb"] = *thumb;
        images.push_back(std::move(image));
    }
    return images;
}

std::optional<std::string> ImageModel::getFullImagePathByName(const std::optional<std::string>& title)
{
    auto db = database();
    if (!db || !title || title->empty())
        return std::nullopt;
    std::optional<std::string> name;
    auto rows = db->executeQuery("select name from kalvoria_icon where publish = 1 and title = ?", {*title});
    while (rows && rows->next())
        name = rows->stringForColumn("name");
    return name;
}

bool ImageModel::saveToDatabaseImage(const std::optional<RecordList<kalvoria_image_Entity>>& images)
{
    return saveBatch(images, [](DataBaseConnection& db, const kalvoria_image_Entity& i) {
        db.executeUpdate("insert or replace into kalvoria_image (image_id, key_id, key_type, image_thumb_address, image_full_address, image_isdault, "
                         "image_s_desc, image_l_desc, image_publis, image_ordering) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {i.image_id, i.key_id, i.key_type, i.image_thumb_address, i.image_full_address, i.image_isdault, i.image_s_desc, i.image_l_desc,
                i.image_publis, i.image_ordering});
    });
}
