#pragma once

#include <string_view>

namespace core {

// The one check for names that come from outside (the server, a user, a file) before they name a
// file or folder: not empty, not "." or "..", and no "/", "\" or NUL.
bool isPlainPathComponent(std::string_view name);

}
