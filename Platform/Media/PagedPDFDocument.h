#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace media {

// The record of a PDF shown page by page: its page count, the page last shown, its file, password,
// identifier (the key of its thumbnail cache), name and size, and when it was last opened.
//
// Rules:
// - Records are kept by file name as JSON in the storage folder (the application names it), so a
//   file of the same name opens again on the page it was left at. A restored record re-reads its
//   page count, size and date from the file, and its page is then clamped into the document.
// - Made only for a file that opens as a PDF (PDFDocumentAccess::isPDFFile and poppler).
// - Main thread only.
class PagedPDFDocument {
    struct Key { };

public:
    PagedPDFDocument(Key, std::filesystem::path file, std::string password);

    // Where records and thumbnails are kept; nothing is kept while it is empty.
    static void setStorageFolder(std::filesystem::path folder);
    static std::filesystem::path storageFolder();
    // The restored or a new record; null when the file does not open as a PDF.
    static std::shared_ptr<PagedPDFDocument> withDocumentFilePath(const std::filesystem::path& file,
                                                                  const std::string& password = {});

    int pageCount() const { return m_pageCount; }
    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page);
    const std::filesystem::path& fileURL() const { return m_file; }
    const std::string& password() const { return m_password; }
    const std::string& guid() const { return m_guid; }
    std::string fileName() const { return m_file.filename().string(); }
    std::uintmax_t fileSize() const { return m_fileSize; }
    std::int64_t fileDate() const { return m_fileDate; }
    std::int64_t lastOpen() const { return m_lastOpen; }
    void setLastOpen(std::int64_t secondsSinceEpoch) { m_lastOpen = secondsSinceEpoch; }

    // Re-reads page count, size and modification date; the page is clamped into the document.
    void updateProperties();
    // Saves the record under its file name; false when it cannot be written.
    [[nodiscard]] bool archiveDocument() const;

private:
    static std::filesystem::path recordPath(const std::string& fileName);

    std::filesystem::path m_file;
    std::string m_password;
    std::string m_guid;
    int m_pageCount = 1;
    int m_pageNumber = 1;
    std::uintmax_t m_fileSize = 0;
    std::int64_t m_fileDate = 0;
    std::int64_t m_lastOpen = 0;
};

}
