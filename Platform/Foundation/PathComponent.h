#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The one check for names that come from outside (the server, a user, a file) before they name a
// file or folder: not empty, not "." or "..", and no "/", "\" or NUL.
bool isPlainPathComponent(std::string_view name);

// The folder name of a client below Documents: the client id lower-cased (Unicode rules). Empty
// when the id is not valid UTF-8 or not a plain path component, before or after lower-casing.
std::optional<std::string> clientFolderName(std::string_view clientId);

}
