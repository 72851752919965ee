/*
 * Maps a file name and a numeric type to a path below the signed-in client's folder, taking folder
 * names from one table and the client folder from the current session snapshot. Names are tested
 * before they are joined to a path, and an unusable name, client or type gives an empty result.
 * Other operations check a file's size against the device's limit, create folders below Documents
 * and rename existing entries to lower case.
 */
#include "Core/ClientFiles.h"

#include "Core/CurrentSession.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/TextCase.h"

#include <array>

namespace {

struct TypeInfo {
    const char* localFolder;
    const char* serverFolder;
    const char* placeholder;
};

// A row's index is the file type minus one: type 5 reads index 4, so PDFs lie in "Pdf" locally and
// in "library/pdf" on the server. The last row serves every other number and has empty folder
// names.
constexpr std::array<TypeInfo, 8> kTypes = {{
    {"ProductImages", "product", "fileDefault.png"},
    {"CatalogImages", "CatalogImages", "fileDefault.png"},
    {"ConfigImages", "icon", "fileDefault.png"},
    {"LibraryImages", "library/cover_image", "fileDefault.png"},
    {"Pdf", "library/pdf", "default_file.png"},
    {"Video", "library/vedio", "default_play.png"},
    {"Keynote", "library/keynote", "default_ppt.png"},
    {"", "", "fileDefault.png"},
}};

const TypeInfo& typeInfo(int fileType)
{
    if (fileType >= 1 && fileType <= 7)
        return kTypes[fileType - 1];
    return kTypes[7];
}

}

std::optional<std::filesystem::path> ClientFiles::clientFolder()
{
    // Both reads use one held snapshot, so a login on another thread can't change the folder
    // between the test and the use.
    auto session = CurrentSession::snapshot();
    if (session->clientFolder.empty())
        return std::nullopt;
    return core::Locations::documentsFolder() / session->clientFolder;
}

std::optional<std::filesystem::path> ClientFiles::filePathWithName(std::string_view name, int fileType)
{
    // Must come before the joins below: the / operator drops its left side when the right side is
    // an absolute path.
    if (!core::isPlainPathComponent(name))
        return std::nullopt;
    auto folder = clientFolder();
    if (!folder)
        return std::nullopt;
    // The skin archive is the one download that lies in the client folder itself, beside the
    // database: only its own name goes there, so no download can replace or delete another entry.
    if (fileType == SkinArchive) {
        if (name != kSkinArchiveName)
            return std::nullopt;
        return *folder / kSkinArchiveName;
    }
    // Without this test type 0 or 9 would reach the fallback row, whose empty folder would put the
    // file directly in the client folder.
    if (fileType < ProductImage || fileType > KeynoteDocument)
        return std::nullopt;
    return *folder / typeInfo(fileType).localFolder / std::string(name);
}

std::string ClientFiles::localFolderOfType(int fileType)
{
    return typeInfo(fileType).localFolder;
}

std::string ClientFiles::serverFolderOfType(int fileType)
{
    return typeInfo(fileType).serverFolder;
}

std::string ClientFiles::placeholderOfType(int fileType)
{
    return typeInfo(fileType).placeholder;
}

int ClientFiles::getFileType(std::string_view libraryType)
{
    if (libraryType == "PDF")
        return PdfDocument;
    if (libraryType == "VEDIO")
        return VideoDocument;
    return KeynoteDocument;
}

bool ClientFiles::isUsableName(std::string_view name)
{
    if (core::isPlainPathComponent(name))
        return true;
    core::Log::write("a file name from the server names no file and is skipped");
    return false;
}

void ClientFiles::createDirectoryifNeed(std::string_view relativePath)
{
    std::filesystem::path relative{std::string(relativePath)};
    if (relativePath.empty() || relative.is_absolute())
        return;
    // All components are tested before anything is created, so a bad last part leaves no half-made
    // path.
    for (const auto& component : relative) {
        if (!core::isPlainPathComponent(component.string()))
            return;
    }
    auto path = core::Locations::documentsFolder() / relative;
    if (core::FileManager::exists(path))
        return;
    // A folder that cannot be made shows as a missing file to whoever looks for one in it.
    (void)core::FileManager::createDirectories(path);
}

bool ClientFiles::safeSizeOfPath(const std::filesystem::path& path)
{
    return safeSizeOfPath(path, core::DeviceInfo::machineName());
}

bool ClientFiles::safeSizeOfPath(const std::filesystem::path& path, std::string_view machine)
{
    if (core::FileManager::isDirectory(path))
        return false;
    auto size = core::FileManager::size(path);
    // An unreadable size fails here just as zero does; a size equal to the limit still passes.
    return size && *size != 0 && *size <= getMaxSizeForDevice(machine);
}

std::uint64_t ClientFiles::getMaxSizeForDevice()
{
    return getMaxSizeForDevice(core::DeviceInfo::machineName());
}

std::uint64_t ClientFiles::getMaxSizeForDevice(std::string_view machine)
{
    // Five characters decide: "iPad2,1" gives "iPad2" and 20 MiB, "x86_64" gives "x86_6" and 50
    // MiB, and the rest get 5 MiB. A shorter name is taken whole.
    auto prefix = machine.substr(0, 5);
    if (prefix == "iPad2")
        return 20971520;
    if (prefix == "iPad3" || prefix == "x86_6")
        return 52428800;
    return 5242880;
}

void ClientFiles::changeAllClientFolderToLower()
{
    auto documents = core::Locations::documentsFolder();
    for (const auto& name : core::FileManager::list(documents)) {
        // clientFolder() answers lower-case names only, so a folder "ACME" has to become "acme" to
        // be found on a case-sensitive file system.
        auto lower = core::lowerCased(name);
        if (lower == name || !core::isPlainPathComponent(lower))
            continue;
        // A lower-case folder that is there already wins; the other stays as it is.
        (void)core::FileManager::move(documents / name, documents / lower);
    }
}
