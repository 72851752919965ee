/*
 * Collects the output of a cairo PDF surface in a byte vector. The surface is made by the first
 * beginPage() and lives until finish(), while each page has a Context of its own that is dropped
 * when the page ends.
 */
#include "Platform/Graphics/PdfContext.h"

#include "Platform/Graphics/Context.h"

#include <cairo-pdf.h>
#include <cairo.h>

namespace gfx {

namespace {
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    // closure is the address of m_bytes, so the PdfContext must stay where it is while the surface
    // lives.
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
}

PdfContext::PdfContext() = default;

PdfContext::~PdfContext()
{
    m_page.reset();
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

Context* PdfContext::beginPage(Size size)
{
    if (m_finished || size.isEmpty())
        return nullptr;
    if (!m_surface) {
        m_surface = cairo_pdf_surface_create_for_stream(appendBytes, &m_bytes, size.width, size.height);
        // cairo reports failure through an error surface, not null, and that surface must be
        // destroyed too.
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(m_surface);
            m_surface = nullptr;
            return nullptr;
        }
    } else {
        endPage();
    }
    // The size must be set before anything is drawn on the page.
    cairo_pdf_surface_set_size(m_surface, size.width, size.height);
    m_page = std::make_unique<Context>(m_surface);
    ++m_pages;
    return m_page.get();
}

void PdfContext::endPage()
{
    if (!m_page)
        return;
    cairo_show_page(m_page->cairo());
    m_page.reset();
}

std::vector<std::uint8_t> PdfContext::finish()
{
    if (m_finished)
        return m_bytes;
    m_finished = true;
    endPage();
    if (m_surface) {
        cairo_surface_finish(m_surface);
        bool ok = cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
        // A failed document gives no bytes, not a partial PDF.
        if (!ok)
            m_bytes.clear();
    }
    return m_bytes;
}

}
