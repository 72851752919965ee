#pragma once

#include <any>
#include <string>

namespace core {

// One named notification with an optional payload (a number, a text, a list of records, ...).
struct Notification {
    std::string name;
    std::any object;
};

}
