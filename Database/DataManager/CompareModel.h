#pragma once

#include "Database/DataManager/BaseDataModel.h"

class CompareModel : public BaseDataModel {
};
