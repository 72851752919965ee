#pragma once

#include "Classes/Customers/PersonInfo.h"

#include <memory>
#include <string>
#include <vector>

// One group of the customer list: its key, shown as the header title, and its rows.
struct GroupList {
    std::string prefex;
    std::vector<std::shared_ptr<PersonInfo>> arrayPersons;
};
