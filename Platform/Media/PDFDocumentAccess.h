#pragma once

#include "Platform/Graphics/Point.h"
#include "Platform/Graphics/Size.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _PopplerDocument PopplerDocument;
typedef struct _PopplerPage PopplerPage;

namespace gfx {
class Image;
}

namespace media {

// What lies under a point of a page: a web address, a page of the document, or nothing.
struct PDFLinkTarget {
    enum class Kind { None, Url, Page };
    Kind kind = Kind::None;
    std::string url;
    int page = 0;
};

// One open PDF file, shared by everything that shows or renders its pages. Poppler's document is
// not safe on two threads at once, so every call takes the document's lock; pages may be rendered
// on any thread.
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

    int pageCount() const;
    // The page's size in points (page from 1); empty for a page that does not exist.
    gfx::Size pageSize(int page) const;
    // The page drawn on white into an image of size points at scale.
    std::shared_ptr<gfx::Image> render(int page, gfx::Size size, double scale) const;
    // The link under a point given in the page's own points (origin top-left).
    PDFLinkTarget linkAt(int page, gfx::Point point) const;

    explicit PDFDocumentAccess(PopplerDocument* document) : m_document(document) { }

private:
    // The handle of a page (from 1), null for one that does not exist; m_mutex held. The handles of
    // the last few pages are kept: poppler lays out a page's text on its first drawing and keeps
    // that with the handle, so a page drawn again (thumbnail, screen, zoom) is not laid out again.
    PopplerPage* pageHandle(int page) const;

    mutable std::mutex m_mutex;
    PopplerDocument* m_document;
    mutable std::vector<std::pair<int, PopplerPage*>> m_pages;
};

}
