#pragma once

#include "Platform/Graphics/Size.h"

#include <cstdint>
#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

class Context;

// A PDF document made in memory, one page after another, each page of its own size in points and
// drawn through the same Context as the screen. beginPage() ends the page before it; finish() ends
// the last page and the document and gives its bytes; after finish() nothing more is drawn.
class PdfContext {
public:
    PdfContext();
    ~PdfContext();
    PdfContext(const PdfContext&) = delete;
    PdfContext& operator=(const PdfContext&) = delete;

    // Null when the size is empty or the document is finished. The context is valid until the next
    // beginPage() or finish().
    Context* beginPage(Size size);
    int pageCount() const { return m_pages; }
    std::vector<std::uint8_t> finish();

private:
    void endPage();

    std::vector<std::uint8_t> m_bytes;
    cairo_surface_t* m_surface = nullptr;
    std::unique_ptr<Context> m_page;
    int m_pages = 0;
    bool m_finished = false;
};

}
