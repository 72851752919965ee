#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where each client's files lie (never instantiated).
//
// Rules:
// - All of a client's files live in Documents/<client folder>, the folder named by the signed-in
//   client id in lower case (CurrentSession). A client id that is not one plain path component
//   names no folder: the path operations then answer nothing and create, open or delete nothing.
// - A file name that is not one plain path component names no file either; callers treat that as
//   a missing file.
// - File types 1-8 name a kind of file, its local folder and its file-server folder:
//   1 product images, 2 catalogue images, 3 icons, 4 library covers, 5 PDF, 6 video,
//   7 presentations and other documents; 8 the skin archive, the one file of that name
//   ("SkinImages.zip") directly in the client folder. Any other type, and type 8 with another
//   name, names no file, so that a download can never replace or delete the database or the
//   client folder's other entries.
// - Safe from any thread.
class ClientFiles {
public:
    enum FileType { ProductImage = 1, CatalogImage = 2, ConfigImage = 3, LibraryCover = 4,
                    PdfDocument = 5, VideoDocument = 6, KeynoteDocument = 7, SkinArchive = 8 };
    static constexpr const char* kSkinArchiveName = "SkinImages.zip";

    [[nodiscard]] static std::optional<std::filesystem::path> clientFolder();
    [[nodiscard]] static std::optional<std::filesystem::path> filePathWithName(std::string_view name, int fileType);
    static std::string localFolderOfType(int fileType);
    static std::string serverFolderOfType(int fileType);
    static std::string placeholderOfType(int fileType);
    static int getFileType(std::string_view libraryType);
    // A name from the server that can name a file (one plain path component); the others are
    // logged as skipped.
    static bool isUsableName(std::string_view name);
    // Creates Documents/<relative path> with its parents unless something is there; a path that
    // is absolute or holds a component that is not plain is refused. Errors are ignored.
    static void createDirectoryifNeed(std::string_view relativePath);
    // A file that is not empty and within the device's limit (of this machine, or of the named one).
    static bool safeSizeOfPath(const std::filesystem::path& path);
    static bool safeSizeOfPath(const std::filesystem::path& path, std::string_view machine);
    static std::uint64_t getMaxSizeForDevice();
    static std::uint64_t getMaxSizeForDevice(std::string_view machine);
    static void changeAllClientFolderToLower();
};
