#include "Platform/Foundation/PathComponent.h"

#include "Platform/Foundation/TextCase.h"

namespace core {

bool isPlainPathComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> clientFolderName(std::string_view clientId)
{
    // Lower-casing turns every ill-formed sequence into U+FFFD, so two such ids would share one
    // folder.
    if (!isPlainPathComponent(clientId) || !isValidUtf8(clientId))
        return std::nullopt;
    std::string lower = lowerCased(clientId);
    if (!isPlainPathComponent(lower))
        return std::nullopt;
    return lower;
}

}
