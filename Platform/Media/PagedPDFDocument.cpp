/*
 * Keeps what is remembered about a PDF between openings in a small JSON file named after it.
 * withDocumentFilePath() checks that the file opens, lays the saved fields over a new record, then
 * calls updateProperties() to compare them with the file as it is now. Nothing here saves by
 * itself: changes last only when the caller runs archiveDocument().
 */
#include "Platform/Media/PagedPDFDocument.h"

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Media/PDFDocumentAccess.h"
#include "Platform/Media/PagedPDFThumbCache.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <cctype>

namespace media {

namespace {

// Guards g_folder, which thumbnail jobs read on worker threads through
// PagedPDFThumbCache::thumbFolder(). storageFolder() therefore returns a copy.
std::mutex g_folderMutex;
std::filesystem::path g_folder;

// The identifier names a folder that updateProperties() may delete, so one read from disk must
// hold no slash or dot. The positions of the dashes are not checked.
bool isGuid(const std::string& text)
{
    return text.size() == 36 && std::all_of(text.begin(), text.end(), [](char c) {
        // isxdigit() is undefined for negative values, which a plain char may have.
        return c == '-' || std::isxdigit(static_cast<unsigned char>(c));
    });
}

}

// The new identifier stands unless a saved one replaces it.
PagedPDFDocument::PagedPDFDocument(Key, std::filesystem::path file, std::string password)
    : m_file(std::move(file)), m_password(std::move(password)), m_guid(core::Crypto::uuid())
{
}

void PagedPDFDocument::setStorageFolder(std::filesystem::path folder)
{
    std::lock_guard lock(g_folderMutex);
    g_folder = std::move(folder);
}

std::filesystem::path PagedPDFDocument::storageFolder()
{
    std::lock_guard lock(g_folderMutex);
    return g_folder;
}

std::filesystem::path PagedPDFDocument::recordPath(const std::string& fileName)
{
    auto folder = storageFolder();
    // The name becomes part of a path, so it must be a single component. "report.pdf" gives
    // "report.pdf.json"; an empty result means that no record is kept.
    if (folder.empty() || !core::isPlainPathComponent(fileName))
        return {};
    return folder / (fileName + ".json");
}

std::shared_ptr<PagedPDFDocument> PagedPDFDocument::withDocumentFilePath(const std::filesystem::path& file,
                                                                         const std::string& password)
{
    // Opened only as a test; updateProperties() opens the file again for the page count.
    if (!PDFDocumentAccess::open(file, password))
        return nullptr;
    auto document = std::make_shared<PagedPDFDocument>(Key{}, file, password);
    auto path = recordPath(document->fileName());
    if (!path.empty()) {
        if (auto text = core::FileManager::read(path)) {
            // With exceptions turned off, broken text gives a value that is no object and ends in
            // the log line below. Each field is then taken on its own, and one that is missing or
            // of the wrong type keeps its default.
            auto saved = nlohmann::json::parse(*text, nullptr, false);
            if (saved.is_object()) {
                auto guid = saved.find("guid");
                if (guid != saved.end() && guid->is_string() && isGuid(guid->get<std::string>()))
                    document->m_guid = guid->get<std::string>();
                auto page = saved.find("pageNumber");
                // Brought into the range of int before the conversion; the real page count is not
                // known until updateProperties().
                if (page != saved.end() && page->is_number_integer())
                    document->m_pageNumber = int(std::clamp<std::int64_t>(page->get<std::int64_t>(), 1, 1 << 30));
                auto opened = saved.find("lastOpen");
                if (opened != saved.end() && opened->is_number_integer())
                    document->m_lastOpen = opened->get<std::int64_t>();
                auto size = saved.find("fileSize");
                auto date = saved.find("fileDate");
                // Size and date are taken together or not at all, since they are compared as a
                // pair.
                if (size != saved.end() && size->is_number_unsigned() && date != saved.end() && date->is_number_integer()) {
                    document->m_fileSize = size->get<std::uintmax_t>();
                    document->m_fileDate = date->get<std::int64_t>();
                }
            } else {
                core::Log::printf("PagedPDFDocument: the record of %s does not read; starting afresh",
                                  document->fileName().c_str());
            }
        }
    }
    // Must follow the restore, because it compares the saved size and date with those of the file.
    document->updateProperties();
    return document;
}

void PagedPDFDocument::setPageNumber(int page)
{
    // Page 12 of 8 becomes 8, and 0 becomes 1. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp requires.
    m_pageNumber = std::clamp(page, 1, std::max(m_pageCount, 1));
}

void PagedPDFDocument::updateProperties()
{
    // A file that does not open leaves the previous page count.
    if (auto access = PDFDocumentAccess::open(m_file, m_password))
        m_pageCount = std::max(access->pageCount(), 1);
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(m_file, error);
    if (error)
        size = 0;
    auto time = std::filesystem::last_write_time(m_file, error);
    // Seconds in the file clock's own epoch, which need not be that of Unix; here they serve only
    // to tell whether the file changed.
    std::int64_t date = error ? 0 : std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    // The thumbnails kept under the identifier show the file as it was: a new version gets a new
    // identifier, and the old pictures go.
    bool known = m_fileSize != 0 || m_fileDate != 0;
    // A record without an earlier size and date has nothing to compare and keeps its identifier.
    // The folder is looked up before m_guid changes, as it is named by the old one.
    if (known && (size != m_fileSize || date != m_fileDate)) {
        if (auto folder = PagedPDFThumbCache::thumbFolder(m_guid); !folder.empty())
            std::filesystem::remove_all(folder, error);
        m_guid = core::Crypto::uuid();
    }
    m_fileSize = size;
    m_fileDate = date;
    // A shorter new version of a file must not open on a page it no longer has.
    setPageNumber(m_pageNumber);
}

bool PagedPDFDocument::archiveDocument() const
{
    auto path = recordPath(fileName());
    if (path.empty())
        return false;
    // The password is not written. The page count is, but a restore takes it from the file
    // instead.
    nlohmann::json record = {{"guid", m_guid},         {"pageNumber", m_pageNumber}, {"pageCount", m_pageCount},
                             {"fileSize", m_fileSize}, {"fileDate", m_fileDate},     {"lastOpen", m_lastOpen}};
    return core::FileManager::createDirectories(path.parent_path())
        && core::FileManager::writeAtomically(path, record.dump());
}

}
