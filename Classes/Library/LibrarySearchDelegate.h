#pragma once

#include "Database/Records/kalvoria_library_files_Entity.h"

#include <memory>

// Hears the document chosen in the library's search results.
class LibrarySearchDelegate {
public:
    virtual ~LibrarySearchDelegate() = default;
    virtual void didselectSearchResult(const std::shared_ptr<kalvoria_library_files_Entity>& file) = 0;
};
