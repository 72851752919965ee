#pragma once

#include "Database/DataManager/BaseDataModel.h"

class LibraryCategoryModel : public BaseDataModel {
};
