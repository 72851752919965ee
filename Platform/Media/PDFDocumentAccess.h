#pragma once

#include "Platform/Graphics/Point.h"
#include "Platform/Graphics/Size.h"
#include "Platform/Media/PageRenderer.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _PopplerDocument PopplerDocument;

namespace media {

// What lies under a point of a page: a web address, a page of the document, or nothing.
struct PDFLinkTarget {
    enum class Kind { None, Url, Page };
    Kind kind = Kind::None;
    std::string url;
    int page = 0;
};

// One open PDF file, shared by everything that shows or renders its pages. The page count is read
// when it opens; a page's size and links on the first question about them, and kept. Pages are
// drawn by the helper process (PageRenderer), never here, so no question about a page ever waits
// for a drawing: the document's lock (poppler's document is not safe on two threads at once) is
// only ever held to read a page's size or links.
class PDFDocumentAccess {
public:
    // The file opens as a PDF: "%PDF" within its first 1024 bytes, and poppler opens it with the
    // password (an encrypted file whose user password is empty opens without one).
    static bool isPDFFile(const std::filesystem::path& file);
    // The open document of the file, shared while anyone holds it; null when it does not open.
    static std::shared_ptr<PDFDocumentAccess> open(const std::filesystem::path& file, const std::string& password = {});

    ~PDFDocumentAccess();
    PDFDocumentAccess(const PDFDocumentAccess&) = delete;
    PDFDocumentAccess& operator=(const PDFDocumentAccess&) = delete;

    int pageCount() const { return m_pageCount; }
    // The page's size in points (page from 1); empty for a page that does not exist.
    gfx::Size pageSize(int page) const;
    // The page drawn on white into an image of size points at scale, by the helper process under
    // its limits; the token stops it.
    PageRendering render(int page, gfx::Size size, double scale, const core::CancelToken& token = core::CancelToken()) const;
    // The link under a point given in the page's own points (origin top-left).
    PDFLinkTarget linkAt(int page, gfx::Point point) const;

    PDFDocumentAccess(PopplerDocument* document, std::filesystem::path file, std::string password);

private:
    struct Link {
        double x1, y1, x2, y2;
        PDFLinkTarget target;
    };
    struct PageFacts {
        gfx::Size size;
        std::vector<Link> links;
    };
    // What the page (from 1, in range) holds: its size, and its links in PDF space (origin
    // bottom-left); m_mutex held.
    const PageFacts& facts(int page) const;

    std::filesystem::path m_file;
    std::string m_password;
    int m_pageCount = 0;
    mutable std::mutex m_mutex;
    PopplerDocument* m_document;
    mutable std::map<int, PageFacts> m_pages;
};

}
