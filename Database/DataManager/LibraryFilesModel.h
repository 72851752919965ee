#pragma once

#include "Database/DataManager/BaseDataModel.h"

class LibraryFilesModel : public BaseDataModel {
};
