#include "Classes/Library/LibraryDocuments.h"

#include "Classes/Services/ClientFiles.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathComponent.h"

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
    if (path && core::FileManager::exists(*path) && !core::FileManager::removeAll(*path))
        core::Log::write("library: an old copy of a document could not be removed");
}
