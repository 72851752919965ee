#pragma once

#include "Database/DataManager/BaseDataModel.h"

class IconModel : public BaseDataModel {
};
