#pragma once

#include "Database/Records/kalvoria_library_files_Entity.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Where the library's documents lie on the device (never instantiated). A name from the server
// names a file only when it is one plain path component; any other name answers none, with a
// log line, so that it is never fetched, opened or removed.
class LibraryDocuments {
public:
    // The document's type number: 5 PDF, 6 video, 7 anything else.
    static int typeOf(const std::optional<std::string>& type);
    static std::optional<std::filesystem::path> documentPath(const std::string& fileName, int fileType);
    static std::optional<std::filesystem::path> documentPath(const kalvoria_library_files_Entity& file);
    // The name can name a file; logs the ones that cannot.
    static bool isUsableName(const std::string& name);
    // Removes the document's local copy when there is one.
    static void removeDocument(const std::string& fileName, int fileType);
    static bool isOutdated(int fileId);

    // Whether documents have a copy on the device, as documentPath() and an existence check
    // answer, from one listing of each document folder rather than a look-up per document. For
    // one thread; the listings are kept as long as the check.
    class CopyCheck {
    public:
        bool has(const std::string& fileName, int fileType);

    private:
        std::map<int, std::vector<std::string>> m_listed;
    };
    // Asks the download manager for the document, with per-file progress; logs its download id.
    static void fetch(int fileId, int fileType, const std::string& fileName);
};
