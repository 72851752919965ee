#pragma once

#include "Database/DataManager/BaseDataModel.h"

class ProductRelatedModel : public BaseDataModel {
};
