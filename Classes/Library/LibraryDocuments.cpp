/*
 * Turns a document's name and type into its place on the device, and from there answers whether a
 * copy exists, removes it or asks for a new one. documentPath() tests the name before it builds a
 * path, and removal goes through it; CopyCheck reads folder listings instead and applies the same
 * name test to what it finds.
 */
#include "Classes/Library/LibraryDocuments.h"

#include "Classes/Library/SaleslibraryModel.h"
#include "Core/ClientFiles.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/RequestDownload.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathComponent.h"

#include <algorithm>

int LibraryDocuments::typeOf(const std::optional<std::string>& type)
{
    return ClientFiles::getFileType(type.value_or(""));
}

bool LibraryDocuments::isUsableName(const std::string& name)
{
    if (core::isPlainPathComponent(name))
        return true;
    core::Log::write("library: a document name that is not one plain file name is left alone");
    return false;
}

std::optional<std::filesystem::path> LibraryDocuments::documentPath(const std::string& fileName, int fileType)
{
    if (!isUsableName(fileName))
        return std::nullopt;
    return ClientFiles::filePathWithName(fileName, fileType);
}

std::optional<std::filesystem::path> LibraryDocuments::documentPath(const kalvoria_library_files_Entity& file)
{
    return documentPath(file.file_name.value_or(""), typeOf(file.type));
}

void LibraryDocuments::removeDocument(const std::string& fileName, int fileType)
{
    auto path = documentPath(fileName, fileType);
    // A missing copy counts as done; the log line is for a copy that exists and would not go.
    if (path && core::FileManager::exists(*path) && !core::FileManager::removeAll(*path))
        core::Log::write("library: an old copy of a document could not be removed");
}

bool LibraryDocuments::CopyCheck::has(const std::string& fileName, int fileType)
{
    // The folder is read at the first question about a type, so copies that arrive or go
    // afterwards are not seen by this check.
    auto listed = m_listed.find(fileType);
    if (listed == m_listed.end()) {
        auto folder = ClientFiles::clientFolder();
        std::vector<std::string> names;
        // A type outside this range, or a missing client folder, leaves the list empty; it is
        // stored all the same, and every later question about that type answers false without
        // touching the disk.
        if (folder && fileType >= ClientFiles::ProductImage && fileType <= ClientFiles::KeynoteDocument)
            names = core::FileManager::list(*folder / ClientFiles::localFolderOfType(fileType));
        listed = m_listed.emplace(fileType, std::move(names)).first;
    }
    // A name in the listing is an entry of the folder documentPath() names: no look-up per
    // document, which cost a path and a stat each for thousands of copies.
    return std::ranges::binary_search(listed->second, fileName) && isUsableName(fileName);
}

bool LibraryDocuments::isOutdated(int fileId)
{
    // Each call reads the whole id list and scans it; for many files, take the list once and
    // search that.
    auto ids = DataAccessManager::sharedDataModel()->getAllLibFilesIDS();
    return std::find(ids.begin(), ids.end(), fileId) != ids.end();
}

void LibraryDocuments::fetch(int fileId, int fileType, const std::string& fileName)
{
    auto request = std::make_shared<RequestDownload>();
    request->fileId = fileId;
    request->imgType = fileType;
    request->progressType = 1;
    request->fileNameList = std::vector<std::string>{fileName};
    core::Log::printf("the downloadId is %d", SaleslibraryModel::sharedInstance()->sendRequest(request));
}
