#pragma once

#include "Classes/Customers/GroupList.h"
#include "Platform/UI/IndexPath.h"

#include <vector>

// A group of the customer list that can be closed: while closed its rows are out of the table and
// indexPaths holds where they were, to put them back when it opens.
struct CustomerInfoList : GroupList {
    bool opened = true;
    std::vector<ui::IndexPath> indexPaths;
};
