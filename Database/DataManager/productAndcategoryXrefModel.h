#pragma once

#include "Database/DataManager/BaseDataModel.h"

class productAndcategoryXrefModel : public BaseDataModel {
};
