#pragma once

#include "Database/DataManager/BaseDataModel.h"

class ImageModel : public BaseDataModel {
};
