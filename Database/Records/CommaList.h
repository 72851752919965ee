#pragma once

#include <string>
#include <vector>

namespace comma_list {

// The pieces between the commas, empty ones included: "" gives one empty piece.
std::vector<std::string> split(const std::string& text);

}
