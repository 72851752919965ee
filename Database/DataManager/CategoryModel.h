#pragma once

#include "Database/DataManager/BaseDataModel.h"

class CategoryModel : public BaseDataModel {
};
