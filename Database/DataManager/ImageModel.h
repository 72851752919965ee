#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_image_Entity.h"

#include <map>
#include <string>
#include <vector>

// Product images, and the look-up of an icon by its title.
class ImageModel : public BaseDataModel {
public:
    // Creates the look-up index of the ready-made file.
    bool updateVersion() override;

    // Shown images, the default first.
    RecordList<kalvoria_image_Entity> getManyImageByKeyId(int productId);
    // The shown default image, or none.
    std::shared_ptr<kalvoria_image_Entity> getImageByKeyId(int productId);
    // Per image with that publish flag: "imageFull" and "imageThumb", absent when NULL.
    std::vector<std::map<std::string, std::string>> getPublishImages(bool published);
    // The file name of the shown icon of that title (the last one), or none.
    std::optional<std::string> getFullImagePathByName(const std::optional<std::string>& title);
    [[nodiscard]] bool saveToDatabaseImage(const std::optional<RecordList<kalvoria_image_Entity>>& images);
};
