/*
 * Tells whether a name can serve as a single path component.
 */
#include "Platform/Foundation/PathComponent.h"

namespace core {

bool isPlainPathComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The explicit length keeps the NUL in the searched set.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}
