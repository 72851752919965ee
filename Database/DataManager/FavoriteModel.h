#pragma once

#include "Database/DataManager/BaseDataModel.h"

class FavoriteModel : public BaseDataModel {
};
