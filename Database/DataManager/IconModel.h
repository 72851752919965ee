#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_icon_Entity.h"

#include <string>
#include <vector>

// Images that the server defines for the client; their files live in the icon folder.
class IconModel : public BaseDataModel {
public:
    // Every icon's file name, whatever its flag; "" for a NULL name.
    std::vector<std::string> getAllIconAddress();
    [[nodiscard]] bool saveToDatabaseIcon(const std::optional<RecordList<kalvoria_icon_Entity>>& icons);
};
